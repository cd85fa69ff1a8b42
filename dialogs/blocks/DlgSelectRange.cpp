/*
 * Lets the user tick market kinds and blocks in one list. Each row carries an entry's text and
 * kind, and the ticks are the working state: CheckedEntries reads them back both for the summary
 * line and for 确定. In kFavouriteMode the rows are blocks and 确定 rewrites the 常用板块 section of the
 * user block list; otherwise the ticks go to m_chosen and on to ExpandRangeToStockList. A message
 * about a changed tick refreshes the summary.
 */
#include "dialogs/blocks/DlgSelectRange.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "tasks/RangeExpansion.h"
#include "platform/IniFile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kFavouriteSection = "常用板块";
// The order here is the order in which the markets' kinds appear in the list.
constexpr MarketType kRangeMarkets[] = {0x1100, 0x1200, 0x4100, 0x4200, 0x4300, 0x4400, 0x4500};
constexpr int kAllBlocks = 243;

const ResourceRegistrar s_dlgSelectRangeTemplate([] {
    using D = CDlgSelectRange;
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "选择范围";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 283, 169};
    t.items = {
        DialogItem("Static", 0xFFFF, "查找：", kShown | SS_LEFT, {7, 4, 25, 8}),
        DialogItem("Edit", D::IDC_FIND, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {33, 1, 97, 13}),
        DialogItem("Edit", D::IDC_CHECKED, "", kShown | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, {138, 4, 139, 12}),
        DialogItem(WC_LISTVIEW, D::IDC_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                   {6, 17, 272, 125}),
        DialogItem("Static", 0xFFFF, "快键提示: Shift+A   清空选择", kShown | SS_LEFT, {9, 146, 130, 9}),
        DialogItem("Static", 0xFFFF, " Ctrl+A   选择所有", kShown | SS_LEFT, {49, 155, 79, 9}),
        DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {167, 147, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {225, 147, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// strnlen stops at the field's size, so a name that fills the field without a terminating zero is
// not read past its end.
CString KindName(const char* field, size_t size) {
    CString text(field, static_cast<int>(strnlen(field, size)));
    return text;
}

// Gives an empty list when there is no environment, so callers need no check of their own.
std::vector<CString> AllBlocks() {
    std::vector<CString> names;
    if (CEnvironment* environment = GetEnvironment()) environment->GetBlockNames(kAllBlocks, &names);
    return names;
}

}  // namespace

CDlgSelectRange::CDlgSelectRange(std::vector<RangeEntry> current, CWnd* parent)
    : AnswerableDialog(IDD, parent), m_current(std::move(current)) {}

// Collects the kinds market by market, then appends the blocks, marked kBlock. A market without
// info is skipped, and so is a kind with a blank name or no stocks. The name is trimmed only for
// the blank test; the entry keeps it as read.
std::vector<RangeEntry> CDlgSelectRange::Offered() {
    std::vector<RangeEntry> offered;
    for (MarketType market : kRangeMarkets) {
        const MarketInfo* info = GetMarketInfo(market);
        if (!info) continue;
        const MarketHead& head = info->Head();
        // The count comes from the market's head, so it is capped at kMaxKinds to keep the index
        // inside m_kinds.
        const int kinds = std::min<int>(head.m_nKindCount, MarketHead::kMaxKinds);
        for (int i = 0; i < kinds; ++i) {
            const MarketKindInfo& kind = head.m_kinds[i];
            CString name = KindName(kind.m_szName, sizeof kind.m_szName);
            CString blank = name;
            blank.Trim();
            if (blank.IsEmpty() || kind.m_nStockCount <= 0) continue;
            offered.push_back({name, static_cast<int32_t>(kind.m_wKindType)});
        }
    }
    for (const CString& name : AllBlocks()) offered.push_back({name, RangeEntry::kBlock});
    return offered;
}

BOOL CDlgSelectRange::OnInitDialog() {
    m_list.SubclassDlgItem(IDC_LIST, this);
    CNuvBaseDialog::OnInitDialog();
    m_list.SetImageStyle(18);
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, client.Width() - 20);
    // Without a parent the list stays empty, and OnOK then closes without storing anything.
    if (GetParent()) {
        if (m_nMode == kFavouriteMode) FillFavouriteBlocks();
        else FillMarketsAndBlocks();
    }
    // Must follow the fill, because the names are read back from the ticked rows.
    ShowCheckedNames();
    return TRUE;
}

void CDlgSelectRange::FillMarketsAndBlocks() {
    for (const RangeEntry& entry : Offered()) {
        // An entry starts ticked when a current one has the same kind and its text begins with the
        // offered name: a current "AB12" ticks "AB", but a current "A" does not.
        bool held = false;
        for (const RangeEntry& current : m_current)
            held = held || (current.m_nKind == entry.m_nKind &&
                            current.m_strText.Left(entry.m_strText.GetLength()) == entry.m_strText);
        const int row = m_list.InsertItem(m_list.GetItemCount(), entry.m_strText, held ? 1 : 0);
        // The step through uint32_t keeps a negative kind from being sign-extended in a 64-bit
        // item: -1 is stored as 0xFFFFFFFF, and CheckedEntries narrows it back to -1.
        m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<uint32_t>(entry.m_nKind)));
    }
}

