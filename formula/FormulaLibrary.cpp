/*
 * Holds the three process-wide table pointers and the rename that keeps a formula's own name and
 * its map key in step. SetSharedObjects fills the pointers from an array; a rename works on the
 * map it is given and consults the first table only to choose its result.
 */
#include "formula/FormulaLibrary.h"

#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"

std::atomic<CExpressionMap*> g_pFormulaLibrary{nullptr};
std::atomic<CExpressionMap*> g_pSecondTable{nullptr};
std::atomic<CExpressionMap*> g_pFunctionTable{nullptr};

int SetSharedObjects(CExpressionMap* const* objects, int count) {
    if (!objects) return 0;
    if (count > 0) g_pFormulaLibrary.store(objects[0]);
    if (count > 1) g_pSecondTable.store(objects[1]);
    if (count > 2) g_pFunctionTable.store(objects[2]);
    return count;
}

int RenameFormulaInMap(CExpValue* value, const char* newName, CExpressionMap* map) {
    if (!value || value->IsExternal() || !map || !newName || !*newName) return kRenameRefused;
    CExpression* formula = value->GetFormula();
    if (!formula) return kRenameRefused;
    CString name(newName);
    name.MakeUpper();
    const CString oldName = formula->GetName();
    if (name == oldName) return kRenameSameName;
    const int type = formula->GetKind();
    CObject* held = nullptr;
    if (map->FindFormula(name, type, held)) return kRenameNameTaken;
    // The entry under the old name may be another value, so identity is checked before anything
    // changes; a refusal leaves map and formula untouched.
    if (!map->FindFormula(oldName, type, held) || held != value) return kRenameNotInMap;
    formula->SetName(name);
    map->RemoveFormula(oldName, type);
    map->AddFormulaValue(name, value);
    CExpressionMap* library = g_pFormulaLibrary.load();
    return library && library->FindFormula(name, type, held) ? kRenameInLibrary : kRenameDone;
}
