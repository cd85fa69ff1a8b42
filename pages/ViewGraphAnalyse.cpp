/*
 * Shows a stock's K-line and carries the indicators over from one stock to the next. ShowPage
 * collects their names before the base class shows the new stock, then rebuilds the figures from
 * them. If there was no K-line region before, ApplyFinanceFormula supplies the formula instead,
 * from a static string that all instances share.
 */
#include "pages/ViewGraphAnalyse.h"

#include "app/FavoriteStore.h"
#include "app/MainProfile.h"
#include "app/SystemUtils.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CVqDataSource.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/Profile.h"

IMPLEMENT_DYNCREATE(CViewGraphAnalyse, CViewCutPage)

namespace {

constexpr LONG kIndexKLine = 36, kStockKLine = 105;

// "A,B;C;" (the figures' indicator names by group) as groups.
std::vector<NamedStringList> GroupsOfNames(const CString& text) {
    std::vector<NamedStringList> groups;
    std::vector<CString> parts;
    SplitText(text.GetString(), ";", parts);
    for (const CString& part : parts) {
        std::vector<CString> names;
        SplitText(part.GetString(), ",", names);
        // "A,B;C;" gives group A with the item B and group C without items; an empty part, as
        // after the last semicolon, is skipped.
        if (names.empty() || names[0].IsEmpty()) continue;
        NamedStringList group;
        group.name = names[0];
        group.items.assign(names.begin() + 1, names.end());
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace

CString& CViewGraphAnalyse::LastFinanceFormula() {
    static CString name;
    return name;
}

int CViewGraphAnalyse::ShowPage(const CStockParam& request, BOOL, BOOL, int, BOOL) {
    CStockParam& own = GetPageRequest();
    own.m_code = request.m_code;
    own.m_lId = IsIndexMarket(own.m_code.m_wMarket) ? kIndexKLine : kStockKLine;
    // Keeps the second and fourth bytes and sets the other two: 0x12345678 becomes 0x12015606.
    own.m_lKind = static_cast<LONG>((static_cast<DWORD>(own.m_lKind) & 0xFF00FF00u) | 0x00010006u);
    // The indicators shown now stay after the stock changes.
    CString shown;
    auto* before = dynamic_cast<CCutTechAnalysis*>(GetKLineCut(kPageKLine));
    if (!before) before = dynamic_cast<CCutTechAnalysis*>(GetKLineCut(kPageIndexKLine));
    if (before) before->GetIndicatorNames(shown);
    // own refers to the stored request, so the base call gets a copy that cannot change under it.
    const CStockParam description = own;
    const int result = CViewCutPage::ShowPage(description, TRUE, TRUE, 0, FALSE);
    auto* kline = dynamic_cast<CCutTechAnalysis*>(m_pCurrentCut);
    // From here on the old region pointer only tells whether there was one; it is not followed
    // after the base call.
    if (kline && !before) ApplyFinanceFormula();
    if (kline && !shown.IsEmpty()) {
        std::vector<NamedStringList> groups = GroupsOfNames(shown);
        if (!groups.empty()) kline->BuildFiguresFromGroups(0, &groups);
    }
    LayoutCurrentCut(0);
    if (CPageHostFrame* frame = GetChildFrame()) frame->ActivatePage(this);
    return result & ~0xFFFF;
}

void CViewGraphAnalyse::ApplyFinanceFormula() {
    CString& last = LastFinanceFormula();
    // Read while the string is empty, so an empty profile value is looked up again next time.
    if (last.IsEmpty()) last = GetPrivateProfileCString("UserData", "LastFinFormula", "", GetMainProfilePath().GetString());
    // Set before the early return, so the list has its one name even when that is empty.
    m_formulaNames.assign(1, last);
    auto* kline = dynamic_cast<CCutTechAnalysis*>(m_pCurrentCut);
    if (!kline || last.IsEmpty()) return;
    std::vector<NamedStringList> groups(1);
    groups[0].name = last;
    kline->BuildFiguresFromGroups(0, &groups);
    RerequestData();
}

CString CViewGraphAnalyse::GetPageTitle() {
    const CString base = CViewCutPage::GetPageTitle();
    return m_pCurrentCut ? CString(kTitle) + base : base;
}

BOOL CViewGraphAnalyse::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Answered here with -1 and kept from the base class.
    if (message == g_uMsgInfoModuleOperate) {
        *pResult = -1;
        return TRUE;
    }
    return CViewCutPage::OnWndMsg(message, wParam, lParam, pResult);
}
