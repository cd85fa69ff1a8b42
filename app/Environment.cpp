/*
 * Runs the program's shared environment: builds the colour, font and option items from the static
 * tables, answers lookups on them, and keeps the option mask and font zoom. The constructor reads
 * only the start time and the stored zoom; InitForStartUp then builds the items, applies the
 * colour scheme on top and sets the ex-rights bits last. The lists hold plain pointers to items
 * owned by the slot arrays and the indicator lines, so those must outlive any use of the lists.
 * Formula lookups are passed on to the installed library hooks and come back empty or null without
 * them.
 */
#include "app/Environment.h"

#include <cmath>
#include <cstring>

#include "app/ColorFontScheme.h"
#include "app/DataTipStyle.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "app/FormulaLibraryHooks.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/SysColors.h"

namespace {

// Process-wide and separate from the mask an environment holds: bits added here reach that mask
// when InitColorsAndFonts copies the default over.
ULONGLONG g_defaultOptionMask = 0;

// The zoom commands keep the zoom within 0.8..1.2 (steps of 0.1 from 1.0).
// The store may hold anything, so a step is taken only when it lands inside
// that range: from a stored 2.5 neither direction moves, from a stored 1.25
// the step down does. The slack absorbs the float rounding of repeated steps
// (0.8 is reached as 0.79999995).
bool IsZoomStepAllowed(double candidate) { return candidate >= 0.8 - 1e-3 && candidate <= 1.2 + 1e-3; }

// The zoom after `steps` steps, as the zoom commands compute it: the step
// rounded to a float, the sum in double precision.
double ZoomCandidate(float zoom, int steps) {
    // From 1.0 with 2 steps the delta is 0.2f, about 0.200000003, so the sum lands just above 1.2
    // and passes only through the slack in IsZoomStepAllowed.
    const float delta = static_cast<float>(steps * 0.1);
    return static_cast<double>(zoom) + static_cast<double>(delta);
}

}  // namespace

ULONGLONG GetDefaultOptionMask() { return g_defaultOptionMask; }
void OrDefaultOptionMask(ULONGLONG bits) { g_defaultOptionMask |= bits; }

CString GetEmptyValueText() { return CString(" \xA3\xAD"); }

// Built on the first call and destroyed at program exit, which is when the destructor writes the
// font zoom back.
CEnvironment* GetEnvironment() {
    static CEnvironment environment;
    return &environment;
}

CEnvironment::CEnvironment() {
    m_startTime = static_cast<int32_t>(std::time(nullptr));
    ReadFontZoom();
}

// The data tip follows the tip colours by reference: it must stop before they go.
static void ReleaseTipColors(const CEnvironment& env) {
    // These are the four colours HandTipStyleToDataTip passes on. The lookup goes through the
    // colour list, so this must run before that list is cleared.
    for (SHORT id : {121, 122, 123, 124})
        if (CLineAttr* item = env.FindColorItem(id)) ReleaseDataTipColor(&item->color);
}

// Order matters: the tip colours are released while their items can still be found, and plain
// pointers are dropped before their owners, so the colour list goes before the indicator lines and
// byKey before the option items.
CEnvironment::~CEnvironment() {
    ReleaseTipColors(*this);
    DeleteSharedNameMap();
    m_reportTipBack = m_reportTipFore = nullptr;
    m_reportTipFont = nullptr;
    m_colorList.defaults.clear();
    m_fontList.defaults.clear();
    m_optionList.defaults.clear();
    m_colorList.items.clear();
    m_indicatorLines.clear();
    m_optionList.byKey.clear();
    m_optionList.items.clear();
    m_cursors.fill(nullptr);
    SaveFontZoom();
}

void CEnvironment::Serialize(CArchive&) {}

// ---- Formula library --------------------------------------------------------

CExpValue* CEnvironment::FindFormulaValue(const char* name, int type) const {
    // A null name is looked up as an empty one. The name is upper-cased here, so callers may pass
    // any case.
    const FormulaLibraryHooks* hooks = GetFormulaLibraryHooks();
    if (!hooks || !hooks->findValue || !m_pFormulaMap1) return nullptr;
    CString upper(name ? name : "");
    upper.MakeUpper();
    return hooks->findValue(m_pFormulaMap1, upper, type);
}

