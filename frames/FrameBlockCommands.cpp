// The page frame's block commands (26201 to 28401): a few tools and
// settings windows of the block menus, the common and system blocks the
// selection is added to, and every other block or market list id handed to
// the page that shows blocks (an information page hands it to the quote
// report). Also the extra block menus of block.1 to block.3, the index
// commands, the dynamic menus' block choice and the import of a block from
// a text file. Every change of a block goes through the environment's block
// operations (checked names, whole-file replace).
#include <cstdlib>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/LoginValues.h"
#include "app/RunLog.h"
#include "app/ServerFileNames.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "frames/ChildFrameSplit.h"
#include "pages/PageViewClasses.h"
#include "chart/framework/GridFigure.h"
#include "chart/framework/VqDrawObj.h"
#include "comm/CommManager.h"
#include "controls/NuvFileDialogBase.h"
#include "frames/FrameMenuFillers.h"
#include "frames/TradingBarShow.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "chart/framework/ConditionStockRequest.h"
#include "frames/DataDownloadOpener.h"
#include "frames/FrameCreation.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameLookup.h"
#include "frames/FrameMenuCommands.h"
#include "frames/VqChildFrame.h"
#include "app/ui/MissingWindowNotice.h"
#include "app/LanguageTool.h"
#include "bars/PageBlockMenus.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewCutPage.h"
#include "pages/split/ViewNewSplit.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int kReportPage = 26201;
constexpr UINT kCommonBlockFirst = 26258, kCommonBlockLast = 26262;
constexpr UINT kSystemBlockFirst = 26565, kSystemBlockLast = 26575;
constexpr UINT kSystemBlockMenu = 26263;
constexpr UINT kExtraBlockFirst = 41223, kExtraBlockLast = 41225;
constexpr const char* kCommonBlockSection = "常用板块";
constexpr const char* kImportDefaultBlock = "自选股";
constexpr const char* kNoRight = "您无权限操作，请和软件供应商联系分配权限。";
constexpr int kBlockRight = 10;
constexpr int kPageModeList = 15;
constexpr LONG kKindBlockAnalysis = 272;
constexpr LONG kKindNoStock = 144;
constexpr WPARAM kDragStockPool = 0x1007;

bool InRange(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

// Ids that go to the page's block operation without the frame's own rows.
bool GoesStraightToPage(UINT id) {
    return InRange(id, 26576, 26636) || InRange(id, 26637, 27107) || InRange(id, 27108, 27188) ||
           InRange(id, 27797, 27817) || InRange(id, 27818, 27868);
}

// The quote report page's page view, opened or activated.
CViewCutPage* ReportPageView() {
    auto* frame = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(kReportPage, nullptr, 0, 0, 0));
    if (!frame) return nullptr;
    frame->ActivateFrame(-1);
    return frame->GetActiveCutPage();
}

// The keys of the common blocks, the user's list first.
std::vector<CString> CommonBlockNames() {
    std::vector<CString> keys;
    if (CEnvironment* env = GetEnvironment())
        env->ReadProfileSection(kCommonBlockSection, keys, BlockListPath(kUserBlockList),
                                BlockListPath(kSystemBlockList));
    return keys;
}

bool AddSelectionTo(CViewCutPage* page, const CString& name) {
    if (!page || name.IsEmpty()) return false;
    if (page->AddSelectionToBlock(name) > 0) return true;
    AppendRunLog((CString("nothing added to block ") + name).GetString());
    return false;
}

// Moves the items of from into menu at index, in order; the number moved.
UINT MoveMenuItems(CMenu& from, CMenu* menu, UINT index) {
    UINT moved = 0;
    while (from.GetMenuItemCount() > 0) {
        const MenuItemInfo* item = from.GetItem(0, MF_BYPOSITION);
        if (!item) break;
        const MenuItemInfo copy = *item;
        const UINT_PTR idOrPopup = copy.hSubMenu ? reinterpret_cast<UINT_PTR>(copy.hSubMenu) : copy.id;
        menu->InsertMenu(index + moved, MF_BYPOSITION | copy.flags, idOrPopup, copy.text.GetString());
        from.RemoveMenu(0, MF_BYPOSITION);  // the pop-up now belongs to menu
        ++moved;
    }
    return moved;
}

// Builds the block menu of file in place of the update's item; the
// placeholder goes when anything was built (always, with always).
void FillBlockMenuInPlace(CCmdUI* ui, UINT firstId, const char* file, bool always) {
    auto* menu = static_cast<CMenu*>(ui->m_pMenu);
    if (!menu || ui->m_pSubMenu) return;
    CMenu built;
    built.CreatePopupMenu();
    CEnvironment* env = GetEnvironment();
    const CString checked = env ? env->GetCurrentBlockName() : CString();
    BuildBlockMenu(&built, firstId, nullptr, checked.GetString(), 0, "", file);
    const UINT moved = MoveMenuItems(built, menu, ui->m_nIndex);
    built.DestroyMenu();
    if (moved == 0 && !always) return;
    menu->DeleteMenu(ui->m_nID, MF_BYCOMMAND);
    ui->m_nIndex += moved;
    if (ui->m_nIndex > 0) --ui->m_nIndex;
    ui->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
}

