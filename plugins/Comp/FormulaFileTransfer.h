// 导入 and 导出 of the formula manager: formula files chosen by the user.
#pragma once

class CWnd;

// Asks for a formula file and imports it; the number of formulas imported.
int ImportFormulaFile(CWnd* owner);
// Asks which formulas (the selected one, or every formula of the type) and
// where, and writes the file.
void ExportFormulaFile(CWnd* owner, void* selected, int type);
