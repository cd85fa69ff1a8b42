/*
 * Passes requests to the plug-in's wizard and builds the ordered list of market kinds it searches.
 * Opening with text and reloading the list both fill an ExpressRequest and send it through
 * ShowKeyboardWizard. A reload reads the saved order, collects entries from the markets under a
 * read lock, merges the two and hands over records linked by 32-bit handles. Those handles refer
 * to the caller's locals, so they are released as soon as the call returns.
 */
#include "dialogs/KeyboardWizard.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/ErrorFilter.h"
#include "app/WindowStyleIni.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/PluginRecords.h"
#include "chart/framework/MarketKindFilter.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"

namespace {

constexpr WORD kExcludedTypes[] = {0x210C, 0x210B, 0x2302, 0x2303, 0x510B, 0x5903, 0x5207, 0x5403};
constexpr int kWizardOpenValue = 5;
constexpr int kWizardEntriesValue = 1280;

std::atomic<int> g_reloads{0};

bool IsExcludedType(WORD type) {
    for (WORD t : kExcludedTypes)
        if (t == type) return true;
    return false;
}

// The name field may fill its whole width without a terminating zero, so the search is bounded by
// size and the full width is used when no zero is found.
std::string KindNameText(const char* field, size_t size) {
    const void* zero = std::memchr(field, 0, size);
    return std::string(field, zero ? static_cast<const char*>(zero) - field : size);
}

// Copies the stocks in [first, first + count), cut to the market's own range: first 8 and count 5
// in a market of 10 stocks reads indexes 8 and 9. Null stocks are left out, so the entry can hold
// fewer than count records.
WizardKindEntry MakeEntry(const MarketInfo& market, WORD type, int first, int count) {
    WizardKindEntry entry;
    entry.type = type;
    const int total = market.GetStockCount();
    if (first < 0) first = 0;
    for (int i = first; i < first + count && i < total; ++i) {
        if (const StockInfo* stock = market.GetStock(i)) entry.stocks.push_back(stock->ToRecord());
    }
    return entry;
}

// Places an entry: in the ordered map at its position when that is still
// free, else in its reserved slot with its name written to the file.
void PlaceEntry(std::vector<WizardSlot>& list, WizardKindEntry entry, const std::string& name, bool writeEmpty,
                const char* file, const char* section, std::map<int, WizardKindEntry>& ordered,
                const WizardOrderMap& order) {
    // A slot is appended even when the entry ends up in ordered. That keeps slot numbers equal to
    // the order of discovery, and the empty slot marks a gap for MergeWizardEntries.
    const size_t slot = list.size();
    list.emplace_back();
    const std::string key = WizardOrderKey(entry.type);
    // When two entries have the same type, the first takes the position and the second falls
    // through to its slot.
    if (const auto it = order.find(key); it != order.end() && !ordered.count(it->second)) {
        ordered.emplace(it->second, std::move(entry));
        return;
    }
    list[slot] = std::move(entry);
    if (file && section && *section && (writeEmpty || !name.empty()))
        WritePrivateProfileString(section, key.c_str(), name.c_str(), file);
}

}  // namespace

void* ShowKeyboardWizard(int code, ExpressRequest* request) {
    // The page frame's start-up work loads the plug-in; nothing loads it here.
    if (!g_pCompDll || !g_pCompDll->m_pNuvOpenExpress) return nullptr;
    return g_pCompDll->OpenExpress(code, request);
}

namespace {

struct RememberedWizard {
    CWnd* window = nullptr;
    HWND handle = nullptr;  // the window's handle as it was remembered
};

RememberedWizard& Wizard() {
    static RememberedWizard wizard;
    return wizard;
}

}  // namespace

CWnd* KeyboardWizardWindow() {
    // The handle is checked, never the object: the object may be gone with
    // its window.
    RememberedWizard& wizard = Wizard();
    // Windows can give a destroyed window's handle value to a new window, so a live handle is not
    // enough: it must still map to the same object.
    if (wizard.window && (!::IsWindow(wizard.handle) || CWnd::FromHandlePermanent(wizard.handle) != wizard.window))
        wizard = RememberedWizard();
    return wizard.window;
}

