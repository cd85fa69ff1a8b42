// Where a "Compile Drag Data" selection goes. The split page may take it
// first; otherwise the frame decides whether the page in front can take it
// or another page must be opened for it, and the default work is done by
// HandleDragCommand, possibly in the frame that was opened.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/Environment.h"
#include "app/PendingKeyInput.h"
#include "app/StockLabel.h"
#include "app/StockParam.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "pages/PageViewClasses.h"
#include "chart/regions/CutTechAnalysis.h"
#include "controls/DialogTips.h"
#include "data/QuoteCache.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "chart/framework/FrameDataAccess.h"
#include "frames/FrameInfoMenus.h"
#include "frames/VqChildFrame.h"
#include "chart/framework/PageFrames.h"
#include "pages/SplitSelection.h"
#include "pages/ViewCutPage.h"
#include "pages/ViewDetail.h"
#include "pages/ViewQuote.h"
#include "pages/ViewReport.h"
#include "pages/split/VqSplitViewBase.h"
#include "pages/split/VqTabManagerView.h"
#include "platform/ByteReader.h"

namespace {

constexpr WPARAM kWizardStock = 4096;
constexpr WPARAM kShowFormula = 4098, kFormulaA = 4099, kFormulaB = 4100, kShowFormulaKeep = 4101,
                 kShowFormulaInFigure = 4102;
constexpr WPARAM kReportList = 4103, kFavoriteEntry = 4104, kWizardPage = 4106, kBrowseLink = 4107;
constexpr WPARAM kTechAnalysisSwitch = 4109, kDataTip = 4110, kBrokerList = 4111, kNumberedStock = 4114;
constexpr WPARAM kParamCommand = 4115, kPeriodEntry = 4116, kBrowseWithoutBar = 4117, kPeriodData = 4119;
constexpr WPARAM kToActivePage = 4120, kMarketList = 4122;
constexpr int kDrawingTools = 29797;
constexpr int kReportPage = 26201, kMultiChartPage = 29856, kDetailPage = 26023, kInfoPage = 28491;
constexpr int kBlockManagerPage = 26236, kCurrentStockNumber = -5;
// The page's record message: an overlay record (kind 13) for its main
// figure lays a stock over the chart.
constexpr UINT kSelectionMessage = 1125;
constexpr WPARAM kMainFigure = 0x20000;
constexpr int32_t kOverlayRecord = 13;
constexpr DWORD kHostNoOtherPage = 0x0E00;
constexpr WORD kBlockIndexGroup = 0x1400;

bool CtrlDown() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

bool IsBlockIndex(WORD market) { return (market & 0xFFF0) == kBlockIndexGroup; }

bool IsLive(const CWnd* window) { return window && ::IsWindow(window->GetSafeHwnd()); }

// An ordinary stock: class 0x1000, an exchange, kind 0 or 14.
bool IsOrdinaryStock(WORD market) {
    const int kind = market & 0xF;
    return (market & 0xF000) == 0x1000 && (market & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

// The text a selection carries; a favourites entry (4104) is a text itself.
const char* SelectionText(WPARAM code, LPARAM record) {
    if (!record) return "";
    if (code == kFavoriteEntry) return reinterpret_cast<const char*>(record);
    return reinterpret_cast<const CStockLabel*>(record)->m_szLabel;
}

// The chart host kind of a page: 3 intraday, 4 K-line, 5 index K-line.
int HostKind(CViewCutPage* page) { return page ? page->GetPageState(nullptr) : 0; }

bool IsFormulaDrag(WPARAM code) { return code >= kShowFormula && code <= kShowFormulaInFigure; }

CVqChildFrame::PageNameOpener g_pageOpener = nullptr;

}  // namespace

void CVqChildFrame::SetPageNameOpener(PageNameOpener opener) { g_pageOpener = opener; }

int CVqChildFrame::NeedsOtherPage(WPARAM code, LPARAM record) {
    switch (code) {
    case kBrowseLink: case kWizardPage: case kParamCommand: return 1;
    case kDataTip: case kBrokerList: return 0;
    default: break;
    }
    if (!record) return 1;
    if (IsFormulaDrag(code) || code == kReportList) return 1;
    const int command = MapWizardTextToCommand(code, SelectionText(code, record));
    if (command == kDrawingTools) return kDrawingTools;
    CWnd* view = GetCommandView();
    if (!view) return 1;
    auto* label = code == kFavoriteEntry ? nullptr : reinterpret_cast<CStockLabel*>(record);
    const WORD market = label ? label->m_code.m_wMarket : 0;
    if (command == kDetailPage || command == kInfoPage || command == kCurrentStockNumber) {
        // These pages show the stock in front.
        auto* host = dynamic_cast<CVqView*>(view);
        if (const StockInfo* stock = host ? GetHostCurrentStock(host) : nullptr; stock && label)
            label->m_code = stock->m_code;
        return 0;
    }
    if (dynamic_cast<CViewCompare*>(view)) return 0;
    if (dynamic_cast<CViewMenuPage*>(view)) return 1;
    auto* page = dynamic_cast<CViewCutPage*>(view);
    if (!page) return 1;
    const bool report = dynamic_cast<CViewReport*>(page) != nullptr;
    if (page->TestHostFlag(kHostNoOtherPage) || dynamic_cast<CViewDetail*>(page) || dynamic_cast<CViewInfo*>(page) ||
        dynamic_cast<CVqGraphicFinanceView*>(page) ||
        ((command == kCurrentStockNumber || command == kBlockManagerPage) && report) ||
        dynamic_cast<CVqTabManagerView*>(page))
        return 0;
    // A page with nothing to show a stock in.
    if (page->HasNoContent() && !report) return 1;
    if (report) return command == kReportPage || IsBlockIndex(market) || command == -1 ? 0 : 1;
    if (command == kReportPage || IsBlockIndex(market)) return 1;
    return IsOrdinaryStock(market) ? 1 : 0;
}

int CVqChildFrame::RouteToSplitPage(WPARAM code, LPARAM record) {
    if (!IsSplitPageFrame(this) || CtrlDown()) return 0;
    if (!record || code == kFavoriteEntry) return 0;
    auto* label = reinterpret_cast<const CStockLabel*>(record);
    // A formula's record is the formula, not a label: it never becomes the
    // current selection (reading it as a label ran past its end).
    if (!IsFormulaDrag(code)) CopyToCurrentLabel(label);
    CWnd* view = GetCommandView();
    int answer = 0;
    if (auto* target = dynamic_cast<ISplitSelectionTarget*>(view)) answer = target->OnSplitSelection(code, record);
    if (answer == 0) {
        // The frame's base view, when it is the split view.
        auto* split = dynamic_cast<CVqSplitViewBase*>(m_pCreatedView);
        auto* splitTarget = dynamic_cast<ISplitSelectionTarget*>(split);
        if (IsLive(split) && splitTarget) {
            answer = splitTarget->OnSplitSelection(code, record);
            if (answer != static_cast<int>(kWizardStock)) return answer;
        }
    } else if (answer != static_cast<int>(kWizardStock)) {
        return 0;
    }
    // The split page's own stock list: a code without text that the pane in
    // front cannot show as it is opens in a page of its own.
    if (code != kWizardStock) return 0;
    const WORD market = label->m_code.m_wMarket;
    CEnvironment* env = GetEnvironment();
    if ((env && env->IsOptionSet(0x2)) || label->m_szLabel[0] || IsOrdinaryStock(market) || IsBlockIndex(market))
        return 0;
    StockInfo* stock = FindStockOrCurrent(&label->m_code, false);
    if (!stock) return 0;
    auto* host = dynamic_cast<CVqView*>(view);
    if (const StockInfo* shown = host ? GetHostCurrentStock(host) : nullptr)
        if ((shown->m_code.m_wMarket & 0xF000) == (market & 0xF000) && (shown->m_code.m_wMarket & 0xF) == (market & 0xF))
            return 0;
    auto& open = GetAnalysisDialogOpeners().stockPage;
    auto* frame = open ? dynamic_cast<CVqChildFrame*>(open(stock)) : nullptr;
    if (!frame) return 0;
    if (auto* page = dynamic_cast<CViewCutPage*>(frame->GetActiveView())) page->ShowStockInPage(stock, TRUE);
    else frame->RequestPageData();
    return 1;
}

CViewCutPage* CVqChildFrame::ShowInTechAnalysisPage(CViewCutPage* page) {
    if (!page) page = GetActiveCutPage();
    const StockInfo* stock = page ? page->GetCurrentStock() : nullptr;
    auto* chart = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(-1, nullptr, 0, 0, 0));
    CViewCutPage* target = chart ? chart->GetActiveCutPage() : nullptr;
    if (!target) return nullptr;
    target->ShowStockInPage(stock, TRUE);
    return target;
}

LRESULT CVqChildFrame::OnCompileDragData(WPARAM code, LPARAM record) {
    if (RouteToSplitPage(code, record) > 0) return 0;
    const int needs = NeedsOtherPage(code, record);
    if (needs == kDrawingTools) {
        SendMessage(WM_COMMAND, kDrawingTools, 0);
        return 0;
    }
    const bool alwaysHere = code == kPeriodEntry || code == kPeriodData || code == kBrowseWithoutBar || code == kMarketList;
    if (needs == 0 && !alwaysHere) return HandleDragCommand(code, record);
    auto* label = code == kFavoriteEntry ? nullptr : reinterpret_cast<CStockLabel*>(record);
    CVqChildFrame* opened = nullptr;
    switch (code) {
    case kToActivePage:
        if (CViewCutPage* page = GetActiveCutPage()) page->SendMessage(g_uMsgCompileDragData, code, record);
        return 0;
    case kPeriodData:
        if (label) {
            // The text starts with a period record (its length, then its
            // data kind); its period entry takes the text's place.
            const int16_t length = LoadUnaligned<int16_t>(label->m_szLabel);
            const int16_t kind = LoadUnaligned<int16_t>(label->m_szLabel + 2);
            const CString entry = PeriodSuffixText(length, kind);
            if (!entry.IsEmpty()) label->SetText(entry.GetString());
        }
        return OnCompileDragData(kPeriodEntry, record);
    case kPeriodEntry: return RunPeriodEntry(label);
    case kBrowseLink: case kBrowseWithoutBar: return OpenBrowserRequest(code, label);
    case kParamCommand: RunParamCommand(label); return 0;
    case kWizardPage:
        if (label && g_pageOpener && label->m_szLabel[0]) g_pageOpener(label->m_szLabel);
        return 0;
    case kWizardStock: {
        if (!label) return 0;
        CopyToCurrentLabel(label);
        // A stock chosen without a typed number opens in its own page; typed
        // text goes with the stock to the page in front (the pending input).
        if (!label->m_szLabel[0] && !CtrlDown())
            if (StockInfo* stock = FindStockOrCurrent(&label->m_code, false))
                if (auto& open = GetAnalysisDialogOpeners().stockPage)
                    opened = dynamic_cast<CVqChildFrame*>(open(stock));
        if (!opened && IsBlockIndex(label->m_code.m_wMarket)) return 0;
        break;
    }
    case kFormulaA: case kFormulaB: {
        CViewCutPage* page = GetActiveCutPage();
        const int kind = HostKind(page);
        if (kind == 3 || kind == 4 || kind == 5) page->SendMessage(g_uMsgCompileDragData, code, record);
        return 0;
    }
    default: break;
    }
    if (code == kReportList) return ShowListInReport(label);
    if (code == kMarketList) return ShowMarketQuoteList(label);
    CVqChildFrame* target = opened && IsLive(opened) ? opened : this;
    const LRESULT result = target->HandleDragCommand(code, record);
    if (target != this) CloseReplacedPage(target);
    return result;
}

bool CVqChildFrame::CloseReplacedPage(CPageHostFrame* replacement) {
    if (!IsLive(replacement) || replacement == this || m_replaced) return false;
    CViewCutPage* page = GetActiveCutPage();
    if (!page || !page->HasNoContent()) return false;
    // Both frames may carry one registered page name, so the guard would
    // count one page; the replacement is still open. The close is posted:
    // the sender of this selection may still use this frame.
    m_replaced = true;
    PostMessage(WM_CLOSE);
    return true;
}

void CVqChildFrame::RunParamCommand(const CStockLabel* label) {
    if (!label) return;
    const int command = GetPageCommandOfParam(&label->m_param);
    if (command == -1) return;
    CViewCutPage* page = GetActiveCutPage();
    if (!page) return;
    if (command == kMultiChartPage) page->ShowPageKind272J(label->m_param);
    else page->ShowPageDescription(label->m_param, TRUE, TRUE);
    page->Invalidate();
}

LRESULT CVqChildFrame::HandleDragCommand(WPARAM code, LPARAM record) {
    CWnd* view = GetCommandView();
    auto* label = code == kFavoriteEntry ? nullptr : reinterpret_cast<CStockLabel*>(record);
    if (code == kTechAnalysisSwitch) {
        if (!view) {
            // A frame whose own view is a web page still switches.
            if (IsLive(m_pCreatedView) && !dynamic_cast<CVqBaseView*>(m_pCreatedView)) ShowInTechAnalysisPage(nullptr);
            return 0;
        }
        auto* quote = dynamic_cast<CViewQuote*>(view);
        const int kind = HostKind(quote);
        if (!quote || (kind != 4 && kind != 5)) {
            ShowInTechAnalysisPage(nullptr);
            return 0;
        }
    }
    if (dynamic_cast<CVqTabManagerView*>(view)) return 0;
    switch (code) {
    case kWizardStock: return HandleWizardStock(label);
    case kShowFormula: case kShowFormulaKeep: case kShowFormulaInFigure: return PassFormulaToPages(code, record);
    case kReportList: return ShowListInReport(label), 1;
    case kFavoriteEntry: return ShowChartTemplate(reinterpret_cast<const char*>(record));
    case kDataTip:
        if (const auto* tip = reinterpret_cast<const DragTipRecord*>(record); tip && tip->text && tip->text[0])
            ShowDialogTip(0, 0, tip->title, tip->text, 0, 0);
        return 0;
    case kBrokerList: {
        if (!label) return 0;
        auto& open = GetAnalysisDialogOpeners().brokerList;
        return open ? open(label->m_szLabel) : -1;
    }
    case kNumberedStock: {
        if (!label || !label->m_szLabel[0] || IsEmptySelection(label)) return 0;
        if (!IsOrdinaryStock(label->m_code.m_wMarket)) {
            OnCompileDragData(kWizardStock, record);
            return -1;
        }
        CopyToCurrentLabel(label);
        const int command = MapWizardTextToCommand(kWizardStock, label->m_szLabel);
        auto* frame = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(command, nullptr, 0, 0, 0));
        return frame ? frame->HandleDragCommand(kWizardStock, record) : 0;
    }
    default: return 0;
    }
}

