/*
 * Builds and tears down the environment's formula maps and shared-object array, and keeps a
 * separate name map of indicators in step with library events. The name map stores pointers to
 * values the library owns, so it has to be dropped before those values are deleted. Added and
 * removed events change the map together with a flag on the formula, and the hook functions offer
 * look-ups over it by position or neighbour. Compiled formula files pass through a scratch map
 * before their entries move into the given library.
 */
#include "formula/FormulaLibraryAccess.h"

#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/FormulaDataSourceBase.h"
#include "app/FormulaLibraryHooks.h"
#include "app/MainProfile.h"
#include "app/RunLog.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

namespace {

// Bit 1 of a formula's flag word marks an indicator of the shared name map.
constexpr DWORD kInSharedNameMap = 0x2;

CExpressionMap* g_sharedNameMap = nullptr;

// The pointer must have been a CObject* before it became void*, because the cast back cannot check
// that. A null, a value without a formula and a formula of another kind all give null.
CExpression* IndicatorOf(void* formula) {
    auto* value = dynamic_cast<CExpValue*>(static_cast<CObject*>(formula));
    CExpression* expression = value ? value->GetFormula() : nullptr;
    return expression && expression->IsKind(CExpression::kIndicator) ? expression : nullptr;
}

// The library key: the type character followed by the name.
std::string LibraryKey(const CExpression* expression) {
    std::string key(1, TypeToKeyChar(expression->GetKind()));
    return key + expression->GetName().str();
}

CString NameOfEntry(const CExpressionMap* map, int index) {
    auto* value = dynamic_cast<CExpValue*>(map->GetOrderedAt(index));
    const CExpression* expression = value ? value->GetFormula() : nullptr;
    return expression ? expression->GetName() : CString();
}

// Moves the formula's name to the end of the profile's bottom-indicator list.
int MoveToBottomList(const CExpression* indicator) {
    const CString profile = GetMainProfilePath();
    const CString list = GetPrivateProfileCString(kBottomIndicatorSection, kBottomIndicatorKey, "", profile);
    const CString name = indicator->GetName();
    CString rebuilt;
    size_t start = 0;
    const std::string& text = list.str();
    // The bound is inclusive so that the end of the text is handled like a separator; empty pieces
    // are dropped. With "A;B;C;" and the name B the result is "A;C;B;".
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const CString piece(text.substr(start, end - start));
        if (!piece.IsEmpty() && piece.CompareNoCase(name) != 0) rebuilt += piece + ";";
        start = end + 1;
    }
    rebuilt += name + ";";
    WritePrivateProfileString(kBottomIndicatorSection, kBottomIndicatorKey, rebuilt, profile);
    return 1;
}

CExpValue* FindValueHook(CExpressionMap* library, const char* name, int type) {
    CObject* found = nullptr;
    if (!library || !library->FindFormula(name, type, found)) return nullptr;
    return dynamic_cast<CExpValue*>(found);
}

CExpression* ExpressionOfHook(CExpValue* value) { return value ? value->GetFormula() : nullptr; }

CString SharedNameAtHook(int index) {
    const CExpressionMap* map = g_sharedNameMap;
    if (!map || index < 0 || index >= map->GetOrderedCount()) return CString();
    return NameOfEntry(map, index);
}

CString AdjacentSharedNameHook(const char* current, BOOL next) {
    const CExpressionMap* map = g_sharedNameMap;
    const int count = map ? map->GetOrderedCount() : 0;
    if (count == 0) return CString();
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i)
        if (NameOfEntry(map, i).CompareNoCase(current) == 0) found = i;
    // Both directions wrap: with three entries, next from index 2 gives 0 and previous from 0
    // gives 2. A name that is not found gives the last entry for next and the first for previous.
    int target;
    if (found < 0) target = next ? count - 1 : 0;
    else if (next) target = found + 1 < count ? found + 1 : 0;
    else target = found > 0 ? found - 1 : count - 1;
    return NameOfEntry(map, target);
}

void EnsureSharedNameMapHook() { GetSharedNameMap(); }

void DeleteSharedNameMapHook() {
    delete g_sharedNameMap;  // the values belong to the library
    g_sharedNameMap = nullptr;
}

const FormulaLibraryHooks kHooks = {
    FindValueHook,          ExpressionOfHook,        SharedNameAtHook,
    AdjacentSharedNameHook, EnsureSharedNameMapHook, DeleteSharedNameMapHook,
};

void* AsObject(auto function) { return reinterpret_cast<void*>(function); }

}  // namespace

void InstallFormulaLibraryHooks() { SetFormulaLibraryHooks(&kHooks); }

CExpressionMap* GetSharedNameMap() {
    if (!g_sharedNameMap) g_sharedNameMap = new CExpressionMap;
    return g_sharedNameMap;
}

