/*
 * Lets the user pick and order the common indicators in two list boxes. FillLists loads the right
 * list from the shared name map and the left one from the formula library, with a '*' behind those
 * already flagged as common. The item data of a row points to a record naming its indicator, and
 * rows of the two lists are matched by that indicator. The methods that move and reorder entries
 * change only rows and records; OnOK carries the right list over to the formulas' flags, the
 * library events and the plug-in.
 */
#include "dialogs/settings/CommonTechSetDlg.h"

#include <algorithm>
#include <string>

#include "app/Environment.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibraryAccess.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
// LBS_HASSTRINGS makes the owner-drawn lists keep their texts, which GetText needs. There is no
// LBS_SORT, as the row order of the right list is what OnOK hands on.
constexpr DWORD kList =
    kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;

// The plug-in's code for a formula whose common flag changed, and the
// request that saves the library afterwards.
constexpr int kCommonChanged = 0x100C;
constexpr uint16_t kSaveCommonList = 0x2000;

ResourceRegistrar s_commonTechSetDlgTemplate([] {
    DialogTemplate t;
    t.id = CCommonTechSetDlg::IDD;
    t.caption = "定义常用指标";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 280, 180};
    t.items = {
        DialogItem("Static", 0xFFFF, "所有指标：", kShown | SS_LEFT, {8, 4, 100, 10}),
        DialogItem("ListBox", CCommonTechSetDlg::IDC_ALL, "", kList, {8, 16, 100, 156}),
        DialogItem("Button", CCommonTechSetDlg::IDC_ADD, "添加(&A) ->", kButton, {114, 30, 58, 14}),
        DialogItem("Button", CCommonTechSetDlg::IDC_ADD_ALL, "全部添加(&B)->", kButton & ~WS_VISIBLE, {114, 48, 58, 14}),
        DialogItem("Button", CCommonTechSetDlg::IDC_REMOVE, "<- 删除(&R)", kButton, {114, 52, 58, 14}),
        DialogItem("Button", CCommonTechSetDlg::IDC_REMOVE_ALL, "<- 全部删除(&S)", kButton, {114, 74, 58, 14}),
        DialogItem("Button", CCommonTechSetDlg::IDC_UP, "上移(&U)", kButton, {114, 112, 58, 14}),
        DialogItem("Button", CCommonTechSetDlg::IDC_DOWN, "下移(&D)", kButton, {114, 134, 58, 14}),
        DialogItem("Static", 0xFFFF, "所选择的指标：", kShown | SS_LEFT, {178, 4, 96, 10}),
        DialogItem("ListBox", CCommonTechSetDlg::IDC_CHOSEN, "", kList, {178, 16, 96, 156}),
        DialogItem("Button", IDOK, "确定", kButton & ~WS_VISIBLE, {0, 0, 10, 10}),
        DialogItem("Button", IDCANCEL, "取消", kButton & ~WS_VISIBLE, {0, 0, 10, 10}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Cuts at the first mark, so "MA*" gives "MA"; text without a mark comes back unchanged.
// AddFromAll needs this so that adding a marked entry again does not leave two marks.
CString Unmarked(const CString& text) {
    const int mark = text.Find(CCommonTechSetDlg::kCommonMark);
    return mark >= 0 ? text.Left(mark) : text;
}

bool PluginLoaded() { return g_pCompDll && g_pCompDll->IsLoaded(); }

// Tells the formula plug-in that the formula's common flag changed.
void AnnounceToPlugin(CExpression* formula) {
    if (PluginLoaded()) g_pCompDll->OnMessage(g_uMsgCompileDragData, kCommonChanged, formula);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCommonTechSetDlg, CVqPropertyPageBase)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_REMOVE_ALL, OnRemoveAll)
    ON_BN_CLICKED(IDC_ADD_ALL, OnAddAll)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
    ON_CONTROL(LBN_SELCHANGE, IDC_CHOSEN, OnChosenSelChange)
    ON_CONTROL(LBN_SELCHANGE, IDC_ALL, OnAllSelChange)
END_MESSAGE_MAP()

CCommonTechSetDlg::CCommonTechSetDlg(CWnd* parent) : CVqPropertyPageBase(IDD, parent) {}
CCommonTechSetDlg::~CCommonTechSetDlg() = default;

void CCommonTechSetDlg::DoDataExchange(CDataExchange* pDX) {
    CVqPropertyPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHOSEN, m_chosen);
    DDX_Control(pDX, IDC_ALL, m_all);
}

BOOL CCommonTechSetDlg::OnInitDialog() {
    CVqPropertyPageBase::OnInitDialog();
    m_chosen.SetMode(3);
    m_all.SetMode(3);
    FillLists();
    return TRUE;
}

CString CCommonTechSetDlg::DisplayText(const CExpValue* value) {
    const CExpression* formula = value ? value->GetFormula() : nullptr;
    if (!formula) return CString();
    const CString description = formula->GetDescribe();
    return description.IsEmpty() ? formula->GetName()
                                 : CString::Formatted("%s-%s", formula->GetName().GetString(), description.GetString());
}

// m_records owns the records until the page is destroyed, also after their rows are gone, so it
// does not mirror the lists. Each record is its own heap object, so the pointers in the item data
// stay valid when the vector grows.
ChosenIndicatorRecord* CCommonTechSetDlg::NewRecord(CExpValue* value, const CString& text) {
    m_records.push_back(std::make_unique<ChosenIndicatorRecord>(ChosenIndicatorRecord{value, text}));
    return m_records.back().get();
}

// Gives null for an index outside the list, so a GetCurSel result of -1 can be passed straight in,
// and for item data of -1, which a list box returns on error.
ChosenIndicatorRecord* CCommonTechSetDlg::RecordAt(CListBox& list, int index) const {
    if (index < 0 || index >= list.GetCount()) return nullptr;
    const DWORD_PTR data = list.GetItemData(index);
    return data == static_cast<DWORD_PTR>(-1) ? nullptr : reinterpret_cast<ChosenIndicatorRecord*>(data);
}

// Compares object addresses, so a match needs the shared name map and the library to hold the same
// CExpValue. Rows without a record are passed over.
int CCommonTechSetDlg::FindByValue(CListBox& list, const CExpValue* value) const {
    if (!value) return -1;
    for (int i = 0; i < list.GetCount(); ++i)
        if (const ChosenIndicatorRecord* record = RecordAt(list, i); record && record->value == value) return i;
    return -1;
}

// A list box has no call to change a row's text, so the row is deleted and inserted again at the
// same index. Its item data goes with the old row and is set anew. A selection on that row is lost
// too, which is why callers select again.
void CCommonTechSetDlg::SetEntry(CListBox& list, int index, const CString& text, ChosenIndicatorRecord* record) {
    list.DeleteString(static_cast<UINT>(index));
    const int at = list.InsertString(index, text);
    list.SetItemData(at, reinterpret_cast<DWORD_PTR>(record));
    if (record) record->text = text;
}

void CCommonTechSetDlg::FillLists() {
    m_chosen.ResetContent();
    m_all.ResetContent();
    CExpressionMap* common = GetSharedNameMap();
    for (int i = 0; common && i < common->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CExpValue*>(common->GetOrderedAt(i));
        if (!value || !value->GetFormula()) continue;
        const CString text = DisplayText(value);
        const int at = m_chosen.AddString(text);
        m_chosen.SetItemData(at, reinterpret_cast<DWORD_PTR>(NewRecord(value, text)));
    }
    if (m_chosen.GetCount() > 0) m_chosen.SetCurSel(0);

    std::vector<std::pair<std::string, CExpValue*>> indicators;
    CEnvironment* env = GetEnvironment();
    if (CExpressionMap* library = env ? env->m_pFormulaMap1 : nullptr) {
        library->ForEach([&](const CString&, CObject* object) {
            auto* value = dynamic_cast<CExpValue*>(object);
            const CExpression* formula = value ? value->GetFormula() : nullptr;
            if (!formula || !formula->IsKind(CExpression::kIndicator)) return;
            CString text = DisplayText(value);
            if (formula->TestFlags(kCommonFlag)) text += kCommonMark;
            indicators.emplace_back(text.str(), value);
        });
    }
    // Sorts by the bytes of the shown text, mark included. Marks set or removed later change a row
    // in place, and the list is not sorted again.
    std::sort(indicators.begin(), indicators.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [text, value] : indicators) {
        const int at = m_all.AddString(text.c_str());
        m_all.SetItemData(at, reinterpret_cast<DWORD_PTR>(NewRecord(value, text.c_str())));
    }
    UpdateButtons();
    OnAllSelChange();
}

// The list the entry comes from decides the direction. The text is not used, since the selected
// row is what moves.
void CCommonTechSetDlg::MoveEntry(CDragListBoxEx* list, const char*) {
    if (list == &m_all) AddFromAll();
    else if (list == &m_chosen) RemoveChosen();
}

void CCommonTechSetDlg::AddFromAll() {
    const int selected = m_all.GetCurSel();
    ChosenIndicatorRecord* record = RecordAt(m_all, selected);
    if (!record) return;
    CString text;
    m_all.GetText(selected, text);
    const CString plain = Unmarked(text);
    SetEntry(m_all, selected, plain + kCommonMark, record);
    // Going on to the next row lets repeated adds walk down the list; on the last row the
    // selection stays.
    m_all.SetCurSel(selected + 1 < m_all.GetCount() ? selected + 1 : selected);
    // An indicator already chosen is just selected, so it gets no second row. A new row gets its
    // own record, because SetEntry writes the row's text into the record and the two lists show
    // different texts.
    int chosen = FindByValue(m_chosen, record->value);
    if (chosen < 0) {
        chosen = m_chosen.AddString(plain);
        m_chosen.SetItemData(chosen, reinterpret_cast<DWORD_PTR>(NewRecord(record->value, plain)));
    }
    m_chosen.SetCurSel(chosen);
    UpdateButtons();
    OnAllSelChange();
}

void CCommonTechSetDlg::RemoveChosen() {
    const int selected = m_chosen.GetCurSel();
    ChosenIndicatorRecord* record = RecordAt(m_chosen, selected);
    if (selected < 0) return;
    CString text;
    m_chosen.GetText(selected, text);
    m_chosen.DeleteString(static_cast<UINT>(selected));
    // Selects the row that moved up into the gap, or else the new last row: removing index 2 of
    // three rows selects index 1.
    if (selected < m_chosen.GetCount()) m_chosen.SetCurSel(selected);
    else if (selected > 0) m_chosen.SetCurSel(selected - 1);
    // The entry of the same indicator loses its mark (found by the
    // indicator, not by text: "MA" must not touch "EMA").
    const int entry = record ? FindByValue(m_all, record->value) : -1;
    if (entry >= 0) {
        // Texts in the right list carry no mark, so writing this one takes the mark off. The left
        // row takes over the removed row's record, which m_records still owns.
        SetEntry(m_all, entry, text, record);
        m_all.SetCurSel(entry);
    }
    UpdateButtons();
    OnAllSelChange();
}

void CCommonTechSetDlg::OnAdd() { AddFromAll(); }
void CCommonTechSetDlg::OnRemove() { RemoveChosen(); }

void CCommonTechSetDlg::OnRemoveAll() {
    if (m_chosen.GetCount() == 0) return;
    for (int i = 0; i < m_chosen.GetCount(); ++i) {
        const ChosenIndicatorRecord* chosen = RecordAt(m_chosen, i);
        const int entry = chosen ? FindByValue(m_all, chosen->value) : -1;
        if (entry < 0) continue;
        CString text;
        m_chosen.GetText(i, text);
        // Replacing the selected row would lose the selection, so it is noted and put back. The
        // index still fits, because SetEntry keeps the number and order of rows.
        const int selected = m_all.GetCurSel();
        SetEntry(m_all, entry, text, RecordAt(m_all, entry));
        if (selected >= 0) m_all.SetCurSel(selected);
    }
    m_chosen.ResetContent();
    UpdateButtons();
    OnAllSelChange();
}

void CCommonTechSetDlg::OnAddAll() {
    const int count = m_all.GetCount();
    if (count == 0) return;
    const int before = m_all.GetCurSel();
    for (int i = 0; i < count; ++i) {
        // AddFromAll works on the selected row and moves the selection on, so each row is selected
        // here first. The count taken before the loop holds, as marking replaces a row in place.
        m_all.SetCurSel(i);
        AddFromAll();
    }
    m_all.SetCurSel(before >= 0 ? before : 0);
    OnAllSelChange();
}

// Both texts and records are read before the first SetEntry, which overwrites one of the rows. For
// rows A, B, C, Exchange(2, 1) gives A, C, B and selects index 1, so the selection follows the
// moved entry.
void CCommonTechSetDlg::Exchange(int from, int to) {
    CString fromText, toText;
    m_chosen.GetText(from, fromText);
    m_chosen.GetText(to, toText);
    ChosenIndicatorRecord* fromRecord = RecordAt(m_chosen, from);
    ChosenIndicatorRecord* toRecord = RecordAt(m_chosen, to);
    SetEntry(m_chosen, from, toText, toRecord);
    SetEntry(m_chosen, to, fromText, fromRecord);
    m_chosen.SetCurSel(to);
    UpdateButtons();
}

void CCommonTechSetDlg::OnUp() {
    const int selected = m_chosen.GetCurSel();
    if (selected <= 0) return;
    Exchange(selected, selected - 1);
}

void CCommonTechSetDlg::OnDown() {
    const int selected = m_chosen.GetCurSel();
    if (selected < 0 || selected + 1 >= m_chosen.GetCount()) return;
    Exchange(selected, selected + 1);
}

// Looks at the right list alone. The add button depends on the left list and is set in
// OnAllSelChange, so methods that change both lists call both. Before the list has a window it
// counts as empty with no selection.
void CCommonTechSetDlg::UpdateButtons() {
    m_chosenSelection = m_chosen.GetSafeHwnd() ? m_chosen.GetCurSel() : -1;
    const int count = m_chosen.GetSafeHwnd() ? m_chosen.GetCount() : 0;
    if (CWnd* down = GetDlgItem(IDC_DOWN)) down->EnableWindow(m_chosenSelection >= 0 && m_chosenSelection + 1 < count);
    if (CWnd* up = GetDlgItem(IDC_UP)) up->EnableWindow(m_chosenSelection > 0);
    if (CWnd* remove = GetDlgItem(IDC_REMOVE)) remove->EnableWindow(m_chosenSelection >= 0);
}

void CCommonTechSetDlg::OnChosenSelChange() { UpdateButtons(); }

void CCommonTechSetDlg::OnAllSelChange() {
    const int selected = m_all.GetSafeHwnd() ? m_all.GetCurSel() : -1;
    CString text;
    if (selected >= 0) m_all.GetText(selected, text);
    // A marked row is already on the right, so the button is off for it.
    if (CWnd* add = GetDlgItem(IDC_ADD)) add->EnableWindow(selected >= 0 && text.Find(kCommonMark) < 0);
}

void CCommonTechSetDlg::OnOK() {
    // The old list first: announcing a formula may take it off the list.
    std::vector<CExpValue*> before;
    CExpressionMap* common = GetSharedNameMap();
    for (int i = 0; common && i < common->GetOrderedCount(); ++i)
        if (auto* value = dynamic_cast<CExpValue*>(common->GetOrderedAt(i))) before.push_back(value);
    // Every indicator still flagged loses the flag, also one the list lost
    // track of, so that the flags end up on the chosen indicators alone.
    CEnvironment* env = GetEnvironment();
    if (CExpressionMap* library = env ? env->m_pFormulaMap1 : nullptr)
        library->ForEach([&](const CString&, CObject* object) {
            auto* value = dynamic_cast<CExpValue*>(object);
            const CExpression* formula = value ? value->GetFormula() : nullptr;
            if (formula && formula->TestFlags(kCommonFlag) && std::find(before.begin(), before.end(), value) == before.end())
                before.push_back(value);
        });
    for (CExpValue* value : before) {
        CExpression* formula = value->GetFormula();
        if (!formula || !formula->IsKind(CExpression::kIndicator)) continue;
        // The flag changes before the announcement, so the plug-in finds the new state in the
        // formula it is handed. Both walks that filled the old list are over by now.
        formula->RemoveFlags(kCommonFlag);
        AnnounceToPlugin(formula);
    }
    // This event goes out after the old flags are cleared and before the chosen entries are
    // announced. Those follow from the top row down, so the added events arrive in the order of
    // the list.
    OnFormulaLibraryEvent(nullptr, nullptr, nullptr, kLibraryEventCleared);
    for (int i = 0; i < m_chosen.GetCount(); ++i) {
        const ChosenIndicatorRecord* record = RecordAt(m_chosen, i);
        if (!record || !record->value) continue;
        if (CExpression* formula = record->value->GetFormula()) {
            formula->AddFlags(kCommonFlag);
            AnnounceToPlugin(formula);
        }
        OnFormulaLibraryEvent(record->value, nullptr, nullptr, kLibraryEventAdded);
    }
    // The save request comes last, when the flags are set and the events are sent. Without a
    // loaded plug-in only this request and the announcements are left out.
    if (PluginLoaded()) {
        ExpressRequest request;
        request.Init(kSaveCommonList);
        g_pCompDll->OpenExpress(0, &request);
    }
    CVqPropertyPageBase::OnOK();
}
