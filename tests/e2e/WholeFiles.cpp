#include "tests/e2e/WholeFiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include "tests/e2e/E2ESession.h"

namespace e2e {
namespace {

constexpr size_t kBarSize = 40;      // date, open, high, low, close, amount, volume, three more words
constexpr uint32_t kBlockMark = 888;  // the first word of a block member file
constexpr size_t kCodeSize = 8;       // market word and six code characters
constexpr int32_t kBsoFile = 20031001;  // the head's type of a keyed record file
constexpr int32_t kTickFile = 20031003;

struct Bar {
    uint32_t date = 0;
    int32_t open = 0, high = 0, low = 0, close = 0, amount = 0;
    uint32_t volume = 0;
};

Bar BarAt(const std::string& bytes, size_t index) {
    Bar bar;
    const char* at = bytes.data() + index * kBarSize;
    std::memcpy(&bar.date, at, 4);
    std::memcpy(&bar.open, at + 4, 4);
    std::memcpy(&bar.high, at + 8, 4);
    std::memcpy(&bar.low, at + 12, 4);
    std::memcpy(&bar.close, at + 16, 4);
    std::memcpy(&bar.amount, at + 20, 4);
    std::memcpy(&bar.volume, at + 24, 4);
    return bar;
}

std::string Extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// yyyymmdd with a month and day that exist at all.
bool DayDate(uint32_t date) {
    const uint32_t year = date / 10000, month = date / 100 % 100, day = date % 100;
    if (year < 1990 || year > 2100 || month < 1 || month > 12 || day < 1) return false;
    static const uint32_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return day <= kLengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A day from Monday to Friday (Zeller's rule, 0 = Saturday).
bool TradingDate(uint32_t date) {
    if (!DayDate(date)) return false;
    int year = static_cast<int>(date / 10000), month = static_cast<int>(date / 100 % 100);
    const int day = static_cast<int>(date % 100);
    if (month < 3) month += 12, --year;
    const int weekday = (day + 13 * (month + 1) / 5 + year % 100 + year % 100 / 4 + year / 400 - 2 * (year / 100)) % 7;
    const int normal = (weekday + 7) % 7;
    return normal >= 2;
}

// Years since 1990, then mmddHHMM, on a trading day.
bool MinuteDate(uint32_t date) {
    const uint32_t hour = date / 100 % 100, minute = date % 100;
    return hour <= 23 && minute <= 59 && TradingDate((1990 + date / 100000000) * 10000 + date / 10000 % 10000);
}

// Amount per volume and price: the same up to a small factor for every bar
// of a file (0 when the bar tells nothing).
double AmountRatio(const Bar& bar) {
    if (bar.volume == 0 || bar.amount < 100 || bar.amount == 0x7FFFFFFF || bar.close <= 0) return 0;
    return bar.amount / (static_cast<double>(bar.volume) * bar.close);
}

std::string BarText(size_t index, const Bar& bar) {
    return "bar " + std::to_string(index) + " (" + std::to_string(bar.date) + " " + std::to_string(bar.open) + "/" +
           std::to_string(bar.high) + "/" + std::to_string(bar.low) + "/" + std::to_string(bar.close) + ")";
}

// A bar file: whole bars in rising date order with consistent prices; no
// old bar's date lost; each new or changed bar of a day or minute file
// within 10 % (and a tick) of the close before it, as the market allows.
std::string BarFileFault(const std::string& was, const std::string& now, bool minutes, bool banded) {
    if (now.size() % kBarSize != 0) return "size " + std::to_string(now.size()) + " is not whole bars";
    std::set<std::string> oldBars;
    std::set<uint32_t> oldDates;
    for (size_t i = 0; i + kBarSize <= was.size(); i += kBarSize) {
        oldBars.insert(was.substr(i, kBarSize));
        oldDates.insert(BarAt(was, i / kBarSize).date);
    }
    const size_t count = now.size() / kBarSize;
    for (size_t i = 0; i < count; ++i) {
        const Bar bar = BarAt(now, i);
        const bool old = oldBars.count(now.substr(i * kBarSize, kBarSize)) != 0;
        if (!(minutes ? MinuteDate(bar.date) : DayDate(bar.date))) return BarText(i, bar) + ": no date";
        if (banded && !minutes && !old && !TradingDate(bar.date)) return BarText(i, bar) + ": no trading day";
        if (i > 0 && bar.date <= BarAt(now, i - 1).date) return BarText(i, bar) + ": out of date order";
        if (bar.low <= 0 || bar.low > std::min(bar.open, bar.close) || bar.high < std::max(bar.open, bar.close))
            return BarText(i, bar) + ": prices out of order";
        if (!old && (bar.volume > 0x7FFFFFFFu || bar.amount < 0))
            return BarText(i, bar) + ": volume " + std::to_string(static_cast<int32_t>(bar.volume)) + ", amount " +
                   std::to_string(bar.amount);
        oldDates.erase(bar.date);
        if (!banded || i == 0 || old) continue;
        const Bar before = BarAt(now, i - 1);
        const double ratio = AmountRatio(bar), beforeRatio = AmountRatio(before);
        if (ratio > 0 && beforeRatio > 0 && (ratio > beforeRatio * 3 || beforeRatio > ratio * 3))
            return BarText(i, bar) + ": amount " + std::to_string(bar.amount) + " far from volume " +
                   std::to_string(bar.volume) + " x price";
        // A day moves 10 % from the close before; a minute may move from one
        // limit of its day to the other (110 / 90).
        const int64_t close = before.close, up = minutes ? 12223 : 11000, down = minutes ? 8182 : 9000;
        if (bar.high * 10000LL > close * up + 10000 || bar.low * 10000LL < close * down - 10000)
            return BarText(i, bar) + ": beyond the band of the close " + std::to_string(close);
    }
    if (!oldDates.empty()) return "lost the bar of " + std::to_string(*oldDates.begin());
    return {};
}

// The index of a keyed record file (ticks, bso): the trading dates of its
// entries in use, or what is wrong with its head, index or blocks.
struct KeyedIndex {
    std::vector<uint32_t> keys;
    int32_t capacity = 0;
    std::string fault;
};

KeyedIndex Broken(std::string fault) {
    KeyedIndex index;
    index.fault = std::move(fault);
    return index;
}

KeyedIndex ReadKeyedIndex(const std::string& bytes, int32_t type) {
    constexpr size_t kHead = 24;
    KeyedIndex index;
    int32_t fileType = 0, version = 0, count = 0;
    uint16_t recordSize = 0, entrySize = 0;
    if (bytes.size() < kHead) return Broken("no head");
    std::memcpy(&fileType, bytes.data(), 4);
    std::memcpy(&version, bytes.data() + 8, 4);
    std::memcpy(&count, bytes.data() + 12, 4);
    std::memcpy(&recordSize, bytes.data() + 16, 2);
    std::memcpy(&entrySize, bytes.data() + 18, 2);
    std::memcpy(&index.capacity, bytes.data() + 20, 4);
    if (fileType != type || version != 2003) return Broken("no head");
    if (entrySize < 16 || recordSize == 0 || index.capacity <= 0 || count < 0 || count > index.capacity)
        return Broken("head counts " + std::to_string(count) + " of " + std::to_string(index.capacity));
    const int64_t dataStart = kHead + int64_t{index.capacity} * entrySize;
    if (static_cast<int64_t>(bytes.size()) < dataStart) return Broken("index cut");
    std::vector<std::pair<int64_t, int64_t>> blocks;
    for (int32_t i = 0; i < count; ++i) {
        const char* entry = bytes.data() + kHead + int64_t{i} * entrySize;
        uint32_t key = 0;
        int32_t offset = 0;
        uint16_t records = 0, room = 0;
        std::memcpy(&key, entry + 4, 4);
        std::memcpy(&offset, entry + 8, 4);
        std::memcpy(&records, entry + 12, 2);
        std::memcpy(&room, entry + 14, 2);
        const int64_t end = offset + int64_t{room} * recordSize;
        if (!DayDate(key) || (!index.keys.empty() && key <= index.keys.back()))
            return Broken("entry " + std::to_string(i) + " key " + std::to_string(key));
        if (records == 0 || room < records || offset < dataStart || end > static_cast<int64_t>(bytes.size()))
            return Broken("entry " + std::to_string(i) + " block outside the data area");
        index.keys.push_back(key);
        blocks.emplace_back(offset, end);
    }
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i)
        if (blocks[i].first < blocks[i - 1].second) return Broken("blocks overlap");
    return index;
}

// A keyed record file whole, and no old date lost unless the index is full
// (the oldest goes then).
std::string KeyedFileFault(const std::string& was, const std::string& now, int32_t type) {
    const KeyedIndex index = ReadKeyedIndex(now, type);
    if (!index.fault.empty()) return index.fault;
    if (static_cast<int32_t>(index.keys.size()) < index.capacity)
        for (uint32_t key : ReadKeyedIndex(was, type).keys)
            if (!std::binary_search(index.keys.begin(), index.keys.end(), key))
                return "lost the records of " + std::to_string(key);
    return {};
}

// A day's intraday file: a 160-byte head (the stock's code at 8, its quote
// with the date at 16 and the previous close at 20, the record count at
// 136), then that many 20-byte minutes, each priced within the day's band.
std::string TrendFileFault(const std::string& name, const std::string& now) {
    constexpr size_t kHead = 160, kMinute = 20;
    if (now.size() < kHead) return "size " + std::to_string(now.size()) + " is shorter than the head";
    int16_t count = 0;
    uint32_t date = 0;
    int32_t close = 0;
    std::memcpy(&count, now.data() + 136, 2);
    std::memcpy(&date, now.data() + 16, 4);
    std::memcpy(&close, now.data() + 20, 4);
    if (count < 0 || now.size() != kHead + size_t(count) * kMinute)
        return "size " + std::to_string(now.size()) + " for " + std::to_string(count) + " minutes";
    const size_t slash = name.rfind('/'), dot = name.rfind('.');
    if (now.compare(10, 6, name, slash + 1, dot - slash - 1) != 0) return "the head names another stock";
    if (!DayDate(date) || close <= 0) return "the head holds no quote";
    for (int16_t i = 0; i < count; ++i) {
        int32_t price = 0;
        std::memcpy(&price, now.data() + kHead + size_t(i) * kMinute, 4);
        if (price != 0 && (price * 100LL > close * 110LL + 100 || price * 100LL < close * 90LL - 100))
            return "minute " + std::to_string(i) + " price " + std::to_string(price) + " beyond the band of " +
                   std::to_string(close);
    }
    return {};
}

// A finance history: whole 160-byte records (a report day, then 39 finite
// values), none of the old report days lost.
std::string FinanceFileFault(const std::string& was, const std::string& now) {
    constexpr size_t kRecord = 160;
    if (now.size() % kRecord != 0) return "size " + std::to_string(now.size()) + " is not whole records";
    std::set<uint32_t> dates;
    for (size_t at = 0; at < now.size(); at += kRecord) {
        uint32_t date = 0;
        std::memcpy(&date, now.data() + at, 4);
        if (!DayDate(date)) return "record " + std::to_string(at / kRecord) + " dated " + std::to_string(date);
        for (size_t v = at + 4; v < at + kRecord; v += 4) {
            float value = 0;
            std::memcpy(&value, now.data() + v, 4);
            if (!std::isfinite(value)) return "record " + std::to_string(at / kRecord) + " holds no number";
        }
        dates.insert(date);
    }
    for (size_t at = 0; at + kRecord <= was.size(); at += kRecord) {
        uint32_t date = 0;
        std::memcpy(&date, was.data() + at, 4);
        if (!dates.count(date)) return "lost the report of " + std::to_string(date);
    }
    return {};
}

// The marker, then codes of a market word and six letters or digits.
std::string BlockFileFault(const std::string& now) {
    uint32_t mark = 0;
    if (now.size() < 4 || (now.size() - 4) % kCodeSize != 0) return "size " + std::to_string(now.size());
    std::memcpy(&mark, now.data(), 4);
    if (mark != kBlockMark) return "no block marker";
    for (size_t at = 4; at < now.size(); at += kCodeSize) {
        const std::string code = now.substr(at + 2, 6);
        if (!std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c); }))
            return "code " + std::to_string((at - 4) / kCodeSize) + " is not a code";
    }
    return {};
}

