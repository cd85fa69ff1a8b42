// Requests of the information service: a stored file's request with its
// 16-byte file-state block, and the information-path requests (index and
// item lists) resolved through infopath.ini and the current provider.
//
// Every builder returns the packet (empty when nothing is to be asked).
#pragma once

#include <cstdint>
#include <vector>

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

// The file's modification date in local time as yyyymmdd; 0 when the file
// does not exist.
int32_t GetFileDateYmd(const char* path);

constexpr int kInfoFileRequestSize = 436;
constexpr int kInfoTreeRequestSize = 420;
constexpr int kFileStateSize = 16;
constexpr const char* kFileStateFile = "DownLoadCfg.cfg";

// The block kept for folder + name in folder + stateFile (section: the full
// path, key "1"); zero-filled when absent. For a file that does not exist
// the section is deleted and FALSE returned.
BOOL ReadFileStateBlock(BYTE* out, const char* folder, const char* name, const char* stateFile = kFileStateFile);
BOOL WriteFileStateBlock(const BYTE* block, const char* folder, const char* name,
                         const char* stateFile = kFileStateFile);

// Type 0x0505, 436 bytes: index, count 51, option; unless noState the
// file's state block at 20 (with the integer 1 at 32); a non-zero
// firstValue at 20; the file name at 228 (192 bytes).
std::vector<BYTE> MakeInfoFileRequest(const char* path, int index, bool noState, int32_t firstValue, int16_t option);

// The current information provider (a section of infopath.ini), looked up
// for the current quote server and cached; may be empty.
CString GetCurrentInfoProvider();
void SetCurrentInfoProvider(const char* provider, bool store);
// The market word of information keys.
CString GetInfoMarketName(WORD marketType, const char* provider = nullptr);
// With a code: the template lower-cased, "$jys" the exchange word and
// "$code" the code; without one unchanged.
CString ExpandInfoTemplate(const CString& text, const StockCode* code);
// format;provider;key;file with a blank for an empty field.
CString JoinInfoPathFields(const char* format, const char* provider, const char* key, const char* iniFile);
// Resolves the path template (field 0) for a stock code: FALSE without a
// provider, a key, or a value (a missing key is written empty so that the
// file collects the keys wanted).
BOOL ResolveInfoPathByCode(const StockCode* code, const char* format, CString* path, CString* folder,
                           CString* contentType, const char* provider, const char* key, const char* iniFile,
                           const char* baseFolder = nullptr);

// Resolves the path template of an information item (field 1 of the key's
// value, "%s" filled with the item's file name, only its name part when an
// INI file is named; without one "%s;%s;html" stands in): FALSE without a
// provider, a key, a value of two fields or more, and when the provider,
// the key or the item's file name would lead out of the information folder.
BOOL ResolveInfoPath(const StockCode* code, const BYTE* item, const char* format, CString* path, CString* folder,
                     CString* contentType, const char* provider, const char* key, const char* iniFile,
                     const char* baseFolder = nullptr);

constexpr int kConfigFileRequestSize = 308;
// Type 0x0405, 308 bytes: index, count 35, the value at 20, the file's
// version ("当前版本号" of "站点公共信息") at 24 when asked for type 0x0405,
// the path at 36.
std::vector<BYTE> MakeConfigFileRequest(const char* path, int index, int16_t value, WORD type, bool noVersion);

// Information requests of types 0x0501 and 0x0502 (by code and path),
// 0x0503 and 0x0507 (an item's text: title, resolved path and the text's
// offsets; the live commentary provider without an INI file asks the
// item's own server) and 0x0504 (a file name with an item's title; needs
// the 256-byte item).
std::vector<BYTE> MakeInfoTreeRequest(const StockCode* code, int index, WORD type, const char* format, int32_t key,
                                      const BYTE* item, const char* provider, const char* keyName,
                                      const char* iniFile);

// The value of user-defined information item number index of the INI file
// (in the Setting folder): items count from 0 in file order over all
// sections, only keys with a non-empty value; the item's key name goes to
// name. Empty for no such item.
CString FindUserDefInfoEntry(const char* iniFile, int index, CString* name);
