/*
 * Serves a formula plug-in through a table of plain functions over the environment's first formula
 * map. The plug-in holds formulas as untyped pointers, which are checked by type before use, and
 * tries out edits on scratch formulas that are copied into the library when it adds or changes
 * one. Removed values are kept until FreeRemovedFormulas, so pointers held elsewhere stay usable.
 * Formula files are read into separate maps, which are listed entry by entry and given back
 * through FreeScratchMap. Library changes stay in memory until SaveLibrary writes them.
 */
#include "frames/FormulaPluginHost.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ui/PluginLibraries.h"
#include "frames/FormulaTaskHost.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaLibrary.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {

// Search order for a name without a type: an indicator is found before a condition of the same
// name.
constexpr int kTypesInOrder[] = {CExpression::kIndicator, CExpression::kCondition, CExpression::kTradingSystem,
                                 CExpression::kColourKLine};
// Every period from one minute to many days; period 0 is never drawn.
constexpr int16_t kAllPeriods = 0x3FE;

bool& SavesFail() {
    static bool fail = false;
    return fail;
}

// Values taken out of the library: pages and tasks may still point at
// them, so they live until the library goes.
std::vector<std::unique_ptr<CObject>>& RemovedValues() {
    static std::vector<std::unique_ptr<CObject>> values;
    return values;
}

CExpressionMap* Library() {
    CEnvironment* environment = GetEnvironment();
    return environment ? environment->m_pFormulaMap1 : nullptr;
}

// The pointer is read back as a CObject, and dynamic_cast gives null when the object is not a
// formula value. CObject has to sit at the start of CExpValue, since AddFormula hands out a
// CExpValue pointer.
CExpValue* AsValue(void* value) { return dynamic_cast<CExpValue*>(static_cast<CObject*>(value)); }

CExpression* FormulaOf(void* value) {
    CExpValue* held = value ? AsValue(value) : nullptr;
    return held ? held->GetFormula() : nullptr;
}

// The name is matched in upper case, the form AddFormula stores; type 0 tries the kinds in turn.
void* FindFormula(const char* name, int type) {
    CExpressionMap* library = Library();
    if (!library || !name || !*name) return nullptr;
    CString upper(name);
    upper.MakeUpper();
    for (int each : kTypesInOrder) {
        if (type && type != each) continue;
        CObject* found = nullptr;
        if (library->FindFormula(upper, each, found) && dynamic_cast<CExpValue*>(found)) return found;
    }
    return nullptr;
}

// The map's formulas in the order they were put in.
int OrderedValues(const CExpressionMap* map, int typeMask, void** values, int capacity) {
    int count = 0;
    for (int i = 0; map && i < map->GetOrderedCount(); ++i) {
        CObject* object = map->GetOrderedAt(i);
        auto* value = dynamic_cast<CExpValue*>(object);
        CExpression* formula = value ? value->GetFormula() : nullptr;
        if (!formula || !(formula->GetKind() & typeMask)) continue;
        // Matches beyond the capacity are counted but not stored, and the result is capped: five
        // matches with room for three store three and return 3.
        if (count < capacity && values) values[count] = object;
        ++count;
    }
    return count < capacity ? count : capacity;
}

int ListFormulas(int typeMask, void** values, int capacity) {
    return OrderedValues(Library(), typeMask, values, capacity);
}

int GetParams(const CExpression* formula, FormulaParamRecord* out, int capacity) {
    const CExpressionMap* map = formula ? formula->GetParamMap() : nullptr;
    int count = 0;
    for (int i = 0; map && i < map->GetOrderedCount() && count < capacity; ++i) {
        CObject* object = map->GetOrderedAt(i);
        auto* number = dynamic_cast<CNumericValue*>(object);
        const CString key = map->FindFormulaKeyByValue(object);
        if (!number || key.IsEmpty()) continue;
        // Only entries with both a number and a key take a slot, so the result may be smaller than
        // the map's count.
        FormulaParamRecord& record = out[count++];
        record = FormulaParamRecord{};
        record.m_fMin = static_cast<float>(number->GetMin());
        record.m_fMax = static_cast<float>(number->GetMax());
        record.m_fDefault = static_cast<float>(number->GetValue(nullptr));
        // The record was zeroed and its last name byte is left alone, so a name that is cut still
        // ends in a zero.
        strncpy(record.m_szName, key.GetString(), sizeof record.m_szName - 1);
    }
    return count;
}

CExpression* NewScratch() { return new CExpression; }
void FreeScratch(CExpression* scratch) { delete scratch; }

int CompileScratch(CExpression* scratch, const FormulaDescription* description) {
    if (!scratch || !description) return -1;
    scratch->CopyFromDescription(description);
    // A scratch needs a name for CopyFrom; the library formula keeps its own.
    if (scratch->m_strName.IsEmpty()) scratch->SetName("SCRATCH");
    return scratch->CompileText();
}

int MessageCount() { return GetCompileMessageCount(); }

