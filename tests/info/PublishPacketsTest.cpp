// The publishing packets: the head and its padding, the submission's
// layout and clock, the void packet, the trailers and the star levels.
#include "info/PublishPackets.h"
#include "platform/ui/DefaultApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstring>

#include "app/InfoServiceTable.h"
#include "platform/ByteReader.h"

namespace {

// The nine data bytes are the eight letters and the closing zero. They are padded with zeros to
// 16, and with the 20-byte head that makes 36. The length at 4 stays 9, so a reader can tell the
// data from the padding. Empty or null data gives an empty packet.
TEST(PublishPacketsTest, TheHeadCarriesTypeAndLengthAndPadsTheDataToEightBytes) {
    const char data[9] = "abcdefgh";
    const std::vector<BYTE> packet = BuildInfoPacket(kVoidPacketType, data, 9);
    ASSERT_EQ(packet.size(), 36u);
    EXPECT_EQ(LoadUnaligned<WORD>(packet.data()), kVoidPacketType);
    EXPECT_EQ(LoadUnaligned<int32_t>(packet.data() + 4), 9);
    EXPECT_EQ(LoadUnaligned<WORD>(packet.data() + 16), 0xFFFF);
    EXPECT_EQ(std::memcmp(packet.data() + 20, data, 9), 0);
    EXPECT_EQ(packet[35], 0);
    EXPECT_TRUE(BuildInfoPacket(kVoidPacketType, data, 0).empty());
    EXPECT_TRUE(BuildInfoPacket(kVoidPacketType, nullptr, 9).empty());
    EXPECT_EQ(SendVoidPacket(nullptr, 0, 0), 0);
}

TEST(PublishPacketsTest, ASubmissionWithoutAttachmentsIsTheBodyCrLfAndOneZero) {
    SubmitForm form;
    form.title = "[晨会] 标题";
    form.body = "<P>x</P>";
    form.starMask = 0x800000;
    form.publisherNo = 42;
    const std::vector<BYTE> data = BuildSubmitPacket(form, 1700000000);
    // The body starts at 284 and one zero ends the packet, which makes the fixed part 285 bytes.
    // The length at 260 counts the body with its CR LF, 8 + 2, but not that zero.
    ASSERT_EQ(data.size(), 8u + 2 + 285);
    EXPECT_EQ(LoadUnaligned<int32_t>(data.data() + 260), 8 + 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data() + 284), 10), "<P>x</P>\r\n");
    EXPECT_EQ(data.back(), 0);
    InfoTitleEntry entry;
    std::memcpy(&entry, data.data() + 4, sizeof entry);
    EXPECT_EQ(entry.TitleText(), "[晨会] 标题");
    // The unary plus turns the field into a plain value, so EXPECT_EQ takes no reference to the
    // field itself, which a packed struct would not allow.
    EXPECT_EQ(+entry.ServiceNo, 1);
    EXPECT_EQ(+entry.GradeId, 1);
    EXPECT_EQ(+entry.PublisherNo, 42);
    EXPECT_EQ(+entry.StarMask, 0x800000);
}

TEST(PublishPacketsTest, AttachmentsFollowTheirLinesAndShiftTheClockIntoTheNextDay) {
    PublishAttachment a, b, c;
    a.name = "a.doc";
    a.bytes = {'1', '2'};
    b.name = "b.doc";
    b.bytes = {'3'};
    c.name = "c.doc";
    c.bytes = {'4', '5', '6'};
    SubmitForm form;
    form.title = std::string(70, 'T').c_str();
    form.body = "B";
    form.attachments = {&a, &b, &c};
    // Three attachments move the clock on by three seconds: 23:59:58 becomes 00:00:01, so the time
    // is 1 and the date must roll over into the new year with it.
    const time_t lateUtc = 1704067198;  // 2023-12-31 23:59:58 UTC
    const std::vector<BYTE> data = BuildSubmitPacket(form, lateUtc);
    // One body byte, three lines of 82, the CR LF after the body, 2 + 1 + 3 file bytes and the
    // fixed 285 make 540.
    ASSERT_EQ(data.size(), 1u + 82 * 3 + 2 + 6 + 285);
    InfoTitleEntry entry;
    std::memcpy(&entry, data.data() + 4, sizeof entry);
    EXPECT_EQ(+entry.Date, 20240101);
    EXPECT_EQ(+entry.Time, 1);
    // A title over 64 bytes is cut there, without a terminator.
    EXPECT_EQ(std::string(entry.Title, 64), std::string(64, 'T'));
    // Attachment ids follow one another by 1, and an unused slot stays 0.
    EXPECT_EQ(entry.AttachmentIds[1] - entry.AttachmentIds[0], 1);
    EXPECT_EQ(+entry.AttachmentIds[3], 0);
    // The attachment sizes are four-byte numbers from 264 on, so the third lies at 264 + 8.
    EXPECT_EQ(LoadUnaligned<int32_t>(data.data() + 264 + 8), 3);
    // The lines begin after the body and its CR LF. A line is an 80-byte name field and CR LF; the
    // contents follow the last line with nothing between them, so only the sizes in the head tell
    // them apart.
    const char* lines = reinterpret_cast<const char*>(data.data() + 284 + 1 + 2);
    EXPECT_STREQ(lines + 82, "b.doc");
    EXPECT_EQ(std::string(lines + 82 + 80, 2), "\r\n");
    EXPECT_EQ(std::string(lines + 82 * 3, 6), "123456");
}

