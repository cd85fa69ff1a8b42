/*
 * Checks block names, builds the paths of list files, and holds the lock and the two callbacks
 * that block operations share. The callbacks are atomic and start as null, so they can be
 * installed while other threads read them.
 */
#include "app/BlockFileNames.h"

#include <atomic>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "platform/GbkText.h"

namespace {
std::atomic<BlockChangeNotifier> g_notifier{nullptr};
std::atomic<PageSelectionSource> g_selection{nullptr};
}  // namespace

bool IsSafeBlockName(const CString& name) {
    const std::string& s = name.str();
    bool safe = !s.empty() && s != "." && s != "..";
    for (size_t i = 0; safe && i < s.size();) {
        const size_t n = gbk::CharLength(s, i);
        if (n == 1 && (s[i] == '\\' || s[i] == '/' || s[i] == ':' || s[i] == '\0')) safe = false;
        i += n;
    }
    if (!safe) AppendRunLog((CString("block name refused: ") + name).GetString());
    return safe;
}

std::recursive_mutex& BlockFileMutex() {
    // Built on first use, which the language makes thread-safe.
    static std::recursive_mutex mutex;
    return mutex;
}

void SetBlockChangeNotifier(BlockChangeNotifier notifier) { g_notifier = notifier; }

void NotifyBlockChange() {
    // Loaded once, so a change by another thread cannot come between the test and the call.
    // Without a notifier nothing happens.
    if (BlockChangeNotifier notify = g_notifier.load()) notify();
}

void SetPageSelectionSource(PageSelectionSource source) { g_selection = source; }
PageSelectionSource GetPageSelectionSource() { return g_selection.load(); }

CString BlockListPath(const char* fileName) { return GetDirectory(DIR_BLOCK, 0) + fileName; }
