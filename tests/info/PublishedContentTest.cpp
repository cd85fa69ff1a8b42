// Published content: body, attachment lines and signature trailers; the
// server names of attachments; clicked links; opening received files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "info/PublishedContent.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds a zeroed entry with up to five attachment ids, as many as this helper fills; slots not
// given stay 0.
InfoTitleEntry ServiceEntry(std::vector<int32_t> ids, int32_t indexNo = 0) {
    InfoTitleEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.Kind = InfoTitleEntry::kServiceKind;
    for (size_t i = 0; i < ids.size() && i < 5; ++i) entry.AttachmentIds[i] = ids[i];
    entry.IndexNo = indexNo;
    std::strcpy(entry.ContentFile, "zx\\2024\\item.htm");
    return entry;
}

// A trailer is 70 bytes: the 9-byte marker, the kind at 9, the role in 20 bytes from 10 and the
// name in 40 bytes from 30, both padded with blanks.
std::string Trailer(BYTE kind, const char* role, const char* name) {
    std::string t(70, ' ');
    std::memcpy(t.data(), kTrailerMarker, 9);
    t[9] = static_cast<char>(kind);
    std::memcpy(t.data() + 10, role, std::strlen(role));
    std::memcpy(t.data() + 30, name, std::strlen(name));
    return t;
}

// An attachment line is a name field of 80 bytes filled up with zeros, then CR LF.
std::string Line(const char* name) {
    std::string line(82, '\0');
    std::memcpy(line.data(), name, std::strlen(name));
    line[80] = '\r';
    line[81] = '\n';
    return line;
}

TEST(PublishedContentTest, BodyAttachmentsAndTrailersComeApart) {
    const InfoTitleEntry entry = ServiceEntry({111, 222});
    // The trailers may stand in either order; the kind byte, not the place, decides which is the
    // author's. Both are cut from the body, as is the CR LF before the lines.
    for (bool editorFirst : {false, true}) {
        const std::string a = Trailer(1, "作者", "张三"), e = Trailer(2, "编辑", "李四");
        const std::string data = "<p>body</p>" + (editorFirst ? e + a : a + e) + "\r\n" + Line("a.pdf") + Line("b.doc");
        CString body;
        std::vector<PublishAttachment> attachments;
        InfoSignatureTrailer author{}, editor{};
        ASSERT_EQ(ParsePublishedContent(&entry, data.data(), data.size(), body, attachments, &author, &editor), 1);
        EXPECT_EQ(body, "<p>body</p>");
        ASSERT_EQ(attachments.size(), 2u);
        EXPECT_EQ(attachments[1].name, "b.doc");
        EXPECT_EQ(attachments[1].id, 222);
        EXPECT_EQ(attachments[1].numberFlags, 0x82);
        EXPECT_EQ(author.NameText(), "张三");
        EXPECT_EQ(editor.NameText(), "李四");
    }
}

TEST(PublishedContentTest, AnIndexedItemsTimeStampIsNoAttachmentCount) {
    // With an index number the first slot (a time stamp) stands for the
    // count: it is held to five and to the lines present.
    const InfoTitleEntry entry = ServiceEntry({20240102}, 12);
    const std::string data = "text\r\n" + Line("only.pdf");
    CString body;
    std::vector<PublishAttachment> attachments;
    ASSERT_EQ(ParsePublishedContent(&entry, data.data(), data.size(), body, attachments, nullptr, nullptr), 1);
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].name, "only.pdf");
    // Four bytes cannot hold an 82-byte line, so the whole text is body, and the attachment from
    // the parse before is cleared. Null data is refused with 0.
    const std::string shorter = "tiny";
    ASSERT_EQ(ParsePublishedContent(&entry, shorter.data(), shorter.size(), body, attachments, nullptr, nullptr), 1);
    EXPECT_TRUE(attachments.empty());
    EXPECT_EQ(body, "tiny");
    EXPECT_EQ(ParsePublishedContent(&entry, nullptr, 0, body, attachments, nullptr, nullptr), 0);
}

