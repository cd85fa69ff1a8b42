// The check the hostile-server round puts every rewritten file through:
// whole files of each kind pass, and a cut, reordered, lost or wild one
// is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/WholeFiles.h"

namespace {

// Appends the raw in-memory bytes of the value, so T alone sets how many bytes a field takes. A
// plain literal deduces int and writes four bytes, which is why the 16-bit fields below name their
// type. The check reads fields back with memcpy, so both sides share the host's byte order.
template <typename T>
void Put(std::string& bytes, T value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// With the default amount and volume, amount / (volume x close) varies only with the close, so
// neighbouring bars stay within the factor of 3 the check allows. An amount of 10000 at close 1120
// gives about 0.089 against 0.009 for the bar before, and fails.
std::string Bar(uint32_t date, int32_t open, int32_t high, int32_t low, int32_t close, int32_t amount = 1000,
                int32_t volume = 100) {
    std::string bar;
    // Ten four-byte words make the 40-byte bar. The cast keeps the bits of minute dates above the
    // int32 range, such as 3412250935, and the check reads them back unsigned.
    for (int32_t value : {static_cast<int32_t>(date), open, high, low, close, amount, volume, 0, 0, 0}) Put(bar, value);
    return bar;
}

// Finance reports: a day and 39 values each.
std::string Reports(const std::vector<uint32_t>& days, float value = 1.5f) {
    // Each report is 4 + 39 x 4 = 160 bytes, the record size the check divides by.
    std::string file;
    for (uint32_t day : days) {
        Put(file, day);
        for (int i = 0; i < 39; ++i) Put(file, value);
    }
    return file;
}

// Friday, Monday and Tuesday, each bar within 10 % of the close before it. Cases that append a bar
// are measured from the last close, 1100, so its high may reach about 1210.
const std::string kDays = Bar(20241227, 1000, 1050, 990, 1040) + Bar(20241230, 1040, 1100, 1030, 1090) +
                          Bar(20241231, 1090, 1120, 1060, 1100);

// A tick file of one 24-byte record a day, room for `capacity` days.
std::string TickFile(const std::vector<uint32_t>& days, int32_t capacity = 4) {
    std::string file;
    for (int32_t value : {20031003, 0, 2003, static_cast<int32_t>(days.size())}) Put(file, value);
    Put<uint16_t>(file, 24);
    Put<uint16_t>(file, 16);
    Put(file, capacity);
    // Records start after the 24-byte head and the whole index, used or not: 24 + 4 x 16 = 88 for
    // the default capacity. Two days then end at 136, so a cut to 120 leaves the second block
    // outside the file.
    const int32_t data = 24 + capacity * 16;
    for (int32_t i = 0; i < capacity; ++i) {
        const bool used = i < static_cast<int32_t>(days.size());
        Put<uint32_t>(file, 0);
        Put<uint32_t>(file, used ? days[i] : 0);
        Put<int32_t>(file, used ? data + i * 24 : 0);
        Put<uint16_t>(file, used ? 1 : 0);
        Put<uint16_t>(file, used ? 1 : 0);
    }
    // The check looks only at where the blocks lie, so any filler will do for the records.
    return file + std::string(days.size() * 24, '\1');
}

// A day's intraday file of the stock, the previous close and minute prices.
std::string Trend(const std::string& code, int32_t close, const std::vector<int32_t>& prices) {
    std::string file(160, '\0');
    // The code must have six characters: two market bytes and the code replace exactly eight,
    // which keeps the head at 160 bytes and the later offsets right. The check compares the code
    // at 10 with the file name.
    file.replace(8, 8, std::string("\x01\x11", 2) + code);
    const uint32_t date = 20250102;
    const int16_t count = static_cast<int16_t>(prices.size());
    std::memcpy(file.data() + 16, &date, 4);
    std::memcpy(file.data() + 20, &close, 4);
    std::memcpy(file.data() + 136, &count, 2);
    for (int32_t price : prices) {
        Put(file, price);
        // Four price bytes and 16 of padding make the 20-byte minute.
        file += std::string(16, '\0');
    }
    return file;
}

std::string BlockFile(const std::vector<std::string>& codes) {
    std::string file;
    Put<uint32_t>(file, 888);
    for (const std::string& code : codes) file += std::string("\x01\x11", 2) + code;
    return file;
}

TEST(WholeFiles, NamesEveryBrokenFileAndPassesWholeOnes) {
    // Folder prefix and extension pick the check that runs.
    const std::string day = "data/m/day/600000.day", ticks = "data/m/TICK/600000.tik",
                      trend = "data/m/tend/600000.ten3";
    struct Case {
        const char* what;
        std::string name, was, now;
        bool whole;
    };
    std::string swapped = kDays;
    // Swaps the first two whole bars. Both are old bars, so only the date order can give them
    // away.
    std::swap_ranges(swapped.begin(), swapped.begin() + 40, swapped.begin() + 40);
    // An empty `was` stands for a new file. In the full index case two days fill a capacity of 2,
    // so the missing oldest day is accepted; with capacity 4 the same loss is a fault. The minute
    // date 3412250935 reads as 1990 + 34, then 12-25 09:35.
    const std::vector<Case> cases = {
        {"a day added", day, kDays, kDays + Bar(20250102, 1100, 1150, 1080, 1120), true},
        {"today's bar rewritten", day, kDays, kDays.substr(0, 80) + Bar(20241231, 1090, 1190, 1000, 1150), true},
        {"a new file", day, "", kDays, true},
        {"a cut bar", day, kDays, kDays + Bar(20250102, 1100, 1150, 1080, 1120).substr(0, 20), false},
        {"a lost day", day, kDays, kDays.substr(40), false},
        {"days out of order", day, kDays, swapped, false},
        {"a wild high", day, kDays, kDays + Bar(20250102, 1100, 110000, 1080, 1120), false},
        {"a low above the close", day, kDays, kDays + Bar(20250102, 1100, 1150, 1130, 1120), false},
        {"no date", day, kDays, kDays + Bar(0, 1100, 1150, 1080, 1120), false},
        {"a Saturday", day, kDays, kDays + Bar(20250104, 1100, 1150, 1080, 1120), false},
        {"a negative volume", day, kDays, kDays + Bar(20250102, 1100, 1150, 1080, 1120, 1000, -83827028), false},
        {"a negative amount", day, kDays, kDays + Bar(20250102, 1100, 1150, 1080, 1120, -1174301535), false},
        {"an amount far from volume x price", day, kDays, kDays + Bar(20250102, 1100, 1150, 1080, 1120, 10000), false},
        {"reports added", "data/m/FINANCE/600000.fin", Reports({20230331}), Reports({20230331, 20230630}), true},
        {"a report lost", "data/m/FINANCE/600000.fin", Reports({20230331, 20230630}), Reports({20230630}), false},
        {"a report of no number", "data/m/FINANCE/600000.fin", "", Reports({20230331}, NAN), false},
        {"a week may move far", "data/m/week/600000.week", kDays, kDays + Bar(20250103, 1100, 1800, 1080, 1700), true},
        {"minutes", "data/m/min/600000.nmn", "", Bar(3412250935, 10, 10, 10, 10) + Bar(3412250940, 10, 11, 10, 11),
         true},
        {"a tick day added", ticks, TickFile({20241230}), TickFile({20241230, 20241231}), true},
        {"a full index drops its oldest day", ticks, TickFile({20241227, 20241230}, 2),
         TickFile({20241230, 20241231}, 2), true},
        {"a tick day lost", ticks, TickFile({20241230, 20241231}), TickFile({20241231}), false},
        {"a tick file cut", ticks, TickFile({20241230}), TickFile({20241230, 20241231}).substr(0, 120), false},
        {"tick days out of order", ticks, "", TickFile({20241231, 20241230}), false},
        {"a block of codes", "Block/a.blk", "", BlockFile({"600000", "1A0001"}), true},
        {"a block cut", "Block/a.blk", "", BlockFile({"600000"}).substr(0, 9), false},
        {"a block with a broken code", "Block/a.blk", "", BlockFile({"600000", "60ab!?"}), false},
        {"the block list", "Block/block.def", "", "[a]\r\nb=\r\n", true},
        {"the block list cut in a name", "Block/block.def", "", "[a]\r\nbl", false},
        {"a day's minutes", trend, "", Trend("600000", 1000, {1000, 0, 1050, 950}), true},
        {"minutes cut", trend, "", Trend("600000", 1000, {1000, 1050}).substr(0, 170), false},
        {"a wild minute", trend, "", Trend("600000", 1000, {1000, 99000}), false},
        {"another stock's minutes", trend, "", Trend("600001", 1000, {1000}), false},
        {"a kind the check does not read", "data/m/tend/600000.ten", "", "x", false},
    };
    // Only whether a fault is found is compared, not which one; the message prints its text.
    for (const Case& c : cases)
        EXPECT_EQ(e2e::WholeFileFault(c.name, c.was, c.now).empty(), c.whole)
            << c.what << ": " << e2e::WholeFileFault(c.name, c.was, c.now);
}

TEST(WholeFiles, AGoneFileIsBroken) {
    // The content "x" is no valid block file, but a missing file is reported before any content is
    // read. The day file is the same on both sides and must add no line.
    const std::map<std::string, std::string> before = {{"data/m/day/600000.day", kDays}, {"Block/a.blk", "x"}};
    const std::map<std::string, std::string> after = {{"data/m/day/600000.day", kDays}};
    EXPECT_EQ(e2e::BrokenFiles(before, after), std::vector<std::string>{"Block/a.blk: gone"});
}

}  // namespace