CExpression* CEnvironment::FindFormulaExpression(const char* name, int type) const {
    CExpValue* value = FindFormulaValue(name, type);
    const FormulaLibraryHooks* hooks = GetFormulaLibraryHooks();
    return value && hooks->expressionOf ? hooks->expressionOf(value) : nullptr;
}

// The result is written into the caller's string and the same string is returned; without a hook
// it is emptied, so no earlier text survives.
CString& CEnvironment::GetSharedFormulaNameAt(CString& name, int index) const {
    const FormulaLibraryHooks* hooks = GetFormulaLibraryHooks();
    name = hooks && hooks->sharedNameAt ? hooks->sharedNameAt(index) : CString();
    return name;
}

CString& CEnvironment::GetAdjacentSharedFormulaName(CString& name, const char* current, BOOL next) const {
    const FormulaLibraryHooks* hooks = GetFormulaLibraryHooks();
    name = hooks && hooks->adjacentSharedName ? hooks->adjacentSharedName(current ? current : "", next) : CString();
    return name;
}

// The index is the zero-based creation position, not the 1..23 number in the item table. The
// negative test comes first because the cast would turn -1 into a huge position.
CLineAttr* CEnvironment::GetLineColorItem(SHORT index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_indicatorLines.size()) return nullptr;
    return m_indicatorLines[static_cast<size_t>(index)].get();
}

// ---- Start-up -------------------------------------------------------------

int CEnvironment::InitForStartUp() {
    // The items must exist before the scheme is applied to them, and the ex-rights bits come after
    // because InitColorsAndFonts replaces the mask.
    InitColorsAndFonts();
    LoadWindowStyle();
    ApplyColorFontSchemeTo(*this, "", "", 3);
    const int stored =
        static_cast<int>(GetPrivateProfileInt("system", "除权设置", 0, GetMainProfilePath()));
    // Any other stored number, 5 for instance, counts as 0, and the caller gets this cleaned value
    // back.
    const int mode = (stored == -1 || stored == 1) ? stored : 0;
    ApplyExRightsMode(mode);
    return mode;
}

// Each branch settles both bits, whatever they were before: -1 gives automatic without backward, 1
// gives both, anything else neither.
void CEnvironment::ApplyExRightsMode(int mode) {
    if (mode == -1) {
        SetOptionMask(kOptionAutoExRights, 0);
        ClearOptionMask(kOptionBackwardExRights, 0);
    } else if (mode == 1) {
        SetOptionMask(kOptionAutoExRights | kOptionBackwardExRights, 0);
    } else {
        ClearOptionMask(kOptionAutoExRights | kOptionBackwardExRights, 0);
    }
}

BOOL CEnvironment::InitColorsAndFonts() {
    if (m_itemsBuilt) return TRUE;
    // Set before the work starts, so a nested or later call returns at once and no item is listed
    // twice.
    m_itemsBuilt = true;
    EnsureSharedNameMap();
    MergeBlockDefFiles();
    InitColorItems();
    InitFontItems();
    InitOptionItems();
    m_barClampCount = 3;
    OrDefaultOptionMask(kDefaultOptionMaskLow);
    ReplaceOptionMask(GetDefaultOptionMask());
    // Both tip steps look items up by id and so need the colour and font lists filled above.
    SetReportTipStyle();
    HandTipStyleToDataTip();
    return TRUE;
}

void CEnvironment::InitColorItems() {
    for (const ColorItemDef& def : ColorItemDefs()) {
        // System colours are read once, here.
        const COLORREF color = def.sysColor >= 0 ? GetSysColor(def.sysColor) : def.color;
        ColorItemList* list = def.listed ? &m_colorList : nullptr;
        if (def.indicator > 0) {
            // Each line has its own heap object, so the pointer Set puts in the list stays valid
            // when m_indicatorLines grows.
            auto line = std::make_unique<CLineAttr>();
            line->Set(def.id, color, def.name, list, def.style, def.width);
            m_indicatorLines.push_back(std::move(line));
        } else {
            // Indicator rows carry slot -1 and must not get here, where the slot is used directly
            // as an array index.
            m_colorSlots[static_cast<size_t>(def.slot)].Set(def.id, color, def.name, list, def.style, def.width);
        }
    }
}

void CEnvironment::InitFontItems() {
    for (const FontItemDef& def : FontItemDefs()) {
        m_fontSlots[static_cast<size_t>(def.slot)].Set(def.id, MakeItemFont(def.face, def.size, def.bold), def.name,
                                                       def.listed ? &m_fontList : nullptr);
    }
}