TEST(PublishedContentTest, AttachmentsAreNamedByIndexNumberOrFolderAndId) {
    const struct {
        int32_t indexNo;
        int index, descriptors;
        bool ok;
        // With index number 12 the name is 12 followed by a three-digit number counted from 1;
        // index 0 also gives 001, and 3 is past the two descriptors. Without an index number the
        // index counts from 0 into the ids, so 1 picks 222, which replaces the file name in the
        // entry's folder.
        const char* name;
    } cases[] = {
        {12, 0, 2, true, "12001"}, {12, 1, 2, true, "12001"}, {12, 2, 2, true, "12002"},
        {12, 3, 2, false, ""},     {0, 1, 2, true, "zx\\2024\\222"}, {0, 2, 2, false, ""},
        {0, -1, 2, false, ""},
    };
    for (const auto& c : cases) {
        const InfoTitleEntry entry = ServiceEntry({111, 222}, c.indexNo);
        CString name;
        int position = -1;
        EXPECT_EQ(AttachmentServerName(entry, c.index, c.descriptors, name, position), c.ok) << c.index;
        if (c.ok) {
            EXPECT_EQ(name, c.name) << c.index;
        }
    }
}

TEST(PublishedContentTest, LinksAskForAttachmentsUpgradesOrReservations) {
    const struct {
        const char* url;
        InfoLinkAction action;
        // Commands are found without regard to case but need their & signs, so the bare word is no
        // link. An attachment wins even when a reservation stands before it.
        int number;
    } cases[] = {
        {"&ZiduroAttatch&2", InfoLinkAction::Attachment, 2},
        {"x&ZIDURORESERVATION&7&ZIDUROATTATCH&1", InfoLinkAction::Attachment, 1},
        {"&ZIDUROQUICKUPDATE&,-1", InfoLinkAction::Upgrade, 0},
        {"&ZIDURORESERVATION&31", InfoLinkAction::Reservation, 31},
        {"ZIDUROATTATCH", InfoLinkAction::None, 0},
        {"http://example.com/", InfoLinkAction::None, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that the number is written in every case, as 0 where the link
        // gives none to use.
        int number = -1;
        EXPECT_EQ(ParseInfoLink(c.url, number), c.action) << c.url;
        EXPECT_EQ(number, c.number) << c.url;
    }
}

TEST(PublishedContentTest, ProgramsAreSavedButNeverOpened) {
    const std::string home = testsupport::MakeScratchDir("attachments");
    // Folders cached by an earlier test are dropped, so the temporary files land below the scratch
    // folder.
    ResetDirectoryCachesForTesting();
    SetProgramFolder(home.c_str());
    std::vector<CString> opened;
    // Takes the place of the real opener, so nothing is launched and each address is only noted.
    // It refers to the local list and is therefore put back at the end.
    const AddressOpener previous = SetAddressOpener([&](const CString& address) {
        opened.push_back(address);
        return TRUE;
    });
    for (const char* extension : {"e/x.e", "sh", "Desktop", "", "py"}) {
        // Starts true so that the call itself must turn it false; for the pdf below it is the
        // other way round. The file is written in full in both cases, and an empty extension is
        // treated like a program.
        bool shown = true;
        const CString path = SaveTempAndOpen(extension, "data", 4, &shown);
        ASSERT_FALSE(path.IsEmpty()) << extension;
        EXPECT_FALSE(shown) << extension;
        EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(path.str())), "data");
    }
    EXPECT_TRUE(opened.empty());
    bool shown = false;
    const CString pdf = SaveTempAndOpen(".pdf", "%PDF", 4, &shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(pdf.Right(4), ".pdf");
    EXPECT_EQ(opened.size(), 1u);
    SetAddressOpener(previous);
}

}  // namespace
