// The loopback server's publishing items: a submission is kept and listed
// back under its column, its body and attachment answered; a packet whose
// lengths pass its data is refused; other windows' tree requests are left
// to the store.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tools/quoteserver/PublishedItems.h"

namespace {

template <typename T>
void Put(std::string& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

template <typename T>
T Get(const std::string& bytes, size_t at) {
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// A submission as the publishing window builds it: the 20-byte head (type,
// data length), then the entry at 4, the content length at 260, the
// attachment sizes from 264, the content from 284 and the attachments.
std::string Submission(const std::string& title, const std::string& body, const std::string& attachment) {
    std::string entry(256, '\0');
    std::memcpy(entry.data() + 11, title.data(), title.size());
    Put<int32_t>(entry, 235, 7);  // publisher
    std::string content = body + "\r\n";
    if (!attachment.empty()) {
        Put<int32_t>(entry, 211, 1700000000);
        std::string line(82, '\0');
        std::memcpy(line.data(), "a.txt", 5);
        content += line;
    }
    std::string data(284, '\0');
    std::memcpy(data.data() + 4, entry.data(), entry.size());
    Put<int32_t>(data, 260, static_cast<int32_t>(content.size()));
    Put<int32_t>(data, 264, static_cast<int32_t>(attachment.size()));
    data += content + attachment;
    std::string packet(20, '\0');
    Put<uint16_t>(packet, 0, 0x0C06);
    Put<int32_t>(packet, 4, static_cast<int32_t>(data.size()));
    return packet + data;
}

// A tree request of the window: type, serial, key, path fields, title.
std::string TreeRequest(uint16_t type, const std::string& fields, const std::string& title = "",
                        const std::string& file = "") {
    std::string request(420, '\0');
    Put<uint16_t>(request, 0, type);
    request[2] = 9;
    Put<uint32_t>(request, 4, 0x53440001u);
    std::memcpy(request.data() + 36, fields.data(), fields.size());
    std::memcpy(request.data() + 164, title.data(), title.size());
    std::memcpy(request.data() + 228, file.data(), file.size());
    return request;
}

TEST(PublishedItemsTest, ASubmissionIsListedBackUnderItsColumnWithItsBodyAndAttachment) {
    quoteserver::PublishedItems items;
    const std::string reply = items.Submit(Submission("[个股点评] 早评", "<P>text</P>", "bytes"));
    ASSERT_EQ(reply.size(), 20u);
    EXPECT_EQ(Get<uint16_t>(reply, 0), 0x0C06);
    EXPECT_EQ(items.LastBody(), "<P>text</P>\r\na.txt") << "the content up to its first zero byte";

    // Column 13 lists it, 12 gives an empty list; head echoed, length at 416.
    const std::string list = items.Answer(TreeRequest(0x0502, ";资讯类别;13;ServiceTree.ini"));
    ASSERT_EQ(list.size(), 420u + 16 + 256);
    EXPECT_EQ(list[2], 9);
    EXPECT_EQ(Get<uint32_t>(list, 4), 0x53440001u);
    EXPECT_EQ(Get<int32_t>(list, 416), 16 + 256);
    const size_t entry = 420 + 16;
    EXPECT_EQ(static_cast<uint8_t>(list[entry]), 127);
    EXPECT_EQ(Get<int32_t>(list, entry + 199), 13);
    EXPECT_EQ(Get<int32_t>(list, entry + 203), 0) << "not reviewed";
    EXPECT_EQ(Get<int32_t>(list, entry + 231), 0) << "department";
    EXPECT_EQ(Get<int32_t>(list, entry + 235), 7) << "publisher";
    EXPECT_EQ(items.Answer(TreeRequest(0x0502, ";资讯类别;12;servicetree.ini")).size(), 420u + 16);

    const std::string content = items.Answer(TreeRequest(0x0503, ";资讯类别;13;ServiceTree.ini", "[个股点评] 早评"));
    EXPECT_EQ(content.substr(420), std::string("<P>text</P>\r\n") + "a.txt" + std::string(77, '\0'));
    const std::string attachment =
        items.Answer(TreeRequest(0x0507, ";资讯类别;13;ServiceTree.ini", "[个股点评] 早评", "Publish\\1700000000"));
    EXPECT_EQ(attachment.substr(416), std::string("\x05\0\0\0bytes", 9));
    EXPECT_TRUE(
        items.Answer(TreeRequest(0x0507, ";资讯类别;13;ServiceTree.ini", "[个股点评] 早评", "Publish\\5")).empty());
}

TEST(PublishedItemsTest, CutOrForeignPacketsAreNeitherKeptNorAnswered) {
    quoteserver::PublishedItems items;
    std::string packet = Submission("t", "<P>x</P>", "abc");
    // The content length passes the data.
    std::string longContent = packet;
    Put<int32_t>(longContent, 20 + 260, 100000);
    EXPECT_TRUE(items.Submit(longContent).empty());
    // The attachment is cut short.
    EXPECT_TRUE(items.Submit(packet.substr(0, packet.size() - 1)).empty());
    // The head claims more data than came.
    std::string claim = packet;
    Put<int32_t>(claim, 4, static_cast<int32_t>(packet.size()));
    EXPECT_TRUE(items.Submit(claim).empty());
    EXPECT_EQ(items.Count(), 0u);
    ASSERT_FALSE(items.Submit(packet).empty());
    // Another window's tree request, a short one, another type.
    EXPECT_TRUE(items.Answer(TreeRequest(0x0502, ";资讯类别;12;InfoTree.ini")).empty());
    EXPECT_TRUE(items.Answer(TreeRequest(0x0502, ";;12;ServiceTree.ini")).empty());
    EXPECT_TRUE(items.Answer(TreeRequest(0x0502, ";资讯类别;12;ServiceTree.ini").substr(0, 300)).empty());
    EXPECT_TRUE(items.Answer(TreeRequest(0x0504, ";资讯类别;12;ServiceTree.ini")).empty());
}

TEST(PublishedItemsTest, TheColumnTextsCarryTheWindowsKey) {
    const std::vector<std::string> texts = quoteserver::PublishedItems::ColumnTexts(0x53440002u);
    ASSERT_EQ(texts.size(), 2u);
    for (const std::string& text : texts) {
        EXPECT_EQ(Get<uint16_t>(text, 0), 0x0C0A);
        EXPECT_EQ(Get<uint32_t>(text, 4), 0x53440002u);
    }
    EXPECT_EQ(texts[1].substr(20), std::string("Action=getservicedetail\r\n\r\nerrorno=1\r\ngetservicedetail=12|晨会纪要|1|0|0"
                                               "\x02" "13|个股点评|1|0|0") + '\0');
}

}  // namespace