void CEnvironment::InitOptionItems() {
    for (const OptionItemDef& def : OptionItemDefs()) AddOptionItem(def);
}

void CEnvironment::AddOptionItem(const OptionItemDef& def) {
    // The default copy and the byKey pointer are both taken before the move, which leaves item
    // null; the object itself stays at the same address.
    auto item = std::make_unique<EnvOptionItem>(def.id, def.name, def.key, def.kind, def.value);
    m_optionList.defaults.push_back(std::make_unique<EnvOptionItem>(*item));
    m_optionList.byKey.emplace(item->key, item.get());  // the first item under a key keeps it
    m_optionList.items.push_back(std::move(item));
}

void CEnvironment::SetReportTipStyle() {
    m_reportTipBack = FindColorItem(139);  // 报表动态提示背景颜色
    m_reportTipFore = FindColorItem(140);  // 报表动态提示前景颜色
    m_reportTipFont = FindFontItem(2018);  // 报表动态提示文本
}

void CEnvironment::HandTipStyleToDataTip() {
    CEnvValueItem* textFont = FindFontItem(2022);   // TIP提示文本字体
    CEnvValueItem* titleFont = FindFontItem(2021);  // TIP提示标题字体
    CLineAttr* textBack = FindColorItem(123);       // tip提示文本背景
    CLineAttr* textFore = FindColorItem(124);       // tip提示文本前景
    CLineAttr* titleBack = FindColorItem(121);      // tip提示标题背景
    CLineAttr* titleFore = FindColorItem(122);      // tip提示标题前景
    // All or nothing: one missing item leaves the data tip as it was. Only the items are checked,
    // so a font passed on may be null.
    if (!textFont || !titleFont || !textBack || !textFore || !titleBack || !titleFore) return;
    UpdateDataTip(textFont->font.get(), titleFont->font.get(), textBack->color, textFore->color, titleBack->color,
                  titleFore->color);
}

// ---- Lookups ----------------------------------------------------------------

CLineAttr* CEnvironment::FindColorItem(SHORT id) const {
    // Id 123 first tries position 123 and falls back to a scan from the front. Unlisted items are
    // not found here, only through GetColorSlot.
    const auto& list = m_colorList.items;
    // The list is nearly in id order; try the id as a position first.
    if (id >= 0 && static_cast<size_t>(id) < list.size()) {
        CLineAttr* probe = list[static_cast<size_t>(id)];
        if (probe && probe->id == id) return probe;
    }
    for (CLineAttr* item : list)
        if (item && item->id == id) return item;
    return nullptr;
}

CEnvValueItem* CEnvironment::FindFontItem(SHORT id) const {
    for (CEnvValueItem* item : m_fontList.items)
        if (item && item->id == id) return item;
    return nullptr;
}

EnvOptionItem* CEnvironment::FindOptionItem(SHORT id) const {
    for (const auto& item : m_optionList.items)
        if (item->id == id) return item.get();
    return nullptr;
}

// Bit items and value items share this one map, so a mask bit equal to a control id finds
// whichever was entered first.
EnvOptionItem* CEnvironment::FindOptionByKey(DWORD key) const {
    auto it = m_optionList.byKey.find(key);
    return it == m_optionList.byKey.end() ? nullptr : it->second;
}

// A result of 0 can mean an unknown key as well as a value of 0.
int CEnvironment::GetOptionIntByKey(DWORD key) const {
    const EnvOptionItem* item = FindOptionByKey(key);
    return item ? ParseClampedInt(item->value) : 0;
}

CLineAttr* CEnvironment::GetColorSlot(int slot) {
    return (slot >= 0 && slot < kColorSlotCount) ? &m_colorSlots[static_cast<size_t>(slot)] : nullptr;
}

CEnvValueItem* CEnvironment::GetFontSlot(int slot) {
    return (slot >= 0 && slot < kFontSlotCount) ? &m_fontSlots[static_cast<size_t>(slot)] : nullptr;
}

// ---- Cursors ----------------------------------------------------------------