bool CVqChildFrame::IsEmptySelection(const CStockLabel* label) {
    static const StockCode kNone{};
    return !label || std::memcmp(&label->m_code, &kNone, sizeof kNone) == 0;
}

LRESULT CVqChildFrame::HandleWizardStock(const CStockLabel* label) {
    if (!label) return 0;
    CopyToCurrentLabel(label);
    CWnd* view = GetCommandView();
    // The information numbers: 71 to 76 open their InfoTree.ini item, 15
    // asks for the exchange information of the stock in front. Only the
    // two-digit entries: a stock code such as "000071" is a stock.
    if (strnlen(label->m_szLabel, sizeof label->m_szLabel) == 2) {
        const int number = std::atoi(label->m_szLabel);
        if (number >= 71 && number <= 76) return RunInfoMenuCommand(this, -number), 1;
        if (number == 15) return RequestStockExchangeInfo(this), 1;
    }
    if (auto* info = dynamic_cast<CViewInfo*>(view)) {
        // The information page's own numbers.
        const CString text(label->m_szLabel);
        UINT key = 0;
        if (text.IsEmpty()) key = VK_RETURN;
        else if (text == "03") key = VK_F3;
        else if (text == "04") key = VK_F4;
        else if (text == "05") key = VK_F5;
        if (key) {
            info->SendMessage(WM_KEYDOWN, key, kWizardStock);
            return 1;
        }
        if (text == "08" || text == "10") return 1;
    }
    if (CtrlDown()) {
        // Ctrl: the page lays the stock over its chart instead.
        if (view) {
            IndicatorCommand overlay;
            overlay.m_nKind = kOverlayRecord;
            overlay.m_hWnd = view->GetSafeHwnd();
            overlay.m_pStock = FindStockOrCurrent(&label->m_code, false);
            if (overlay.m_pStock) view->SendMessage(kSelectionMessage, kMainFigure, reinterpret_cast<LPARAM>(&overlay));
        }
        return 0;
    }
    PendingKeyInput& input = GetPendingKeyInput();
    input.Clear();
    input.SetText(label->m_szLabel);
    input.m_code = label->m_code;
    CWnd* target = CWnd::FromHandlePermanent(m_hCurrentPage);
    if (!IsLive(target)) target = GetActiveView();
    if (IsLive(target)) target->SendMessage(WM_KEYDOWN, VK_RETURN, kWizardStock);
    ClearPendingKeyInput();
    return reinterpret_cast<LRESULT>(m_hWnd);
}