// The name of the table's current report tab when the page shows a grid.
CString ReportTabName(CViewCutPage* page) {
    CWnd* table = page ? page->GetMainTable() : nullptr;
    const TableWindowOps& ops = GetTableWindowOps();
    CStockParam tab;
    if (!table || !ops.currentReportTab || !ops.currentReportTab(table, tab)) return CString();
    CString name = tab.GetName32();
    name.Trim();
    return name.Left(128);
}

// The stocks of an import file: lines "market code ..." (decimal market,
// the code's first six characters) naming a known stock.
std::vector<StockInfo*> StocksOfImportText(const std::string& bytes) {
    std::vector<StockInfo*> stocks;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 2;
        const size_t space = line.find(' ');
        if (space == std::string::npos || space == 0) continue;
        std::string code = line.substr(space + 1);
        code = code.substr(0, code.find(' '));
        if (code.empty()) continue;
        StockCode wanted;
        wanted.m_wMarket = static_cast<WORD>(std::strtoul(line.substr(0, space).c_str(), nullptr, 10));
        wanted.SetCodeText(code.substr(0, 6));
        if (StockInfo* stock = FindStockOrCurrent(&wanted, false)) stocks.push_back(stock);
    }
    return stocks;
}

}  // namespace

int ImportBlockFromText(CVqChildFrame* frame, const char*) {
    CViewCutPage* page = frame ? frame->GetActiveCutPage() : nullptr;
    CString name = kImportDefaultBlock;
    if (const CString tab = ReportTabName(page); !tab.IsEmpty()) name = tab;
    CNuvFileDialogBase dialog(TRUE, "txt", nullptr, 6, "文本文件(*.txt)|*.txt||", frame);
    if (dialog.DoModal() != IDOK) return 0;
    std::string bytes;
    if (!files::ReadAll(dialog.GetPathName().view(), bytes)) {
        ::MessageBox(frame ? frame->GetSafeHwnd() : nullptr, "导入板块失败, 请重试!", "提示", MB_OK);
        return 0;
    }
    const std::vector<StockInfo*> stocks = StocksOfImportText(bytes);
    if (stocks.empty()) return 0;
    const int added = AddStocksToNamedBlock(name, stocks);
    if (added <= 0)
        ::MessageBox(frame ? frame->GetSafeHwnd() : nullptr, "导入板块失败, 请重试!", "提示", MB_OK);
    return added;
}