UINT CEnvironment::GetCursorResourceId(int n) {
    // Numbers count from 1. The gaps 4, 6, 7 and 12 give 0, as does anything outside 1..17.
    switch (n) {
        case 1: return 32512;  // the system arrow (IDC_ARROW)
        case 2: return 28559;
        case 3: return 28558;
        case 5: return 28541;
        case 8: return 28542;
        case 9: return 28543;
        case 10: return 28544;
        case 11: return 28545;
        case 13:
        case 14: return 28546;  // the same cursor loaded twice
        case 15: return 28547;
        case 16: return 28548;
        case 17: return 28562;  // not among the program's own cursors
        default: return 0;
    }
}

void* CEnvironment::GetCursorHandle(int n) const {
    return (n >= 1 && n <= kCursorCount) ? m_cursors[static_cast<size_t>(n - 1)] : nullptr;
}

void CEnvironment::SetCursorHandle(int n, void* handle) {
    if (n >= 1 && n <= kCursorCount) m_cursors[static_cast<size_t>(n - 1)] = handle;
}

// ---- Font zoom --------------------------------------------------------------

void CEnvironment::ReadFontZoom() {
    // Set first, so every early return below leaves a usable zoom.
    m_fontZoom = 1.0f;
    const auto stored = registry::GetBinary(registry::Root::CurrentUser, kFontSettingsKey, kFontZoomValue);
    if (!stored) return;
    // Marks that a value exists even if it proves unusable, so SaveFontZoom will overwrite a
    // malformed one with the zoom in use.
    m_fontZoomStored = true;
    // Anything but a 4-byte float that can scale a font reads as no zoom.
    if (stored->size() != sizeof(float)) return;
    float zoom = 0.0f;
    std::memcpy(&zoom, stored->data(), sizeof zoom);
    // NaN needs the isfinite test, since it would pass the comparison with 0.
    if (!std::isfinite(zoom) || zoom <= 0.0f) return;
    m_fontZoom = zoom;
}

// Zero steps resets to 1.0 from any zoom. A step too far is refused whole, not cut to the limit: 3
// steps from 1.0 would give 1.3, so the zoom stays 1.0 and the result is FALSE.
BOOL CEnvironment::ChangeFontZoom(int steps) {
    const float old = m_fontZoom;
    if (steps == 0) {
        m_fontZoom = 1.0f;
    } else {
        const double candidate = ZoomCandidate(m_fontZoom, steps);
        if (IsZoomStepAllowed(candidate)) m_fontZoom = static_cast<float>(candidate);
    }
    if (m_fontZoom == old) return FALSE;
    m_fontZoomChanged = true;
    return TRUE;
}

// Any nonzero direction asks about one step up, 0 about one step down, by the same test
// ChangeFontZoom uses. A stored 2.5 is at the limit both ways.
BOOL CEnvironment::IsFontZoomAtLimit(int direction) const {
    return IsZoomStepAllowed(ZoomCandidate(m_fontZoom, direction != 0 ? 1 : -1)) ? FALSE : TRUE;
}

void CEnvironment::SaveFontZoom() {
    // The first call settles the matter, even when it writes nothing; zoom changes after it are
    // not stored.
    if (m_fontZoomSaved) return;
    m_fontZoomSaved = true;
    // The key is not made for a zoom nobody set: write only over a stored
    // zoom or after the user changed it.
    if (!m_fontZoomStored && !m_fontZoomChanged) return;
    registry::SetBinary(registry::Root::CurrentUser, kFontSettingsKey, kFontZoomValue, &m_fontZoom,
                        sizeof m_fontZoom);
}

// ---- Option mask ------------------------------------------------------------

namespace {
// The high word is widened before the shift, as shifting a 32-bit value by 32 is undefined. Low 2
// with high 1 gives 0x100000002.
ULONGLONG MaskOf(DWORD low, DWORD high) { return (static_cast<ULONGLONG>(high) << 32) | low; }
}  // namespace

void CEnvironment::SetOptionMask(DWORD low, DWORD high) { m_optionMask |= MaskOf(low, high); }

void CEnvironment::ClearOptionMask(DWORD low, DWORD high) { m_optionMask &= ~MaskOf(low, high); }

BOOL CEnvironment::GetStockParameters(const char*, const char*, std::vector<int32_t>&, int) const { return FALSE; }

BOOL CEnvironment::TestOptionMask(DWORD low, DWORD high) const {
    const ULONGLONG bits = MaskOf(low, high);
    // Every requested bit must be set: with mask 0x0A, asking for 0x0A is TRUE and for 0x0B FALSE.
    // An empty request would match any mask, so it is ruled out first.
    return bits != 0 && (m_optionMask & bits) == bits;
}