int MessageAt(int index, int* code, int* start, int* end, CString* text) {
    const CompileMessage* message = GetCompileMessageAt(index);
    if (!message) return 0;
    if (code) *code = message->m_nCode;
    if (start) *start = message->m_nStart;
    if (end) *end = message->m_nEnd;
    if (text) {
        *text = GetCompileMessageText(message->m_nCode);
        // A code without a text is shown as its number, so the message is not left blank.
        if (text->IsEmpty()) text->Format("%d", message->m_nCode);
        if (!message->m_strText1.IsEmpty()) *text += " " + message->m_strText1;
        if (!message->m_strText2.IsEmpty()) *text += " " + message->m_strText2;
    }
    return 1;
}

void* AddFormula(const CExpression* scratch, const char* name, const char* group, DWORD flags) {
    CExpressionMap* library = Library();
    if (!library || !scratch || !name || !*name) return nullptr;
    CString upper(name);
    upper.MakeUpper();
    CObject* taken = nullptr;
    // A name is taken only within its kind, so an indicator and a condition may share one.
    if (library->FindFormula(upper, scratch->GetKind(), taken)) return nullptr;
    auto formula = std::make_unique<CExpression>();
    formula->SetName(upper);
    formula->CopyFrom(scratch);
    formula->m_strExtra = group ? group : "";
    formula->SetFlags(flags);
    formula->m_wPeriodMask = kAllPeriods;
    formula->m_wValue2 = CExpression().m_wValue2;
    formula->CompileText();
    auto* value = new CExpValue;
    value->SetValuePtr(formula.release());
    // The value is filed under its full name, so the name must be final by now; RemoveFormula
    // looks it up by the same key.
    library->SetAtOrdered(value->GetFormula()->GetFullName(), value);
    return value;
}

// Edits the formula in place, so pointers to the value stay good and it keeps its place in the
// library's order.
int ChangeFormula(void* value, const CExpression* scratch, const char* group, DWORD flags) {
    CExpression* formula = FormulaOf(value);
    if (!formula || !scratch || formula->GetKind() != scratch->GetKind()) return 0;
    // Both values are set aside and put back after CopyFrom, so an edit keeps the library
    // formula's own periods whatever the scratch holds.
    const int16_t periods = formula->m_wPeriodMask;
    const int16_t value2 = formula->m_wValue2;
    formula->CopyFrom(scratch);
    formula->m_strExtra = group ? group : "";
    formula->SetFlags(flags);
    formula->m_wPeriodMask = periods;
    formula->m_wValue2 = value2;
    formula->CompileText();
    return 1;
}

int RenameFormula(void* value, const char* name) {
    CExpValue* held = value ? AsValue(value) : nullptr;
    return held ? RenameFormulaInMap(held, name, Library()) : kRenameRefused;
}

int RemoveFormula(void* value) {
    CExpressionMap* library = Library();
    CExpression* formula = FormulaOf(value);
    if (!library || !formula) return 0;
    CObject* held = nullptr;
    // The library must hold this very object under its name; a formula from a file map with the
    // same name is refused.
    if (!library->Lookup(formula->GetFullName(), held) || held != value) return 0;
    library->RemoveKey(formula->GetFullName());
    // The key and the order list are separate, so the value has to leave both before its ownership
    // passes to the removed values.
    library->RemoveFromOrder(held);
    RemovedValues().emplace_back(held);
    return 1;
}

int SetParamValue(void* value, int index, double number) {
    CExpression* formula = FormulaOf(value);
    CExpressionMap* map = formula ? formula->GetParamMap() : nullptr;
    // NaN would pass both range checks below, because every ordered comparison with it is false,
    // so it is refused here.
    if (!map || index < 0 || index >= map->GetOrderedCount() || !std::isfinite(number)) return 0;
    auto* parameter = dynamic_cast<CNumericValue*>(map->GetOrderedAt(index));
    if (!parameter || number < parameter->GetMin() || number > parameter->GetMax()) return 0;
    parameter->SetValue(number);
    return 1;
}

double ParamValue(void* value, int index) {
    CExpression* formula = FormulaOf(value);
    CExpressionMap* map = formula ? formula->GetParamMap() : nullptr;
    // NaN stands for "no such parameter", since any finite number could be a real value.
    if (!map || index < 0 || index >= map->GetOrderedCount()) return std::nan("");
    auto* parameter = dynamic_cast<CNumericValue*>(map->GetOrderedAt(index));
    return parameter ? parameter->GetValue(nullptr) : std::nan("");
}

int FindText(void* value, const char* text, DWORD fields) {
    CExpression* formula = FormulaOf(value);
    CString result;
    return formula ? formula->FindText(text, result, fields) : 0;
}

int SaveLibrary(const char* path) {
    CExpressionMap* library = Library();
    // The test switch fails only this save; WriteFormulaFile does not look at it.
    if (!library || SavesFail()) return 0;
    return SaveLoadFormulaLibrary(1, &library, nullptr, nullptr, nullptr, path, nullptr, nullptr);
}

