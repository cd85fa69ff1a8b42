// The browser's address history (UrlHistory.txt) and a favourite's Internet
// shortcut (.url): any history file gives at most 500 entries, each address
// once and not empty, newest first; adding an address keeps it once and the
// file still reads within the limit. The shortcut's address fits its buffer
// and holds no line end.
//
// Input: the history file, also read as a shortcut file.
#include <cstring>
#include <set>
#include <string>

#include "app/DirectoryTable.h"
#include "fuzz/FuzzTarget.h"
#include "info/UrlHistory.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"

namespace {

void CheckEntries(const std::vector<UrlHistoryEntry>& entries) {
    FUZZ_CHECK(entries.size() <= kUrlHistoryLimit);
    std::set<std::string> addresses;
    for (size_t i = 0; i < entries.size(); ++i) {
        const UrlHistoryEntry& entry = entries[i];
        FUZZ_CHECK(!entry.address.IsEmpty());
        FUZZ_CHECK(addresses.insert(entry.address.GetString()).second);
        FUZZ_CHECK(entry.address.Find('\t') < 0 && entry.address.Find('\n') < 0);
        FUZZ_CHECK(entry.title.Find('\n') < 0);
        if (i > 0) FUZZ_CHECK(!(entry.lastUpdated > entries[i - 1].lastUpdated));
    }
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string history = [] {
        SetProgramFolder(fuzz::ScratchFolder().c_str());
        const CString file = UrlHistoryFile();
        files::CreateFolderTree(path::Folder(file.GetString()));
        return path::ToNative(file.GetString());
    }();
    fuzz::WriteFile(history, fuzz::Text(data, size));
    const std::vector<UrlHistoryEntry> before = ReadUrlHistory();
    CheckEntries(before);

    static const char* const kAdded = "http://fuzz.example/added";
    AddUrlHistory(kAdded, "added\ttitle");
    const std::vector<UrlHistoryEntry> after = ReadUrlHistory();
    CheckEntries(after);
    size_t others = 0;
    for (const UrlHistoryEntry& entry : before) others += entry.address != kAdded;
    FUZZ_CHECK(!after.empty() && after.size() <= std::min(others + 1, kUrlHistoryLimit));
    int found = 0;
    for (const UrlHistoryEntry& entry : after) found += entry.address == kAdded;
    FUZZ_CHECK(found == 1);

    // The favourites window reads a shortcut's address into a buffer of
    // 2048 bytes.
    static const std::string shortcut = fuzz::ScratchFolder() + "site.url";
    fuzz::WriteFile(shortcut, fuzz::Text(data, size));
    char buffer[2048];
    std::memset(buffer, 'x', sizeof buffer);
    ::GetPrivateProfileString("InternetShortcut", "URL", "", buffer, sizeof(buffer), shortcut.c_str());
    const size_t length = strnlen(buffer, sizeof buffer);
    FUZZ_CHECK(length < sizeof buffer);
    FUZZ_CHECK(std::memchr(buffer, '\n', length) == nullptr);
    return 0;
}
