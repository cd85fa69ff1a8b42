// Block names become file names in the Block folder ("<name>.blk"), and the
// block files are read and changed from the GUI thread and from workers.
// This file holds what every block operation shares: the check that keeps a
// name inside the Block folder, the one lock that serialises block changes,
// and the two links to the window half (telling the current frame that block
// data changes, and the stocks selected on the current page).
#pragma once

#include <mutex>
#include <vector>

#include "platform/CString.h"

struct StockInfo;

// A name that can be a member file's base name: not empty, not "." or "..",
// and without '\', '/' (as whole characters: a GBK trail byte may be 0x5C)
// or ':'. A refused name adds a run-log line naming it.
bool IsSafeBlockName(const CString& name);

// Held by every operation that changes a member or list file, and by reads
// that must not see a change half done (recursive: operations call each other).
std::recursive_mutex& BlockFileMutex();

// Installed by the window half: sends the current frame its block-data
// change request, and fills the stocks selected on the current page
// (answering their number; -1 when there is no page to ask).
using BlockChangeNotifier = void (*)();
using PageSelectionSource = int (*)(std::vector<StockInfo*>& stocks);
void SetBlockChangeNotifier(BlockChangeNotifier notifier);
void NotifyBlockChange();
void SetPageSelectionSource(PageSelectionSource source);
PageSelectionSource GetPageSelectionSource();

// The list files in the Block folder.
inline constexpr const char* kSystemBlockList = "block.def";
inline constexpr const char* kUserBlockList = "UsrDefblock.def";
inline constexpr const char* kBlockInfoFile = "UsrblockInfo.dat";
inline constexpr const char* kSelfBlockName = "自选板块";
inline constexpr const char* kSelectionBlockName = "条件选股";
inline constexpr const char* kUserBlockSection = "自定义板块";
CString BlockListPath(const char* fileName);
