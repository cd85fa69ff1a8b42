// Saving one formula library map into a compiled formula file and loading
// such a file back: a signed 32-bit count, then for each entry its map key
// (an archive text) and the value's formula record (CExpValue::Serialize).
//
// Saving writes the whole file through an atomic replace, so a failure
// leaves the old file as it was. Loading reads the whole file into a
// scratch list first and touches the map only when every entry parsed: a
// damaged file changes nothing. Counts and text lengths are bounded by the
// bytes left in the file before anything is allocated for them.
#pragma once

class CArchive;
class CExpressionMap;

// loaded(value, 0, 0, 43) runs for each loaded formula whose flag word has
// bit 0 set; entry(value, archive, code) after each entry (45 saving, 43
// loading); names(name) for each loaded name, in file order (the window
// that lists the loaded names installs it).
using FormulaLoadedCallback = int (*)(void* value, void* a, void* b, int code);
using FormulaEntryCallback = void (*)(void* value, CArchive* archive, int code);
using FormulaNameCallback = void (*)(const char* name);

// 1 when the file was saved or loaded whole; 0 when, saving, the map is
// empty or the file could not be written, or, loading, the file could not be
// read or is damaged (the map then stays unchanged). context1 and context2
// are handed to each loaded formula's constructor. The path defaults to
// Setting\CompileFile.exp.
int SaveLoadFormulaLibrary(int save, CExpressionMap** map, void* context1, void* context2, FormulaNameCallback names,
                           const char* path, FormulaLoadedCallback loaded, FormulaEntryCallback entry);
