// Saving one formula library map into a compiled formula file and loading
// such a file back: a signed 32-bit count, then for each entry its map key
// (an archive text) and the value's formula record.
#pragma once

class CArchive;
class CExpressionMap;

// loaded(value, 0, 0, 43) runs for each loaded formula whose flag word has
// bit 0 set; entry(value, archive, code) after each entry (45 saving, 43
// loading).
using FormulaLoadedCallback = int (*)(void* value, void* a, void* b, int code);
using FormulaEntryCallback = void (*)(void* value, CArchive* archive, int code);

// 1 when the routine ran to its end (also after a damaged entry: what was
// read stays), 0 when the file failed to open or, saving, the map is empty.
// The path defaults to Setting\CompileFile.exp. comboBox (may be null) is
// the window that lists the loaded names.
int SaveLoadFormulaLibrary(int save, CExpressionMap** map, void* context1, void* context2, void* comboBox,
                           const char* path, FormulaLoadedCallback loaded, FormulaEntryCallback entry);