TEST(PublishPacketsTest, TheVoidCarriesThePositionAndTheVoidedEntry) {
    InfoTitleEntry entry;
    std::memset(&entry, 0, sizeof entry);
    // The entry is already returned, which shows that voiding adds its bit and keeps the states
    // set before. The entry lies at 8, behind the position at 4, and a negative position is not
    // sent.
    entry.GradeFlag = kStateReturned;
    const std::vector<BYTE> bytes = BuildVoidPacket(entry, 5, 0);
    ASSERT_EQ(bytes.size(), kVoidPacketSize);
    EXPECT_EQ(LoadUnaligned<int32_t>(bytes.data() + 4), 5);
    EXPECT_EQ(LoadUnaligned<int32_t>(bytes.data() + 8 + offsetof(InfoTitleEntry, GradeFlag)),
              kStateReturned | kStateVoided);
    EXPECT_EQ(SendVoidPacket(&entry, -1, 0), 0);
}

TEST(PublishPacketsTest, TrailersAreBlankPaddedAfterTheirMarker) {
    InfoSignatureTrailer trailer;
    // The role field is 20 bytes, here 4 of text and 16 blanks, and the name field is 40. The 50
    // letters are cut to fill it with no terminator, so readers must go by the field size.
    SetTrailer(trailer, 1, "作者", std::string(50, 'n').c_str());
    EXPECT_TRUE(HasTrailerMarker(trailer));
    EXPECT_EQ(trailer.Kind, 1);
    EXPECT_EQ(TrailerRoleText(trailer), "作者");
    EXPECT_EQ(std::string(trailer.Role + 4, 16), std::string(16, ' '));
    EXPECT_EQ(std::string(trailer.Name, 40), std::string(40, 'n'));
    ResetTrailer(trailer);
    EXPECT_EQ(trailer.Kind, 255);
    EXPECT_EQ(std::string(trailer.Name, 40), std::string(40, ' '));
}

TEST(PublishPacketsTest, TheHighestStarIsTakenFromTheWordOrTheSession) {
    // Of the bits from 0x8000000 down to 0x800000 the highest one set wins. 0x10000000 lies above
    // them and is no star, so 0x10800000 gives 0x800000. Only a word of 0 is shown here falling
    // back to the session's rights.
    EXPECT_EQ(HighestStarMask(0x0F800000u), 0x8000000u);
    EXPECT_EQ(HighestStarMask(0x10800000u), 0x800000u);
    EXPECT_EQ(HighestStarMask(0x10000000u), 0u);
    GetInfoServiceTable().GetSession().publishRights = 0x01000000u;
    EXPECT_EQ(HighestStarMask(0), 0x1000000u);
    // The session is shared by the whole program, so it is put back before other tests can see the
    // rights.
    GetInfoServiceTable().GetSession() = {};
    EXPECT_EQ(ReviewStateText(kStateReviewed), "已审核");
    EXPECT_EQ(ReviewStateText(0), "未审核");
    EXPECT_EQ(VoidStateText(kStateVoided), "已作废");
    EXPECT_EQ(ReturnStateText(kStateReturned), "已退回");
    EXPECT_EQ(DepartmentNameOf(3, {{3, "总部"}}), "总部");
    EXPECT_EQ(DepartmentNameOf(4, {{3, "总部"}}), "");
}

}  // namespace

// A file type opens when the desktop names a default program for its MIME
// type; the type comes from the extension (from the first dot of a name).
TEST(PublishPacketsTest, AFileTypeOpensWhenTheDesktopHasAProgramForIt) {
    std::vector<std::string> asked;
    // The replacement stands in for the desktop's answer and notes each type asked. It refers to
    // the local list, so the previous lookup must be back in place before this test ends.
    const DefaultApplicationLookup previous = SetDefaultApplicationLookup([&](const std::string& mime) {
        asked.push_back(mime);
        return mime == "application/pdf" ? std::string("reader.desktop") : std::string();
    });
    const struct {
        const char* text;
        BOOL opens;
    } cases[] = {{"年报.pdf", TRUE}, {".PDF", TRUE}, {"pdf", FALSE}, {"", FALSE}, {"a.", FALSE},
                 {"notes.txt", FALSE}, {"x.unknownkind", FALSE}};
    for (const auto& c : cases) EXPECT_EQ(HasOpenCommand(c.text), c.opens) << c.text;
    EXPECT_EQ(HasOpenCommand(nullptr), FALSE);
    SetDefaultApplicationLookup(previous);
    EXPECT_EQ(asked, (std::vector<std::string>{"application/pdf", "application/pdf", "text/plain"}))
        << "a name without a known type asks nothing";
}
