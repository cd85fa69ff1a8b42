/*
 * Moves a whole map of formulas to and from a file by way of a memory archive. Save serializes the
 * entries in a repeatable order and writes the finished bytes in one step. Load works in two
 * stages: Parse fills a list that owns its values, then a loop hands them to the map one by one.
 * Load inserts in file order with SetAtOrdered, and Save follows the map's order array.
 */
#include "formula/SaveLoadFormulaLibrary.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/DirectoryTable.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {

// The smallest entry: an empty key (one length byte) and a record tag.
constexpr ULONGLONG kMinEntryBytes = 2;

CString FilePath(const char* path) {
    return path ? CString(path) : GetDirectory(DIR_SETTING) + "CompileFile.exp";
}

// The map's entries: those put in with an order first, in that order, then
// any others by key, so the same map always gives the same bytes.
std::vector<std::pair<CString, CObject*>> EntriesInOrder(const CExpressionMap& map) {
    // Position of each object in the order array; emplace keeps the first position if a pointer
    // occurs twice.
    std::unordered_map<const CObject*, int> rank;
    if (const auto* order = map.GetOrderArray()) {
        for (size_t i = 0; i < order->size(); ++i) rank.emplace((*order)[i], static_cast<int>(i));
    }
    std::vector<std::tuple<int, CString, CObject*>> entries;
    map.ForEach([&](const CString& key, CObject* value) {
        const auto found = rank.find(value);
        entries.emplace_back(found == rank.end() ? INT_MAX : found->second, key, value);
    });
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
        return std::get<1>(a).view() < std::get<1>(b).view();
    });
    std::vector<std::pair<CString, CObject*>> result;
    result.reserve(entries.size());
    for (auto& [r, key, value] : entries) result.emplace_back(key, value);
    return result;
}

int Save(CExpressionMap& map, const CString& path, FormulaEntryCallback entry) {
    // Returns before the file is touched, so an empty map does not overwrite an existing library.
    if (map.IsEmpty()) return 0;
    CMemFile memory;
    CArchive ar(&memory, CArchive::store);
    try {
        // The count is the map's size; an entry without value is skipped
        // without lowering it, as readers of older files expect.
        ar << static_cast<LONG>(map.GetCount());
        for (auto& [key, object] : EntriesInOrder(map)) {
            auto* value = dynamic_cast<CExpValue*>(object);
            if (!value) continue;
            ar << key;
            value->Serialize(ar);
            if (entry) entry(value, &ar, 45);
        }
    } catch (const CArchiveException&) {
        // The archive writes to memory only, so nothing has reached the disk at this point.
        return 0;
    }
    return atomicfile::WriteFile(path.view(), memory.bytes()) ? 1 : 0;
}

struct LoadedEntry {
    CString key;
    std::unique_ptr<CExpValue> value;
};

bool Parse(CArchive& ar, std::vector<LoadedEntry>& entries) {
    try {
        LONG count = 0;
        ar >> count;
        // An entry needs at least two bytes, so 9 remaining bytes allow at most 4 entries. A
        // negative or larger count is refused before reserve sees it.
        if (count < 0 || static_cast<ULONGLONG>(count) > ar.BytesLeft() / kMinEntryBytes) return false;
        entries.reserve(static_cast<size_t>(count));
        for (LONG i = 0; i < count; ++i) {
            LoadedEntry loaded;
            ar >> loaded.key;
            loaded.value = std::make_unique<CExpValue>();
            loaded.value->Serialize(ar);
            // A formula whose record carries no name takes its map key as the name.
            if (CExpression* formula = loaded.value->GetFormula(); formula && formula->GetName().IsEmpty()) {
                formula->SetName(loaded.key);
            }
            entries.push_back(std::move(loaded));
        }
    } catch (const CArchiveException&) {
        // The entries parsed so far are freed with the caller's list.
        return false;
    }
    return true;
}

int Load(CExpressionMap& map, const CString& path, FormulaNameCallback names, FormulaLoadedCallback loaded,
         FormulaEntryCallback entry) {
    std::string bytes;
    if (!files::ReadAll(path.view(), bytes)) return 0;
    CMemFile memory(std::move(bytes));
    CArchive ar(&memory, CArchive::load);
    std::vector<LoadedEntry> entries;
    if (!Parse(ar, entries)) return 0;
    for (LoadedEntry& item : entries) {
        if (names) names(item.key);
        CObject* old = nullptr;
        // The old value leaves both the lookup and the order array before it is deleted, or the
        // array would keep a dangling pointer. A key that occurs twice in the file also comes
        // through here, so its last entry wins.
        if (map.Lookup(item.key, old)) {
            map.RemoveKey(item.key);
            map.RemoveFromOrder(old);
            delete old;
        }
        // Ownership passes from the list to the map, and the callbacks below receive a value the
        // map already holds.
        CExpValue* held = item.value.release();
        map.SetAtOrdered(item.key, held);
        if (loaded && held->GetFormula() && (held->GetFormula()->GetFlags() & 1)) loaded(held, nullptr, nullptr, 43);
        if (entry) entry(held, &ar, 43);
    }
    return 1;
}

}  // namespace

int SaveLoadFormulaLibrary(int save, CExpressionMap** mapVariable, void*, void*, FormulaNameCallback names,
                           const char* path, FormulaLoadedCallback loaded, FormulaEntryCallback entry) {
    if (!mapVariable || !*mapVariable) return 0;
    const CString file = FilePath(path);
    return save ? Save(**mapVariable, file, entry) : Load(**mapVariable, file, names, loaded, entry);
}