// Lines of "[section]" or "name=...", with nothing cut from the last.
std::string BlockListFault(const std::string& now) {
    size_t start = 0;
    while (start < now.size()) {
        size_t end = now.find('\n', start);
        if (end == std::string::npos) end = now.size();
        std::string line = now.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && !(line.front() == '[' && line.back() == ']') && line.find('=') == std::string::npos)
            return "line \"" + line + "\" is neither a section nor a name";
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string WholeFileFault(const std::string& name, const std::string& was, const std::string& now) {
    const std::string ext = Extension(name);
    if (name.rfind("Block/", 0) == 0) {
        if (ext == "blk") return BlockFileFault(now);
        if (ext == "def") return BlockListFault(now);
    } else if (name.rfind("data/", 0) == 0) {
        if (ext == "day") return BarFileFault(was, now, false, true);
        if (ext == "week" || ext == "month" || ext == "season" || ext == "year")
            return BarFileFault(was, now, false, false);
        if (ext == "nmn" || ext == "15" || ext == "30" || ext == "60" || ext == "120")
            return BarFileFault(was, now, true, true);
        if (ext == "ten3") return TrendFileFault(name, now);
        if (ext == "tik") return KeyedFileFault(was, now, kTickFile);
        if (ext == "bso") return KeyedFileFault(was, now, kBsoFile);
        if (ext == "fin") return FinanceFileFault(was, now);
    }
    return "changed, and the check does not read its kind";
}

std::vector<std::string> BrokenFiles(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after) {
    std::vector<std::string> broken;
    for (const std::string& name : ChangedFiles(before, after)) {
        const auto was = before.find(name), now = after.find(name);
        if (now == after.end()) {
            broken.push_back(name + ": gone");
            continue;
        }
        const std::string fault = WholeFileFault(name, was == before.end() ? std::string() : was->second, now->second);
        if (!fault.empty()) broken.push_back(name + ": " + fault);
    }
    return broken;
}

}  // namespace e2e
