/*
 * Keeps a history of visited addresses in a text file, one line each with time, address and title
 * separated by tabs. Nothing is held in memory between calls: adding loads the file, puts the new
 * entry in front and writes everything back, while reading loads it and sorts by time. Loading and
 * saving both rely on the newest entry standing first, since duplicates and overflow are dropped
 * from the end.
 */
#include "info/UrlHistory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "app/DirectoryTable.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"

namespace {

constexpr uint64_t kLargestFile = 4u << 20;

// Packs the date and time into one 14-digit number, so that a later moment compares greater. The
// 100.0 makes the arithmetic double, as an int would overflow; 14 digits are still exact in a
// double.
double Now() {
    const CTime now = CTime::GetCurrentTime();
    return ((((now.GetYear() * 100.0 + now.GetMonth()) * 100 + now.GetDay()) * 100 + now.GetHour()) * 100 +
            now.GetMinute()) * 100 + now.GetSecond();
}

// Tabs and line ends inside a field would break its line.
std::string Field(const CString& text) {
    std::string out = text.GetString();
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return out;
}

std::vector<UrlHistoryEntry> Load() {
    std::vector<UrlHistoryEntry> entries;
    const CString file = UrlHistoryFile();
    const auto size = files::FileSize(file.GetString());
    std::string bytes;
    // The size is checked before reading, so an oversized file is never loaded. A missing,
    // oversized or unreadable file gives an empty history.
    if (!size || *size > kLargestFile || !files::ReadAll(file.GetString(), bytes)) return entries;
    std::unordered_set<std::string> seen;
    size_t at = 0;
    while (at < bytes.size() && entries.size() < kUrlHistoryLimit) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab1 = line.find('\t');
        // A line without two tabs, or with nothing between them, is skipped. Further tabs would
        // stay part of the title.
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos || tab2 == tab1 + 1) continue;
        // Fields end at a zero byte; an address that ends before its first
        // byte, or one an earlier (newer) line holds, is skipped.
        UrlHistoryEntry entry;
        entry.address = line.substr(tab1 + 1, tab2 - tab1 - 1).c_str();
        if (entry.address.IsEmpty() || !seen.insert(entry.address.GetString()).second) continue;
        // A time that is no number reads as unknown.
        const double time = std::strtod(line.substr(0, tab1).c_str(), nullptr);
        // The file holds one time per line, so both fields get the same value.
        entry.lastVisited = entry.lastUpdated = std::isfinite(time) ? time : 0;
        entry.title = line.substr(tab2 + 1).c_str();
        entries.push_back(std::move(entry));
    }
    return entries;
}

void Save(const std::vector<UrlHistoryEntry>& entries) {
    std::string text;
    char number[32];
    for (const UrlHistoryEntry& entry : entries) {
        // snprintf bounds the text, since a finite but huge time read from the file could have
        // more digits than the buffer holds.
        std::snprintf(number, sizeof(number), "%.0f", entry.lastUpdated);
        text += std::string(number) + "\t" + Field(entry.address) + "\t" + Field(entry.title) + "\r\n";
    }
    atomicfile::WriteFile(UrlHistoryFile().GetString(), text);
}

}  // namespace

CString UrlHistoryFile() { return GetDirectory(DIR_INFO_DATA) + "UrlHistory.txt"; }

void AddUrlHistory(const char* address, const char* title) {
    const CString url(address ? address : "");
    if (url.IsEmpty() || url.CompareNoCase("about:blank") == 0) return;
    std::vector<UrlHistoryEntry> entries = Load();
    // The old entry goes before the new one is inserted, so a revisited address moves to the front
    // with its new title instead of appearing twice.
    std::erase_if(entries, [&](const UrlHistoryEntry& e) { return e.address == url; });
    UrlHistoryEntry entry;
    entry.address = url;
    entry.title = title ? title : "";
    entry.lastVisited = entry.lastUpdated = Now();
    entries.insert(entries.begin(), entry);
    // Load returns at most the limit, so at most one entry, the last, is dropped here.
    if (entries.size() > kUrlHistoryLimit) entries.resize(kUrlHistoryLimit);
    Save(entries);
}

std::vector<UrlHistoryEntry> ReadUrlHistory() {
    std::vector<UrlHistoryEntry> entries = Load();
    // Entries with equal times keep their file order, and those with an unknown time, 0, sink
    // below the dated ones.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const UrlHistoryEntry& a, const UrlHistoryEntry& b) { return a.lastUpdated > b.lastUpdated; });
    return entries;
}