void SetKeyboardWizardWindow(CWnd* window) {
    RememberedWizard& wizard = Wizard();
    wizard.window = window;
    wizard.handle = window ? window->GetSafeHwnd() : nullptr;
}

bool IsWizardExcludedKey(WPARAM key) {
    if ((key >= 33 && key <= 47) || (key >= 12 && key <= 20) || (key >= 112 && key <= 135)) return true;
    return key == 13 || key == 8 || key == 27 || key == 9 || key == 91 || key == 92;
}

CWnd* OpenKeyboardWizardWithText(CWnd* window, const char* text) {
    if (!window || !window->GetSafeHwnd() || !g_pCompDll || !g_pCompDll->m_pNuvOpenExpress) return nullptr;
    CRect rect;
    window->GetWindowRect(&rect);
    WizardWindowRecord where{};
    where.left = rect.left;
    where.top = rect.bottom;
    where.right = rect.right;
    where.bottom = rect.bottom;
    where.window = HandleFromHwnd(window->GetSafeHwnd());
    where.flags = 0x000C;
    CString typed(text ? text : "");
    // Both handles refer to locals of this function, so they must stay registered through the call
    // and be released before it returns.
    const uint32_t textHandle = handles::Register(&typed);
    const uint32_t whereHandle = handles::Register(&where);
    ExpressRequest request{};
    request.Init(kWizardOpen);
    request.input = textHandle;
    request.output = whereHandle;
    void* opened = ShowKeyboardWizard(kWizardOpenValue, &request);
    handles::Release(whereHandle);
    handles::Release(textHandle);
    // A null result is stored too, so a failed open forgets the previous window.
    SetKeyboardWizardWindow(static_cast<CWnd*>(opened));
    return KeyboardWizardWindow();
}

std::string WizardOrderKey(WORD type) {
    char key[16];
    // The cast through int16_t copies the top bit upwards: 0x210C gives "210C", while 0x8100 gives
    // "FFFF8100".
    std::snprintf(key, sizeof key, "%X", static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(type))));
    return key;
}

WizardOrderMap ReadKeyboardWizardOrder(const char* file, const char* section) {
    WizardOrderMap order;
    if (!file || !section || !*section) return order;
    int position = 0;
    for (const auto& [key, value] : GetProfileSectionPairs(section, file)) {
        // An empty value still uses up a position: with A=x, B= and C=y, A is 0 and C is 2. If a
        // key occurs twice, emplace keeps the first position.
        if (!value.IsEmpty()) order.emplace(std::string(key.GetString()), position);
        ++position;
    }
    return order;
}

void AddWizardMarketEntries(std::vector<WizardSlot>& list, MarketInfo& market, const char* file,
                            const char* section, std::map<int, WizardKindEntry>& ordered,
                            const WizardOrderMap& order, const std::map<WORD, int>& filter) {
    const MarketHead& head = market.Head();
    const int kinds = std::min<int>(head.m_nKindCount, MarketHead::kMaxKinds);
    for (int k = 1; k < kinds; ++k) {
        const MarketKindInfo& kind = head.m_kinds[k];
        const WORD type = kind.m_wKindType;
        if (kind.m_nStockCount <= 0 || IsMarketInRightsMap(type) || filter.count(type) ||
            IsErrorCodeFiltered(type, "") || IsExcludedType(type))
            continue;
        PlaceEntry(list, MakeEntry(market, type, kind.m_nFirstIndex, kind.m_nStockCount),
                   KindNameText(kind.m_szName, sizeof kind.m_szName), true, file, section, ordered, order);
    }
    if (kinds < 1) return;
    const MarketKindInfo& whole = head.m_kinds[0];
    // Kind 0 stands for the whole market and falls back to the market's type when it has none of
    // its own. Its stock count is not tested, so this entry may be empty.
    const WORD type = whole.m_wKindType ? whole.m_wKindType : market.GetType();
    if (IsMarketInRightsMap(type) || IsErrorCodeFiltered(type, "")) return;
    PlaceEntry(list, MakeEntry(market, type, 0, market.GetStockCount()),
               KindNameText(whole.m_szName, sizeof whole.m_szName), false, file, section, ordered, order);
}