void CDlgSelectRange::FillFavouriteBlocks() {
    std::vector<CString> favourites;
    if (CEnvironment* environment = GetEnvironment())
        environment->ReadProfileSection(kFavouriteSection, favourites, BlockListPath(kSystemBlockList),
                                        BlockListPath(kUserBlockList));
    // Names are compared trimmed and without regard to case, so " ab" in the section ticks the
    // block "AB". The row itself shows the untrimmed block name, which OnOK later writes.
    for (CString& favourite : favourites) favourite.Trim();
    for (const CString& name : AllBlocks()) {
        CString trimmed = name;
        trimmed.Trim();
        bool favourite = false;
        for (const CString& each : favourites) favourite = favourite || each.CompareNoCase(trimmed) == 0;
        const int row = m_list.InsertItem(m_list.GetItemCount(), name, favourite ? 1 : 0);
        m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<uint32_t>(RangeEntry::kBlock)));
    }
}

std::vector<RangeEntry> CDlgSelectRange::CheckedEntries() {
    std::vector<std::unique_ptr<CheckedListItem>> checked;
    m_list.GetCheckedItems(checked);
    std::vector<RangeEntry> entries;
    for (const auto& item : checked)
        entries.push_back({item->text, static_cast<int32_t>(static_cast<uint32_t>(item->data))});
    return entries;
}

void CDlgSelectRange::ShowCheckedNames() {
    CString names;
    for (const RangeEntry& entry : CheckedEntries()) names += entry.m_strText + ";";
    SetDlgItemText(IDC_CHECKED, names);
}

// Moves the selection to the first row that begins with the typed text. Empty text matches row 0;
// text without a match leaves the selection as it was.
void CDlgSelectRange::FindItem() {
    CString text;
    GetDlgItemText(IDC_FIND, text);
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (m_list.GetItemText(row, 0).Left(text.GetLength()) != text) continue;
        // The list accepts multiple selection, so the other rows must be cleared one by one.
        for (int other = 0; other < m_list.GetItemCount(); ++other)
            if (other != row) m_list.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(row, FALSE);
        m_list.SetSelectionMark(row);
        return;
    }
}

BOOL CDlgSelectRange::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_FIND && HIWORD(wParam) == EN_CHANGE) {
        FindItem();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

LRESULT CDlgSelectRange::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A check changed in the list.
    if (message == g_uMsgCompileDragData) {
        // With a zero lParam the message is still consumed, but the summary is not rebuilt.
        if (lParam) ShowCheckedNames();
        return 0;
    }
    return AnswerableDialog::WindowProc(message, wParam, lParam);
}

void CDlgSelectRange::OnOK() {
    // Read while the list window still exists; the modes below work from this copy.
    const std::vector<RangeEntry> checked = CheckedEntries();
    if (!GetParent()) {
        EndDialog(IDOK);
        return;
    }
    if (m_nMode == kFavouriteMode) {
        std::vector<std::string> lines;
        for (const RangeEntry& entry : checked) lines.push_back(entry.m_strText.str() + "=");
        // One replace of the list file: the section holds exactly the checked blocks.
        std::lock_guard lock(BlockFileMutex());
        ini::Update(BlockListPath(kUserBlockList).view(), [&](ini::IniDocument& doc) {
            // Dropping the section first covers the case of no ticks: the lambda then returns true
            // without writing lines, and no favourites remain.
            doc.DeleteSection(kFavouriteSection);
            return lines.empty() || doc.ReplaceSection(kFavouriteSection, lines);
        });
        NotifyBlockChange();
        EndDialog(IDOK);
        return;
    }
    // Only a range needs at least one tick; an empty favourites list is accepted above.
    if (checked.empty()) {
        ::MessageBox(GetSafeHwnd(), "对不起，您还没有选取分类，请重新选择！", "提示", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_chosen = checked;
    // Receives the address of m_chosen, so the ticks must be copied there first.
    ExpandRangeToStockList(&m_chosen, nullptr);
    EndDialog(IDOK);
}
