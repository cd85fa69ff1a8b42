// 导入 and 导出 of the formula manager, and the import of a file a server
// sent: formula files (FormulaFile.h) into and out of the library.
#pragma once

#include <vector>

#include "platform/CString.h"

class CWnd;

// Asks for a formula file and imports it: each formula the library holds
// asks 覆盖, 跳过 or 全部覆盖; the library is saved once. The number of
// formulas imported.
int ImportFormulaFile(CWnd* owner);
// Asks where and writes the formulas as a formula file.
void ExportFormulaFile(CWnd* owner, const std::vector<void*>& values);
// Imports a file without questions, never replacing a formula present:
// the first imported formula's library value, else the first present
// one's; null for a refused file.
void* ImportFormulaFileQuietly(const char* path);
// A file a server sent: the formulas it would add are named, with the
// server, in a question (on the GUI thread only; the default answer is no),
// and only a yes imports them, as ImportFormulaFileQuietly does. A file that
// adds nothing asks nothing and gives the first present formula. Null for a
// refused file, a no, or a call off the GUI thread: the library is then
// left as it was.
void* ImportDeliveredFormulaFile(const char* path, const CString& server);
