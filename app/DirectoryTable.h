// The directory table: directory ids to folders (and three files) below the
// program folder, the cached program folder, and small folder utilities.
//
// Paths are system paths (GBK). The program folder uses '\' throughout and
// ends with it, e.g. "\home\u\corvel\"; on disk that is /home/u/corvel/.
#pragma once

#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Directory ids used across the system.
enum DirectoryId : int {
    DIR_BLOCK = 0,
    DIR_SAVE_DRAW_INFO = 1,
    DIR_SAVE_GRID_INFO = 2,
    DIR_SAVE_PAGE_INFO = 3,
    DIR_SETTING = 4,
    DIR_SELF_DIR = 5,
    DIR_SELF_MENU = 6,
    DIR_SELF_TEMP = 7,
    DIR_DOWNLOAD_DATA_TEMP = 8,
    DIR_DEFAULT = 9,
    DIR_INFO_DATA = 10,
    DIR_INFO_DATA_CURRENT = 11,
    DIR_QQ_BASE = 12,
    DIR_MEMO = 13,
    DIR_FINANCIAL_DATA = 14,
    DIR_HTML = 15,
    DIR_KEYBOARD = 16,
    DIR_USER_DEFINE_INDEX_FILE = 17,
    DIR_FENSHI_DAT = 18,
    DIR_INIT_DAT = 19,
    DIR_XIADAN = 20,
    DIR_MODIFIED_DATA = 21,
    DIR_BLOCK_INDEX = 22,
    DIR_EXTERN_DLL = 23,
    DIR_SPLIT = 24,
    DIR_SPLIT_RESTORE = 25,
    DIR_SPLIT_SETTING = 26,
    DIR_MARKET_BLOCK = 27,
    DIR_FACE = 28,
    DIR_SPLIT_TEMPLET = 29,
    DIR_SPLIT_STOCK_POOL = 30,
    DIR_OBJECT_BUTTOM = 31,
    DIR_INDICATE_CONDITION = 32,
    DIR_RSS_ITEM_DATA = 33,
    DIR_TEMP_DATA = 34,
    DIR_EXCHANGE_EXE = 35,
    DIR_SOUND = 36,
    DIR_INTELLIGENT_PATH = 37,
    DIR_INTELLIGENT_FILE = 38,
    DIR_EXCHANGE = 39,
    DIR_DRAW_LINE_EXCHANGE = 40,
    DIR_HQ_LOG = 41,
    DIR_REMOTE_TEACH = 42,
    DIR_INTELLIGENT_DIR = 43,
    DIR_GCC = 44,
    DIR_SELF_FUN_DATA = 45,
    DIR_SELF_FUN_SOURCES = 46,
    DIR_SELF_FUN_TEMP = 47,
    DIR_SELF_IP_ADDR = 48,
    DIR_EXTERN_EXE_PROGRAM = 49,
};

// The path for a directory id: the program folder plus the table's folder
// (created, one level, when missing) or, for ids 17, 35 and 38, a file whose
// folder is created. Id 11 is the information data folder, never created and
// kept for the run. Ids 0 and 27 put the market class prefix of marketType
// before "Block\". Unknown ids give "Default\". Never fails.
CString GetDirectory(int id, unsigned short marketType = 0);

// The program folder, ending with '\' (cached for the run).
CString GetAppDirectory();
// Fills the program-folder cache; TRUE when it is still empty afterwards.
BOOL InitAppDirectory();

// Start-up: sets the program folder (system or native-style text, '/' or
// '\'); it is kept in the '\' form with a trailing separator. Clears the
// cached information data folder.
void SetProgramFolder(const char* folder);
CString GetProgramFolder();
// The program folder: the launcher's "--home" value (native UTF-8 text,
// empty when not given), else the environment variable CORVELSTAR_HOME,
// else the executable's folder. Returned in the '\' form with a trailing
// separator.
CString ResolveProgramFolder(const std::string& homeOption);
// Forgets both cached folders (tests).
void ResetDirectoryCachesForTesting();

// Creates the folder; with allLevels every missing level from the first,
// else only the last. TRUE when the folder exists afterwards; FALSE when a
// level cannot be created (a file stands in the way, for instance).
BOOL CreateDirectoryPath(const char* path, BOOL allLevels);
inline BOOL EnsureFolder(const char* path, BOOL recursive) { return CreateDirectoryPath(path, recursive); }
// As CreateDirectoryPath for the folder part of a file path.
BOOL CreateDirectoryForFile(const char* path, BOOL allLevels);
// Deletes a folder with all its content; TRUE for a missing path, FALSE for
// an empty path or when the folder itself cannot be removed.
BOOL DeleteDirectoryTree(const char* path);
// Deletes the files of folder whose names end with ending (not entering
// sub-folders); returns the number deleted (1 for a missing folder).
int DeleteMatchingFiles(const char* folder, const char* ending);

// Name of the backup archive of a user folder by directory id, or empty.
CString GetBackupZipName(int id);
// "HQ", "GG", "QH", "WH" by the market class bits, else empty.
CString GetMarketClassPrefix(unsigned short marketType);
