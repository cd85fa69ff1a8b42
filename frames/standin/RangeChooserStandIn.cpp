/*
 * Offers market kinds and block names in one list and returns the selected ones in m_chosen.
 * OnInitDialog and OnOK both call Offered and tie row n to its entry n, so the rows must keep the
 * order Offered gives. The current range only sets the starting selection.
 */
#include "frames/standin/RangeChooserStandIn.h"

#include "app/Environment.h"
#include "data/MarketRegistry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_template([] {
    DialogTemplate t;
    t.id = CDlgSelectRange::IDD;
    t.caption = "选择范围";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 160, 170};
    t.items = {
        DialogItem(WC_LISTVIEW, CDlgSelectRange::IDC_RANGE, "",
                   WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                   {7, 7, 146, 136}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {46, 150, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {103, 150, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Both fields are compared, since a block may bear the same text as a market kind.
bool SameEntry(const RangeEntry& a, const RangeEntry& b) { return a.m_nKind == b.m_nKind && a.m_strText == b.m_strText; }

}  // namespace

CDlgSelectRange::CDlgSelectRange(std::vector<RangeEntry> current, CWnd* parent)
    : AnswerableDialog(IDD, parent), m_current(std::move(current)) {}

std::vector<RangeEntry> CDlgSelectRange::Offered() {
    std::vector<RangeEntry> offered;
    for (MarketType market : {MarketType(0x1100), MarketType(0x1200)}) {
        const MarketInfo* info = GetMarketInfo(market);
        // Kinds 1 to 15 fill the low four bits of the market, so kind 3 of 0x1100 asks for 0x1103;
        // a market without info adds nothing.
        for (int kind = 1; info && kind < 16; ++kind) {
            const MarketKindInfo* each = GetKindInfo(static_cast<MarketType>(market | kind));
            // An entry counts only when its own type is the one asked for: an answer typed 0x1101
            // to a query for 0x1105 is dropped, as is one with an empty name.
            if (!each || each->m_wKindType != (market | kind) || !each->m_szName[0]) continue;
            // strnlen stops at the end of the array, so a name that fills it without a closing
            // zero is still read within bounds.
            offered.push_back({CString(each->m_szName, static_cast<int>(strnlen(each->m_szName, sizeof each->m_szName))),
                               static_cast<int32_t>(market | kind)});
        }
    }
    std::vector<CString> blocks;
    if (CEnvironment* environment = GetEnvironment()) environment->GetBlockNames(241, &blocks);
    for (const CString& name : blocks) offered.push_back({name, RangeEntry::kBlock});
    return offered;
}

BOOL CDlgSelectRange::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_RANGE));
    if (!list) return TRUE;
    list->InsertColumn(0, "范围", LVCFMT_LEFT, 200);
    int row = 0;
    for (const RangeEntry& entry : Offered()) {
        list->InsertItem(row, entry.m_strText);
        // A held entry that is no longer offered matches no row, so it is absent from m_chosen
        // after OK.
        for (const RangeEntry& held : m_current)
            if (SameEntry(held, entry)) list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        ++row;
    }
    return TRUE;
}

void CDlgSelectRange::OnOK() {
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_RANGE));
    const std::vector<RangeEntry> offered = Offered();
    // Emptied first so that a second OK does not add to an earlier choice; without the list
    // control it stays empty.
    m_chosen.clear();
    for (int row = 0; list && row < static_cast<int>(offered.size()); ++row)
        if (list->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) m_chosen.push_back(offered[static_cast<size_t>(row)]);
    CNuvBaseDialog::OnOK();
}