void CVqChildFrame::OnBlockCommand(UINT id) {
    m_nLastBlockCommand = static_cast<int>(id);
    switch (id) {
    case 27331: OpenPageByKindText("272;74"); return;
    case 27191:
        if (ScreenCaptureRunner())
            ScreenCaptureRunner()(nullptr);
        else
            ShowMissingWindowNotice(this, "屏幕截图");
        return;
    case 27190:
        // The answer is filed as the pool's block, which the pages then show.
        RequestConditionStocks("系统股票池", 27190);
        return;
    case 27192:
        if (!OpenToolWindow(id, this)) ShowMissingWindowNotice(this, "分时/日线顶部页签设置");
        return;
    case 27193:
        if (!OpenToolWindow(id, this)) ShowMissingWindowNotice(this, "底部指标列表设置");
        return;
    case 27194:
        if (!OpenToolWindow(id, this)) ShowMissingWindowNotice(this, "右侧页签设置");
        return;
    case 27196: ShowCommOptionsDialog(); return;
    case kTradingBarCommand:
        if (ToggleTradingBar(true) < 0) ShowMissingWindowNotice(this, "交易框");
        return;
    case 27200:
        if (!GetLoginValues().Rights().IsAllowed(kBlockRight)) ::MessageBox(GetSafeHwnd(), kNoRight, "提示", MB_OK);
        return;
    case 27201:
        // The language tool is a program of its own beside this one.
        if (LaunchLanguageTool(" ", 0) == LanguageToolResult::Missing)
            ::MessageBox(GetSafeHwnd(), "CLanguage.exe 程序不存在，请和软件供应商联系获取。", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    case 27189:
        // One window: a second command leaves the open one as it is.
        if (!OpenToolWindow(id, this)) ShowMissingWindowNotice(this, "系统选股");
        return;
    case 26227: return;
    default: break;
    }
    CViewCutPage* page = GetActiveCutPage();
    if (!page || dynamic_cast<CViewInfo*>(page)) page = ReportPageView();
    if (!page) return;
    if (!GoesStraightToPage(id)) {
        if (InRange(id, 26257, kCommonBlockLast)) {
            const std::vector<CString> keys = CommonBlockNames();
            if (id >= kCommonBlockFirst && id - kCommonBlockFirst < keys.size())
                AddSelectionTo(page, keys[id - kCommonBlockFirst]);
            return;
        }
        if (InRange(id, kSystemBlockFirst, kSystemBlockLast)) {
            AddSelectionTo(page, BlockNameOfCommand(id, 242).Left(32));
            return;
        }
        if (id == 27220) {
            if (!OpenToolWindow(id, this)) ShowMissingWindowNotice(this, "显示字段");
            return;
        }
        if (InRange(id, 27221, 27280)) page = ReportPageView();
        if (!page) return;
    }
    page->OnBlockCommand(id);
}

void CVqChildFrame::OnUpdateBlockCommand(CCmdUI* ui) {
    // The futures classes' pop-up opens again: its classes are read anew.
    if (ui && ui->m_nID == 26576 && IsFilledFuturesClassMenu(ui)) return FillFuturesClassMenu(ui);
    CViewCutPage* page = ui ? GetActiveCutPage() : nullptr;
    if (!page) return;
    const UINT id = ui->m_nID;
    const CStockParam request = page->GetPageRequest();
    if (InRange(id, 27818, 27868)) {
        if (page->m_nContentKind == kPageModeList) ui->SetCheck(static_cast<int>(id) == m_nLastBlockCommand ? 1 : 0);
    } else if (id == kSystemBlockMenu) {
        FillBlockMenuInPlace(ui, 26265, kSystemBlockList, true);
    } else if (InRange(id, 27321, 27331)) {
        if (request.m_lId == kKindBlockAnalysis)
            ui->SetRadio(static_cast<UINT>(request.m_lKind) == (id | 0x100));
    } else if (id == 27332) {
        const auto* grid = dynamic_cast<const IGridFigure*>(page->GetActiveFigure());
        ui->SetCheck(grid && grid->HasFlag100000() ? 1 : 0);
    } else if (id == 26233) {
        ui->Enable(request.m_lId != kKindNoStock);
    }
}

void CVqChildFrame::OnExtraBlockMenu(UINT) {}

void CVqChildFrame::OnUpdateExtraBlockMenus(CCmdUI* ui) {
    if (!ui || !InRange(ui->m_nID, kExtraBlockFirst, kExtraBlockLast)) return;
    static const char* const kFiles[] = {"block.1", "block.2", "block.3"};
    FillBlockMenuInPlace(ui, ui->m_nID, kFiles[ui->m_nID - kExtraBlockFirst], false);
}

void CVqChildFrame::OnLargeOrders() {
    if (CViewCutPage* page = GetActiveCutPage()) page->SendMessage(WM_COMMAND, 28408, 0);
}

void CVqChildFrame::OnIndexCommand(UINT id) {
    if (CViewCutPage* page = GetActiveCutPage()) {
        page->OnIndicatorCommand(id);
        return;
    }
    auto* chart = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(-1, nullptr, 0, 0, 0));
    if (!chart) return;
    chart->ActivateFrame(-1);
    if (chart != this) chart->SendMessage(WM_COMMAND, id, 0);
    if (CWnd* view = chart->GetCommandView()) view->SetFocus();
}

LRESULT CVqChildFrame::OnAllMenuMessage(WPARAM id, LPARAM record) {
    const auto* choice = reinterpret_cast<const AllMenuChoice*>(record);
    if (!choice || choice->text.IsEmpty()) return 0;
    if (id >= 41237 && id <= 41437) {
        CStockLabel label;
        label.SetText(choice->text.GetString());
        SendMessage(g_uMsgCompileDragData, kDragStockPool, reinterpret_cast<LPARAM>(&label));
        return 1;
    }
    if (id >= kFirstPageFile && id <= kLastPageFile) return OpenStockPoolLayout(choice->text);
    return 0;
}

int CVqChildFrame::OpenStockPoolLayout(const CString& fileName) {
    // A file of the folder: a name with folder parts names none.
    if (!IsSafeServerFileName(fileName.view(), "股票池版面")) return 0;
    auto* pool = dynamic_cast<CChildFrameSplit*>(OpenSystemPage(kStockPoolPage));
    if (!pool) return 0;
    pool->m_nOpenMode = CChildFrameSplit::kStockPoolOpenMode;
    pool->m_dwStateFlags |= kStockPoolLayoutState;
    // The page view only anchors the frame: it registers and hides.
    CViewCutPage* page = pool->GetActiveCutPage();
    auto* top = page ? dynamic_cast<CViewNewSplit*>(page->GetTopLevelPage()) : nullptr;
    if (!top) return 0;
    top->AttachToFrame();
    pool->ActivateFrame(-1);
    pool->OpenLayoutFile(GetDirectory(kStockPoolFolder) + fileName);
    return 1;
}
