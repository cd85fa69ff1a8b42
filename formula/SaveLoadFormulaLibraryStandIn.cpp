// Stand-in until the formula library's export file is built with its
// functions: only the load direction, without the name list of a window.
#include <memory>

#include "app/DirectoryTable.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

int SaveLoadFormulaLibrary(int save, CExpressionMap** mapVariable, void*, void*, void*, const char* path,
                           FormulaLoadedCallback loaded, FormulaEntryCallback entry) {
    // A save request returns 0 just as a null map does, before any file is opened.
    if (save || !mapVariable || !*mapVariable) return 0;
    const CString file = path ? CString(path) : GetDirectory(DIR_SETTING) + "CompileFile.exp";
    std::string bytes;
    if (!files::ReadAll(file.view(), bytes)) return 0;
    CExpressionMap* map = *mapVariable;
    CMemFile memory(bytes);
    CArchive ar(&memory, CArchive::load);
    try {
        LONG count = 0;
        ar >> count;
        for (LONG i = 0; i < count; ++i) {
            // unique_ptr holds the value until the map takes it, so an exception while the key or
            // the record is read frees the half-read value.
            auto value = std::make_unique<CExpValue>();
            CString key;
            ar >> key;
            value->Serialize(ar);
            CObject* old = nullptr;
            // An entry replaces the one under the same key at once, before the next entry is read.
            // The old value must be out of the lookup and the order array before it is deleted.
            if (map->Lookup(key, old)) {
                map->RemoveKey(key);
                map->RemoveFromOrder(old);
                delete old;
            }
            CExpValue* held = value.release();
            // The map holds the value from here on, so an exception in a later entry does not free
            // it.
            map->SetAtOrdered(key, held);
            if (loaded && held->GetFormula() && (held->GetFormula()->GetFlags() & 1)) loaded(held, nullptr, nullptr, 43);
            if (entry) entry(held, &ar, 43);
        }
    } catch (const CArchiveException&) {
        // What was read up to the damage stays.
    }
    return 1;
}