int CreateFormulaLibrary(CEnvironment* environment, std::initializer_list<void*> further) {
    if (!environment) return 0;
    std::vector<void*>& objects = environment->m_sharedObjects;
    // A second run would replace the environment's map pointers and append a second set of
    // objects.
    if (!objects.empty()) return static_cast<int>(objects.size());
    environment->m_pFormulaMap1 = new CExpressionMap;
    environment->m_pFormulaMap2 = new CExpressionMap;
    environment->m_pFormulaMap3 = new CExpressionMap;
    // The order of these pushes has to match SharedObjectIndex.
    objects.push_back(environment->m_pFormulaMap1);
    objects.push_back(environment->m_pFormulaMap2);
    objects.push_back(environment->m_pFormulaMap3);
    objects.push_back(AsObject(&OnFormulaLibraryEvent));
    objects.push_back(GetDefaultDataSource());
    objects.push_back(const_cast<void*>(static_cast<const void*>(&environment->GetIndicatorLines())));
    environment->m_pFormulaImageList = MakeFormulaImageList();
    objects.push_back(environment->m_pFormulaImageList);
    for (void* object : further) {
        // Skipping a null instead of stopping would shift the later objects to other positions.
        if (!object) break;
        objects.push_back(object);
    }
    return static_cast<int>(objects.size());
}

void DestroyFormulaLibrary(CEnvironment* environment) {
    if (!environment) return;
    DeleteSharedNameMapHook();
    CExpressionMap** maps[] = {&environment->m_pFormulaMap1, &environment->m_pFormulaMap2,
                               &environment->m_pFormulaMap3};
    for (CExpressionMap** map : maps) *map = DestroyMap(*map, TRUE);
    environment->m_sharedObjects.clear();
    environment->m_pFormulaImageList = nullptr;  // the window half's
}

extern "C" int OnFormulaLibraryEvent(void* formula, void*, void*, int event) {
    // Answered before GetSharedNameMap, which would make the map again if it had been deleted.
    if (event == kLibraryEventEnd) return 0;
    CExpressionMap* shared = GetSharedNameMap();
    switch (event) {
    case kLibraryEventAdded:
        if (CExpression* indicator = IndicatorOf(formula)) {
            indicator->AddFlags(kInSharedNameMap);
            const std::string key = LibraryKey(indicator);
            CObject* held = nullptr;
            // The first value under a key stays; a second formula of the same type and name is
            // flagged but not entered.
            if (!shared->Lookup(key.c_str(), held)) shared->SetAtOrdered(key.c_str(), static_cast<CObject*>(formula));
        }
        return 1;
    case kLibraryEventRemoved: {
        auto* value = dynamic_cast<CExpValue*>(static_cast<CObject*>(formula));
        CExpression* expression = value ? value->GetFormula() : nullptr;
        CObject* held = nullptr;
        // The look-up also fetches the value held under that key, because RemoveFormula is given
        // only name and type while the order is cleared by value.
        if (expression && shared->FindFormula(expression->GetName(), expression->GetKind(), held)) {
            expression->RemoveFlags(kInSharedNameMap);
            shared->RemoveFormula(expression->GetName(), expression->GetKind());
            shared->RemoveFromOrder(held);
        }
        return 1;
    }
    case kLibraryEventCleared:
        shared->RemoveAll();
        return 1;
    case kLibraryEventToBottomList: {
        const CExpression* indicator = IndicatorOf(formula);
        return indicator ? MoveToBottomList(indicator) : 0;
    }
    default:
        return 1;
    }
}

int LoadCompiledFormulaFile(CExpressionMap* library, const char* path) {
    if (!library || !path || !files::Exists(path)) return 0;
    // The file loads into a scratch map first, so the entries are compiled
    // and handed over only when the whole file read.
    static thread_local int s_entries = 0;
    // The callback is a lambda without captures, so the count goes through a static. One per
    // thread keeps loads on different threads apart, and the reset drops the count of an earlier
    // load.
    s_entries = 0;
    auto* scratch = new CExpressionMap;
    if (!SaveLoadFormulaLibrary(0, &scratch, nullptr, nullptr, nullptr, path, nullptr,
                                [](void*, CArchive*, int) { ++s_entries; })) {
        DestroyMap(scratch, TRUE);
        AppendRunLog(CString("编译公式文件已损坏,未装入: ") + path);
        return -1;
    }
    const int count = s_entries;
    // Keys come from the scratch map, so they are copied with their values before it is emptied.
    // RemoveAll lets go of the values without deleting them, so they outlive the map.
    std::vector<std::pair<CString, CObject*>> entries;
    for (int i = 0; i < scratch->GetOrderedCount(); ++i) {
        CObject* value = scratch->GetOrderedAt(i);
        entries.emplace_back(scratch->FindFormulaKeyByValue(value), value);
    }
    scratch->RemoveAll();
    delete scratch;
    for (auto& [key, value] : entries) {
        // The cast is unchecked and relies on the file's entries being CExpValue objects.
        // Compiling comes first, so the work is done by the time the library holds the entry.
        static_cast<CExpValue*>(value)->Compile();
        library->SetAtOrdered(key, value);  // replaces (and deletes) an entry of that key
    }
    return count;
}
