// The wizard's and the menus' selections that the page frame turns into
// commands: the numbers typed in the keyboard wizard mapped to the page
// they ask for, the period entries (",D7", ",M61", ",S3", ",MM") run as
// the period commands, a market's quote list and a block or list for the
// quote report.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/MainProfile.h"
#include "app/StockLabel.h"
#include "app/StockParam.h"
#include "app/Environment.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "frames/ChildFrame.h"
#include "frames/FrameMenuCommands.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "platform/Profile.h"

namespace {

constexpr int kReportPage = 26201;
constexpr int kMultiChartPage = 29856;
constexpr int kInfoPage = 28691;
constexpr int kDrawingTools = 29797;
constexpr int kBrowserPage = 30121;
constexpr UINT kTechAnalysis = 30012, kIntraday = 30013, kTicks = 30038, kMultiPeriod = 29852;
constexpr WORD kBlockIndexGroup = 0x1400;
constexpr const char* kMultiSection = "多日线天数";

bool IsBlockIndex(WORD market) { return (market & 0xFFF0) == kBlockIndexGroup; }

// The command of a period entry and, for the multi-period command, its kind
// (0 days, 1 minutes, 2 seconds); 0 when the entry names none.
UINT PeriodEntryCommand(char unit, int n, int& kind) {
    kind = -1;
    switch (unit) {
    case 'D':
        if (n == 1) return 29849;
        if (n == 7) return 29850;
        if (n == 30) return 29851;
        kind = 0;
        return kMultiPeriod;
    case 'M':
        if (n == 0) return kTicks;
        if (n == 1) return 29844;
        if (n == 5) return 29845;
        if (n == 15) return 29846;
        if (n == 30) return 29847;
        if (n == 60) return 29848;
        kind = 1;
        return kMultiPeriod;
    case 'S': kind = 2; return kMultiPeriod;
    default: return 0;
    }
}

}  // namespace

int GetPageCommandOfParam(const CStockParam* param) {
    if (!param) return -1;
    if (param->m_lId == 130) return kReportPage;
    if (param->m_lId == 272) return reinterpret_cast<const BYTE*>(param)[4] == 'J' ? kMultiChartPage : kReportPage;
    return -1;
}

int CVqChildFrame::MapWizardTextToCommand(WPARAM code, const char* text) {
    if (code == 4103) return kReportPage;
    if (!text || !*text) return IsBlockIndex(GetCurrentStockLabel().m_code.m_wMarket) ? kReportPage : -1;
    const size_t length = std::strlen(text);
    const int n = std::atoi(text);
    CStockParam record;
    record.Zero();
    if (length == 1) {
        if (n == 0) return kBrowserPage;
        return MapQuickKey(&record, n) ? kReportPage : -1;
    }
    if (length != 2 && length != 4) return -1;
    switch (n) {
    case 1: case 2: return 26023;
    case 5: return -5;
    case 6: return 26236;
    case 9: return kDrawingTools;
    case 10: return 28491;
    default: break;
    }
    if (!MapQuickKey(&record, n)) return -1;
    if (n >= 60 && n <= 70) return kReportPage;
    if (n >= 71 && n <= 76) return kInfoPage;
    if ((n >= 80 && n <= 90) || (n / 100 >= 80 && n / 100 <= 90)) return kMultiChartPage;
    return -1;
}

LRESULT CVqChildFrame::RunPeriodEntry(const CStockLabel* label) {
    CVqChildFrame* active = GetActiveChildFrame(nullptr);
    if (!label || !active) return 0;
    const char* text = label->m_szLabel;
    if (text[0] != ',' && text[0] != '.') return 0;
    if (text[1] == 'M' && text[2] == 'M') {
        active->SendMessage(WM_COMMAND, kIntraday, 0);
        return 0;
    }
    active->SendMessage(WM_COMMAND, kTechAnalysis, 0);
    const int n = std::atoi(text + 2);
    int kind = -1;
    const UINT command = PeriodEntryCommand(text[1], n, kind);
    if (command == 0) return 0;
    if (command == kMultiPeriod) {
        // The entry carries the period: it becomes the multi-period setting.
        static const char* const kCountKeys[] = {"多日线天数", "多分钟", "多秒钟"};
        const CString profile = GetMainProfilePath();
        WritePrivateProfileString(kMultiSection, "多周期类型", CString::Formatted("%d", kind), profile);
        WritePrivateProfileString(kMultiSection, kCountKeys[kind], CString::Formatted("%d", n), profile);
        // The period is given: the page frame does not ask for it.
        MultiPeriodPromptGuard quiet;
        active->SendMessage(WM_COMMAND, command, 0);
        return 0;
    }
    active->SendMessage(WM_COMMAND, command, 0);
    return 0;
}

LRESULT CVqChildFrame::ShowListInReport(const CStockLabel* label) {
    if (!label) return 0;
    CEnvironment* env = GetEnvironment();
    // The list goes the way F6 takes the own block: the page in front hands
    // its request, retargeted at the list, to the report page, which lays
    // itself out and asks for its rows.
    CVqChildFrame* active = GetActiveChildFrame();
    CViewCutPage* from = active ? active->GetActiveCutPage() : nullptr;
    CStockParam list;
    list.Zero();
    if (from) list = from->GetPageRequest();
    list.m_lId = 130;
    list.m_lKind = env && env->IsBlockName(label->m_szLabel) ? 0x8300 : 0x8200;
    list.SetName32(label->m_szLabel);
    ++list.m_code.m_wMarket;  // the change counter
    if (from) return from->ShowRecordInReportPage(list, kReportPage, TRUE) ? 1 : 0;
    auto* report = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(kReportPage, nullptr, 0, 0, 0));
    if (!report) return 0;
    report->ActivateFrame(-1);
    CViewCutPage* page = report->GetActiveCutPage();
    if (!page) return 1;
    page->ShowPageDescription(list, TRUE, TRUE);
    page->RerequestData();
    return 1;
}

LRESULT CVqChildFrame::ShowMarketQuoteList(const CStockLabel* label) {
    if (!label) return 0;
    const WORD market = label->m_code.m_wMarket;
    char tabKey[8];
    std::snprintf(tabKey, sizeof tabKey, "%x", static_cast<unsigned>(market & 0xF000));
    OpenQuoteListForMarket(tabKey, market);
    return 0;
}
