// 导入 and 导出 of the formula manager, and the quiet import of a file the
// server sent: formula files (FormulaFile.h) into and out of the library.
#pragma once

#include <vector>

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
