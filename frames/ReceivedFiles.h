// Files the server sends after login (configuration files, packages,
// finance and ex-rights data, external DLLs and formula files, block files,
// the server's communication settings). Every name from the server becomes
// a plain file name inside the folder it belongs to ("..", separators and
// drives are refused with a run-log line), every count and length must fit
// the answer, else the answer is dropped whole.
#pragma once

#include <cstdint>

#include "platform/CString.h"
#include "platform/ui/Messages.h"

struct CommNotify;

// The received file of answer type 1285, 2065, 2067, 2054, 2056, 2049,
// 2051, 1800, 1032 (key 27190) or 1029, written, installed or applied and
// its stamp stored under "LastUpdated". A 1285 name with "_" and "." is
// rewritten in the answer to its plain form (welcome_ABC.htm becomes
// welcome.htm) for the answer's receivers; a block file is announced to
// frame with "Compile Drag Data" 0x1007.
void HandleReceivedFile(HWND frame, WORD type, const CommNotify* record, const BYTE* answer, int length);

// The types HandleReceivedFile handles (each a file answer of
// linkasks::kFileAnswerTypes), and whether answer is one of them (1032 only
// with its block file key).
constexpr WORD kReceivedFileTypes[] = {1285, 2065, 2067, 2054, 2056, 2049, 2051, 1800, 1032, 1029};
bool IsReceivedFileAnswer(const BYTE* answer, int length);

// Answer 1800 (or a record built like it: stamp at 20, file name at 24 (256
// bytes), body length at 280, body at 284): written to the ExternDll folder.
// A ".fun" file is handed to the formula plug-in (code 0x910 with flags |
// 0x11, value and the server's name), which imports it only after the
// trader's yes to a question naming its formulas and the server; its answer
// is stored in *result when given (0 for a no), and the file is deleted
// either way. Another file keeps the 294-byte head ("DllFile", then the
// answer's 284 bytes) before its body, and the trader is asked (GUI thread
// only) whether the library, named with the server and its SHA-256, may be
// loaded: a yes puts its bytes on the trader's list of code
// (platform/TrustedCode.h), otherwise the loader never opens it. 1 when the
// file was written, else 0.
int ImportFormulaFile(const BYTE* answer, int length, int value, uint32_t* result, DWORD flags,
                      const CString& server = CString("未知服务器"));
// The server an answer came on, as "name (address:port)" for questions.
CString ServerOfAnswer(const CommNotify* record);

// Answer 1029: the server's communication settings for the local file named
// at 20. A text that forces them ("强制使用服务器配置" non-zero in
// "站点公共信息") replaces the file (an old backup "…Bak" replaced first,
// the file written atomically, so a failed write leaves it): 1. Otherwise
// "当前版本号" and every received key are written into the file, keys the
// text does not name stay: 0. -1 for an answer that does not hold its text
// or names no plain file of the Setting folder.
int ApplyServerConfigText(const BYTE* answer, int length);

// The stamp received data is filed under: the Shanghai market head's date,
// 0 when there is none.
int32_t ReceivedDataStamp();