std::vector<WizardKindEntry> MergeWizardEntries(std::vector<WizardSlot>& list,
                                                std::map<int, WizardKindEntry>& ordered) {
    std::vector<WizardKindEntry> result;
    // Example: A, B and C are found and the file puts C at 0. The slots are A, B and empty;
    // position 0 gives C, 1 gives B, 2 gives nothing, and the loop below adds the skipped A, so
    // the result is C, B, A.
    for (size_t j = 0; j < list.size(); ++j) {
        if (auto it = ordered.find(static_cast<int>(j)); it != ordered.end()) {
            result.push_back(std::move(it->second));
            ordered.erase(it);
        } else if (list[j]) {
            result.push_back(std::move(*list[j]));
            list[j].reset();
        }
    }
    for (WizardSlot& slot : list) {
        if (slot) result.push_back(std::move(*slot));
    }
    for (auto& [position, entry] : ordered) result.push_back(std::move(entry));
    list.clear();
    ordered.clear();
    return result;
}

int KeyboardWizardReloadCount() { return g_reloads.load(); }

int ReloadKeyboardWizardOrder() {
    ++g_reloads;
    if (!g_pCompDll || !g_pCompDll->m_pNuvOpenExpress) return 0;
    const CString file = GetDirectory(DIR_SETTING) + "KeyboardOrder.ini";
    const CString section = GetWindowStyleIni()->GetCurrentStyleName();
    FilterMarketKinds();  // the kinds the menu filter hides are no entries
    const WizardOrderMap order = ReadKeyboardWizardOrder(file.GetString(), section.GetString());
    std::vector<WizardSlot> list;
    std::map<int, WizardKindEntry> ordered;
    const std::map<WORD, int> filter;
    {
        // The entries hold their own StockInfoRecord objects, so merging and the plug-in call can
        // run after the lock is released.
        MarketReadLock lock;
        ForEachMarket([&](MarketType, MarketInfo& market) {
            AddWizardMarketEntries(list, market, file.GetString(), section.GetString(), ordered, order, filter);
        });
    }
    std::vector<WizardKindEntry> entries = MergeWizardEntries(list, ordered);

    std::vector<WizardEntry> records(entries.size());
    std::vector<uint32_t> handlesHeld;
    for (size_t i = 0; i < entries.size(); ++i) {
        // From here until the release, entries and records must not be resized or destroyed,
        // because the handles refer to their buffers. An entry without stocks gets 0 rather than a
        // handle.
        records[i].stocks = entries[i].stocks.empty() ? 0 : handles::Register(entries[i].stocks.data());
        records[i].stockCount = static_cast<int32_t>(entries[i].stocks.size());
        records[i].marketType = entries[i].type;
        // A copy: the record is packed, its field is not aligned for a reference.
        if (const uint32_t held = records[i].stocks) handlesHeld.push_back(held);
    }
    WizardEntryBlock block{};
    block.entries = records.empty() ? 0 : handles::Register(records.data());
    block.count = static_cast<int32_t>(records.size());
    const uint32_t blockHandle = handles::Register(&block);
    ExpressRequest request{};
    request.Init(kWizardEntries);
    request.output = blockHandle;
    ShowKeyboardWizard(kWizardEntriesValue, &request);
    handles::Release(blockHandle);
    if (block.entries) handles::Release(block.entries);
    for (uint32_t h : handlesHeld) handles::Release(h);
    return static_cast<int>(entries.size());
}