// The formula file whole or nothing: every entry parses and the last one
// ends the file; of a key twice the first stays.
CExpressionMap* ReadFormulaFile(const char* path) {
    std::string bytes;
    if (!path || !*path || !files::ReadAll(path, bytes)) return nullptr;
    CMemFile memory(std::move(bytes));
    CArchive ar(&memory, CArchive::load);
    auto map = std::make_unique<CExpressionMap>();
    try {
        LONG count = 0;
        ar >> count;
        // The count is tested before any entry is read: with 100 bytes left, 50 entries pass and
        // 51 are refused. The sign is checked first, as a negative count would turn huge in the
        // unsigned cast.
        if (count < 0 || static_cast<ULONGLONG>(count) > ar.BytesLeft() / 2) return nullptr;
        for (LONG i = 0; i < count; ++i) {
            CString key;
            ar >> key;
            auto value = std::make_unique<CExpValue>();
            value->Serialize(ar);
            if (CExpression* formula = value->GetFormula(); formula && formula->GetName().IsEmpty())
                formula->SetName(key);
            CObject* first = nullptr;
            // Ownership moves to the map only when the key is new; a repeated entry still had to
            // be read to move the archive on, and its unique_ptr then frees it.
            if (!map->Lookup(key, first)) map->SetAtOrdered(key, value.release());
        }
    } catch (const CArchiveException&) {
        // The map leaves the unique_ptr first, as DestroyMap takes over deleting it.
        DestroyMap(map.release(), TRUE);
        return nullptr;
    }
    // Bytes after the last entry mean the file does not match its own count, so nothing of it is
    // used.
    if (ar.BytesLeft() != 0) {
        DestroyMap(map.release(), TRUE);
        return nullptr;
    }
    return map.release();
}

int ScratchMapEntry(CExpressionMap* map, int index, void** value, CString* key) {
    CObject* object = map ? map->GetOrderedAt(index) : nullptr;
    if (!object) return 0;
    if (value) *value = object;
    if (key) *key = map->FindFormulaKeyByValue(object);
    return 1;
}

int CompileFormula(void* value) {
    CExpression* formula = FormulaOf(value);
    return formula ? formula->CompileText() : -1;
}

int CompileText(void* value, const char* text) {
    CExpression* formula = FormulaOf(value);
    if (!formula || !text) return -1;
    const CString previous = formula->GetText();
    const int messages = formula->SetTextAndCompile(text);
    // When the new text draws messages the earlier text is put back, while the caller still gets
    // the failed attempt's result.
    if (messages != 0) formula->SetTextAndCompile(previous.GetString());
    return messages;
}

int WriteFormulaFile(const char* path, void* const* values, int count) {
    if (!path || !*path || !values || count <= 0) return 0;
    // A map that only borrows the library's values for the write.
    auto* map = new CExpressionMap;
    for (int i = 0; i < count; ++i)
        if (CExpression* formula = FormulaOf(values[i]))
            map->SetAtOrdered(formula->GetFullName(), static_cast<CObject*>(values[i]));
    const int saved = SaveLoadFormulaLibrary(1, &map, nullptr, nullptr, nullptr, path, nullptr, nullptr);
    // The map is emptied before it is deleted because its values belong elsewhere; DestroyMap,
    // used for file maps, would be wrong here.
    map->RemoveAll();
    delete map;
    return saved;
}

void FreeScratchMap(CExpressionMap* map) {
    if (map) DestroyMap(map, TRUE);
}

const char* ProgramFolder() {
    // Static, so that the returned pointer outlives the call; the next call overwrites the text.
    static std::string folder;
    folder = GetProgramFolder().GetString();
    return folder.c_str();
}

}  // namespace

const FormulaPluginHost* GetFormulaPluginHost() {
    // The entries go by position: their order must follow the fields of the struct, and the
    // leading size covers the whole table.
    static const FormulaPluginHost table = {
        sizeof(FormulaPluginHost), FindFormula, ListFormulas, FormulaOf, GetParams, NewScratch, CompileScratch,
        FreeScratch, MessageCount, MessageAt, AddFormula, ChangeFormula, RenameFormula, RemoveFormula,
        SetParamValue, FindText, SaveLibrary, ReadFormulaFile, ScratchMapEntry, WriteFormulaFile, FreeScratchMap,
        CompileFormula, ProgramFolder, NewPluginTask, FreePluginTask, SetPluginSelectionWindow, PluginPriceUnit,
        ParamValue, CompileText,
    };
    return &table;
}

namespace {
// The formula plug-in gets these tables when it loads.
[[maybe_unused]] const bool g_hostSourcesInstalled =
    (CCompDll::SetHostSources(&GetFormulaPluginHost, &GetFormulaTaskServices), true);
}  // namespace

void FreeRemovedFormulas() { RemovedValues().clear(); }

void FailFormulaLibrarySavesForTesting(bool fail) { SavesFail() = fail; }
