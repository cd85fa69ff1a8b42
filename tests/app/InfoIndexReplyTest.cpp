/*
 * Builds index replies byte by byte and checks how they are recognised, split into items and
 * grouped by date. Item makes one record, Reply puts the 420-byte head before the records, and
 * Event wraps the bytes in a completed notification that ProcessInfoIndexReply takes together with
 * a kind number. The kind decides which key the path text must begin with. The remaining tests
 * cover the optional head before the items and the list of report paths.
 */
#include "app/InfoIndexReply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/PacketRecords.h"

namespace {

using Bytes = std::string;

// One zero-filled record with date and title; the title is copied without a length check and has
// to fit behind kInfoItemTitle.
Bytes Item(int32_t date, const std::string& title) {
    Bytes item(kInfoItemSize, '\0');
    std::memcpy(item.data() + kInfoItemDate, &date, 4);
    std::memcpy(item.data() + kInfoItemTitle, title.data(), title.size());
    return item;
}

// An index reply of type with the path text and the index data.
Bytes Reply(const std::string& path, const Bytes& data, uint16_t type = 0x0502) {
    // The head has the type at 0, the path text at 32 and the data length at 416. The path must
    // leave a zero byte before 416 to stay a terminated text.
    Bytes b(420, '\0');
    std::memcpy(b.data(), &type, 2);
    std::memcpy(b.data() + 32, path.data(), path.size());
    const int32_t length = static_cast<int32_t>(data.size());
    std::memcpy(b.data() + 416, &length, 4);
    return b + data;
}

// The record only points into data, so the string passed in must outlive it; a temporary would
// leave m_pData dangling.
CommNotify Event(const Bytes& data) {
    CommNotify record{};
    record.m_state = kCommDataComplete;
    record.m_dwTotal = record.m_dwReceived = static_cast<DWORD>(data.size());
    record.m_pData = reinterpret_cast<const BYTE*>(data.data());
    return record;
}

TEST(InfoIndexReplyTest, DataHeadLayouts) {
    // Items are 256 bytes. Without a tag the length decides: 512 is two items, 272 is a head of 16
    // and one item. A tag demands the head, so 512 tagged bytes fail, as 512 - 16 = 496 is no
    // multiple of 256.
    const Bytes untagged(512, 'x'), headed = Bytes(16, 'h') + Bytes(256, 'x'),
                taggedWhole = "ziduro" + Bytes(506, 'x'), tagged = "NewsSend" + Bytes(8 + 256, 'x');
    struct Case {
        const char* name;
        const Bytes* data;
        bool valid;
        int64_t first, count;
    } cases[] = {{"untagged items", &untagged, true, 0, 2},
                 {"untagged head", &headed, true, 16, 1},
                 {"tagged without head", &taggedWhole, false, 0, 0},
                 {"tagged head", &tagged, true, 16, 1}};
    for (const Case& c : cases) {
        int64_t first = -1, count = -1;
        EXPECT_EQ(c.valid, CheckInfoDataHead(reinterpret_cast<const BYTE*>(c.data->data()),
                                             static_cast<int64_t>(c.data->size()), &first, &count))
            << c.name;
        if (c.valid) {
            EXPECT_EQ(std::make_pair(c.first, c.count), std::make_pair(first, count)) << c.name;
        }
    }
    // Neither 100 nor 100 - 16 = 84 is a multiple of 256. The output pointers may be null here.
    const Bytes odd(100, 'x');
    EXPECT_FALSE(CheckInfoDataHead(reinterpret_cast<const BYTE*>(odd.data()), 100, nullptr, nullptr));
}

TEST(InfoIndexReplyTest, TakesOnlyTheKindsKeyAndGroupsByDateRuns) {
    const std::string longTitle(64, 'T');
    const Bytes data = Item(20240101, "a") + Item(20240101, longTitle) + Item(0, "undated") + Item(20240102, "b") +
                       Item(20240101, "c");
    const Bytes reply = Reply("%s特色资讯路径;巨潮资讯;上证特色;infopath.ini", data);
    CommNotify record = Event(reply);

    std::vector<InfoItem> items(1);
    std::vector<InfoItemGroup> groups;
    // A refusal leaves the caller's vector as it was, still with its one element.
    EXPECT_FALSE(ProcessInfoIndexReply(96, &record, &items, &groups));  // another kind's key
    EXPECT_EQ(1u, items.size());
    EXPECT_FALSE(ProcessInfoIndexReply(101, &record, nullptr, nullptr));  // nothing to fill

    ASSERT_TRUE(ProcessInfoIndexReply(101, &record, &items, &groups));
    ASSERT_EQ(5u, items.size());
    EXPECT_EQ("undated", InfoItemTitle(items[2]));
    // A group is a run of equal dates, so the first date returns as a third group instead of
    // joining the first. The item without a date is kept in items but enters no group.
    ASSERT_EQ(3u, groups.size());  // dates A, A, (none), B, A
    EXPECT_EQ(2u, groups[0].items.size());
    // A title of 64 characters comes back as 62.
    EXPECT_EQ(std::string(62, 'T'), InfoItemTitle(groups[0].items[1]));
    EXPECT_EQ(20240102, groups[1].date);
    EXPECT_EQ(20240101, groups[2].date);

    // The key compares without case; 0x0501 replies count too.
    const Bytes f10 = Reply("%SF10资讯路径", Item(1, "x"), 0x0501);
    CommNotify f10Record = Event(f10);
    EXPECT_TRUE(ProcessInfoIndexReply(80, &f10Record, &items, nullptr));
}

TEST(InfoIndexReplyTest, RejectedReplies) {
    const std::string key = "%s报表资讯路径";
    Bytes lying = Reply(key, Item(1, "x"));
    const int32_t tooLong = 100000;
    std::memcpy(lying.data() + 416, &tooLong, 4);
    const Bytes other = Reply(key, Item(1, "x"), 0x0503), oddData = Reply(key, Bytes(100, 'x')),
                noKey = Reply("", Item(1, "x"));
    const Bytes good = Reply(key, Item(1, "x"));
    // One fault each: a length beyond the data, a foreign type, data that is no whole number of
    // items, and an empty path text.
    for (const Bytes* data : std::initializer_list<const Bytes*>{&lying, &other, &oddData, &noKey}) {
        CommNotify record = Event(*data);
        std::vector<InfoItem> items;
        EXPECT_FALSE(ProcessInfoIndexReply(130, &record, &items, nullptr));
    }
    CommNotify partial = Event(good);
    // The whole reply has 420 + 256 = 676 bytes.
    partial.m_dwReceived = 300;  // not all there yet
    std::vector<InfoItem> items;
    EXPECT_FALSE(ProcessInfoIndexReply(130, &partial, &items, nullptr));
    CommNotify incomplete = Event(good);
    incomplete.m_state = 0;
    EXPECT_FALSE(ProcessInfoIndexReply(130, &incomplete, &items, nullptr));
    EXPECT_FALSE(ProcessInfoIndexReply(130, nullptr, &items, nullptr));
    CommNotify record = Event(good);
    EXPECT_FALSE(ProcessInfoIndexReply(7, &record, &items, nullptr));  // no key for the kind
    // The unchanged reply is accepted, so the refusals above come from what was altered.
    EXPECT_TRUE(ProcessInfoIndexReply(130, &record, &items, nullptr));
}

TEST(InfoIndexReplyTest, ReportPathsAreReplacedByTheLines) {
    std::set<std::string> paths{"old"};
    // Without text, length or set the result is 0 and the old paths stay.
    EXPECT_EQ(0, LoadReportInfoPaths(nullptr, 5, &paths));
    EXPECT_EQ(0, LoadReportInfoPaths("a", 0, &paths));
    EXPECT_EQ(0, LoadReportInfoPaths("a", 1, nullptr));
    EXPECT_EQ(std::set<std::string>{"old"}, paths);
    const std::string text = "上证\\年报\r\n深证\\季报\r\n\r\ncut";
    // The length counts, not the terminating zero: two bytes less turn "cut" into "c". The blank
    // line adds no path, and "old" is gone.
    EXPECT_EQ(130, LoadReportInfoPaths(text.c_str(), static_cast<int>(text.size()) - 2, &paths));
    EXPECT_EQ((std::set<std::string>{"上证\\年报", "深证\\季报", "c"}), paths);
}

}  // namespace
