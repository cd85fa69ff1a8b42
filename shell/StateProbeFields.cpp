// The program's own fields of the state probe (platform/StateProbe.h) and
// its timer: which page is in front and for which stock, where the main
// window and the keyboard wizard are, which window has the keyboard, and
// the panels, zoom and last close of a K-line page in front, the last price
// of the page's stock in the data store, the status bar's connection lamp,
// the stocks of the own block.
// Part of the composition root: compiled into the executable only.
#include "shell/StateProbeFields.h"
#include "shell/VqApp.h"
#include "chart/panels/DrawRStockTitle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/InfoServiceTable.h"
#include "controls/DlgPrompt.h"
#include "controls/OpenPrompt.h"
#include "controls/RichTooltip.h"
#include "controls/TitleToolBarDlg.h"
#include "frames/ChildFrame.h"
#include "bars/tabs/NuvCoolTab.h"
#include "bars/tabs/TabManagerWnd.h"
#include "bars/DynNewsWnd.h"
#include "bars/IndexStatusBar.h"
#include "bars/IndexTickerTable.h"
#include "bars/MainFrmTopTitle.h"
#include "bars/TopBarButtonGroup.h"
#include "chart/figures/DragObjManager.h"
#include "chart/figures/DrawTMajorIndexTrend.h"
#include "chart/figures/DrawTStockTrend.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/DrawTNewsList.h"
#include "chart/painter/MoveCostData.h"
#include "grid/reports/right/DefFinance.h"
#include "grid/reports/right/GridFinance.h"
#include "info/rss/RSSDataBrowser.h"
#include "info/rss/RSSDetailInfo.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "pages/FLHomeView.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewBlockPage.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/figures/ObjButtonBar.h"
#include "chart/framework/PushCodeList.h"
#include "chart/framework/VqView.h"
#include "platform/GbkText.h"
#include "chart/regions/CutBase.h"
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/pages/CutSHSZIndex.h"
#include "chart/special/CutMulIndex.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/painter/ChartPainter.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/CutRMainManager.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/panels/DrawRTable.h"
#include "chart/panels/DefRightBase.h"
#include "chart/pages/CutGannAnalysis.h"
#include "chart/special/CutStarField.h"
#include "chart/special/DrawLabelBox.h"
#include "chart/pages/NoLocalBarsNote.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/special/DrawSplitBar.h"
#include "data/PriceRules.h"
#include "data/StockDataRecord.h"
#include "dialogs/blocks/PimDlgSrvCondition.h"
#include "formula/CExpression.h"
#include "dialogs/tools/AreaStatisticsDlg.h"
#include "dialogs/data/CatchScreenDlg.h"
#include "dialogs/data/DlgExRightsEditor.h"
#include "dialogs/data/DlgUniteAnalysis.h"
#include "dialogs/settings/KeyboardSet.h"
#include "dialogs/tools/Stock2HKDlg.h"
#include "dialogs/tools/DaxQZReportDlg.h"
#include "dialogs/tools/DlgInvestCalc.h"
#include "dialogs/tools/DlgProfitLossCalc.h"
#include "dialogs/trading/ReplayDlg.h"
#include "app/ui/LayoutDesign.h"
#include "dialogs/trading/DlgFuturesCalc.h"
#include "data/StockInfo.h"
#include "frames/DlgToolBarInfoTree.h"
#include "frames/DlgToolBarRight.h"
#include "frames/FrameBarFactory.h"
#include "frames/Lvl2Simple.h"
#include "frames/PocketToolBar.h"
#include "controls/VukCoolOutBarCtrl.h"
#include "info/NewsTreeCtrl.h"
#include "frames/FrameAnswerRoad.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "app/InfoPromptEntry.h"
#include "dialogs/KeyboardWizard.h"
#include "frames/MainFrame.h"
#include "frames/MenuBarCaption.h"
#include "platform/ui/InputSync.h"
#include "platform/ui/MenuPrompt.h"
#include "platform/SysColors.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/ShownButtons.h"
#include "frames/VqChildFrame.h"
#include "info/VqBrowseWnd.h"
#include "pages/info/VqHtmlManView.h"
#include "pages/info/ViewInfo.h"
#include "html/views/VqHtmlDlg.h"
#include "html/views/VqIEView.h"
#include "info/DlgAutoInfoPrompt.h"
#include "info/InfoSend.h"
#include "info/MemoInfoDataBrowseDlg.h"
#include "html/views/VqHtmlView.h"
#include "platform/StateProbe.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ModalRefusal.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolWait.h"
#include "platform/ui/WinApp.h"
#include "pages/split/VqSplitViewBase.h"
#include "pages/ViewMulti.h"
#include "pages/TabRight.h"
#include "pages/ViewRight.h"
#include "grid/table/TableBaseWnd.h"
#include "grid/reports/VqGridTable.h"
#include "platform/ui/Wnd.h"
#include "tasks/alarms/AlarmTextCodes.h"
#include "tasks/alarms/DlgHQAlarmList.h"

namespace {

std::string RectText(const CRect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", static_cast<int>(r.left), static_cast<int>(r.top),
                  static_cast<int>(r.right), static_cast<int>(r.bottom));
    return text;
}

std::string WindowRectText(CWnd* window) {
    if (!window || !window->GetSafeHwnd()) return {};
    CRect r;
    window->GetWindowRect(&r);
    return RectText(r);
}

std::string ClassOf(const CWnd* window) {
    if (!window) return {};
    const CRuntimeClass* cls = window->GetRuntimeClass();
    return cls && cls->m_lpszClassName ? cls->m_lpszClassName : "";
}

// A menu's items as "text[*][{sub-menu}]", ","-separated.
std::string PopupMenuText(CMenu* menu) {
    if (!menu || !menu->GetSafeHmenu()) return {};
    std::string text;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString item;
        menu->GetMenuString(i, item, MF_BYPOSITION);
        if (i > 0) text += ",";
        text += item.GetString();
        if (menu->GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) text += "*";
        if (CMenu* sub = menu->GetSubMenu(i)) text += "{" + PopupMenuText(sub) + "}";
    }
    return text;
}

// The page the user looks at: the active page frame's current page.
CWnd* ActivePage() {
    CVqChildFrame* frame = GetActiveChildFrame(nullptr);
    if (!frame) return nullptr;
    if (CWnd* current = CWnd::FromHandlePermanent(frame->m_hCurrentPage)) return current;
    return frame->GetActiveView();
}

// The undivided units of the split page in front, in pane order.
std::vector<CVqSplitViewBase*> UndividedUnits() {
    std::vector<CVqSplitViewBase*> units;
    CVqChildFrame* frame = GetActiveChildFrame(nullptr);
    if (!frame) return units;
    for (HWND handle : frame->m_pageViews)
        if (auto* unit = dynamic_cast<CVqSplitViewBase*>(CWnd::FromHandlePermanent(handle)); unit && !unit->GetSplitter())
            units.push_back(unit);
    return units;
}

// Joins with ';', per undivided unit of the split page, what `describe`
// says of it.
template <typename Describe>
std::string EachUnit(Describe describe) {
    std::string out;
    bool first = true;
    for (CVqSplitViewBase* unit : UndividedUnits()) {
        if (!first) out += ";";
        first = false;
        out += describe(*unit);
    }
    return out;
}

// Each undivided unit as its tab captions separated by "|", the shown one
// marked "*", "-" for an empty unit; units separated by ";". Empty on
// other pages.
std::string SplitUnits() {
    return EachUnit([](CVqSplitViewBase& unit) {
        if (unit.GetSubPageCount() == 0) return std::string("-");
        std::string out;
        for (int i = 0; i < unit.GetSubPageCount(); ++i) {
            if (i) out += "|";
            out += unit.GetTabCaption(i).GetString();
            if (i == unit.GetShownIndex()) out += "*";
        }
        return out;
    });
}

// Joins, per undivided unit of the split page, what `describe` says of the
// unit's right-hand panels (the current panel id and their bottom manager);
// "-" for a unit without them.
template <typename Describe>
std::string EachUnitPanels(Describe describe) {
    return EachUnit([&](CVqSplitViewBase& unit) {
        auto* right = dynamic_cast<CViewRight*>(unit.GetActiveSubPage());
        CCutRMainManager* manager = right ? right->GetManager() : nullptr;
        CCutRBottom* bottom = manager ? manager->GetBottomPanel() : nullptr;
        return bottom ? describe(right->GetCurrentPanel(), *bottom) : std::string("-");
    });
}

// The right-hand panel of each split unit that shows one: "panel=value"
// with the first value of its table that holds a digit (empty without
// one), units joined by ';' as split.units lists them ("-" for others).
std::string SplitPanels() {
    return EachUnitPanels([](int panel, CCutRBottom& bottom) {
        std::string out = std::to_string(panel) + "=";
        auto* table = dynamic_cast<CDrawRTable*>(bottom.GetTabPanel(panel));
        if (!table && (panel == 40026 || panel == 40027)) table = dynamic_cast<CDrawRTable*>(bottom.GetTopPanel());
        for (int row = 0; table && row < table->m_nRows * std::max(1, table->m_nGroups); ++row) {
            CString value;
            table->GetCellTextAt(0, row, value);
            const std::string text = gbk::ToUtf8(value.Trim().GetString());
            if (text.find_first_of("0123456789") != std::string::npos) return out + text;
        }
        return out;
    });
}

// Per undivided unit of the split page its panel and how many of the
// panel's cells hold a value, neither empty nor the empty placeholder
// ("40019=8;..."; "-" for a unit without the right-hand panels): answers
// that fill a panel raise the count.
std::string SplitFilledCells() {
    return EachUnitPanels([](int panel, CCutRBottom& bottom) {
        auto* table = dynamic_cast<CDrawRTable*>(bottom.GetTabPanel(panel));
        const CString placeholder = CString(GetEmptyValueText()).Trim();
        int filled = 0;
        for (int cell = 0; table && cell < table->GetCellCount(); ++cell) {
            CString value;
            table->GetCellText(cell, value);
            value.Trim();
            if (!value.IsEmpty() && value != placeholder) ++filled;
        }
        return std::to_string(panel) + "=" + std::to_string(filled);
    });
}

// Per undivided unit of the split page the stock its shown page shows
// and, for a right-hand panel shown in a window of its own (盘, 财, 配,
// 值), "|" and the stock the panel's table asks for: "600001|600001";
// "-" for an empty unit or a page without a stock; units joined by ';' as
// split.units lists them.
std::string SplitStocks() {
    return EachUnit([](CVqSplitViewBase& unit) {
        auto* page = dynamic_cast<CViewCutPage*>(unit.GetActiveSubPage());
        const StockInfo* stock = page ? page->GetCurrentStock() : nullptr;
        if (!stock) return std::string("-");
        std::string out = stock->GetCode().GetString();
        if (auto* right = dynamic_cast<CViewRight*>(page))
            if (auto* host = dynamic_cast<CDefRightBase*>(right->GetPanelWindow(right->GetCurrentPanel())))
                if (auto* grid = dynamic_cast<CVqGridTable*>(host->GetGrid())) {
                    const StockInfo* asked = grid->GetCurrentStockInfo();
                    out += std::string("|") + (asked ? asked->GetCode().GetString() : "-");
                }
        return out;
    });
}

// Per undivided unit whose shown page is a right-hand table panel (盘, 财,
// 配, 值): "panel=rows|first row|last row", a row's cells joined by " " and
// a cell's lines by "/" ("40030=37|总股本 1.90亿|股东权益比 30.30%"); "-" for
// other units, units joined by ';' as split.units lists them.
std::string SplitTables() {
    return EachUnit([](CVqSplitViewBase& unit) {
        auto* right = dynamic_cast<CViewRight*>(unit.GetActiveSubPage());
        const int panel = right ? right->GetCurrentPanel() : 0;
        auto* host = right ? dynamic_cast<CDefRightBase*>(right->GetPanelWindow(panel)) : nullptr;
        auto* grid = host ? dynamic_cast<CVqGridTable*>(host->GetGrid()) : nullptr;
        if (!grid || !grid->GetSafeHwnd()) return std::string("-");
        auto rowText = [&](int row) {
            std::string out;
            for (int column = 0; column < grid->GetColumnCount(); ++column) {
                CString cell = grid->GetItemText(row, column);
                cell.Replace("\r\n", "/");
                cell.Trim();
                if (column) out += " ";
                out += gbk::ToUtf8(cell.GetString());
            }
            return out;
        };
        const int first = grid->GetFixedRowCount(), rows = grid->GetRowCount() - first;
        std::string out = std::to_string(panel) + "=" + std::to_string(std::max(rows, 0));
        if (rows > 0) out += "|" + rowText(first) + "|" + rowText(grid->GetRowCount() - 1);
        return out;
    });
}

// Per undivided unit of the split page its number (the number 联动设置
// links units by), units joined by ';' as split.units lists them.
std::string SplitNumbers() {
    return EachUnit([](CVqSplitViewBase& unit) { return std::to_string(unit.GetUnitNumber()); });
}

// Per undivided unit of the split page "1" while it and every window it
// sits in are shown, "0" while a zoomed unit hides it (or the window that
// holds it), units joined by ';' as split.units lists them.
std::string SplitShownUnits() {
    return EachUnit([](CVqSplitViewBase& unit) {
        for (CWnd* w = &unit; w && !dynamic_cast<CFrameWnd*>(w); w = w->GetParent())
            if (!w->IsWindowVisible()) return std::string("0");
        return std::string("1");
    });
}

// Per undivided unit of the split page how many rows of the shown table
// page have a price (现价 holding a digit) and the first row's 现价
// ("30@10.23"): "-" for a unit whose shown page holds no report table,
// units joined by ';' as split.units lists them. Quote answers that reach
// the unit's table raise the count and move the price.
std::string SplitQuotedRows() {
    return EachUnit([](CVqSplitViewBase& unit) {
        auto* page = dynamic_cast<CViewCutPage*>(unit.GetActiveSubPage());
        auto* table = page ? dynamic_cast<CTableBaseWnd*>(page->GetMainTable()) : nullptr;
        CVqGridTable* grid = table && table->IsGridValid() ? table->GetGrid() : nullptr;
        const int price = grid ? grid->FindColumnIndex(10049) : -1;
        if (price < 0) return std::string("-");
        int quoted = 0;
        std::string top;
        for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
            const std::string text = grid->GetItemText(row, price).GetString();
            if (row == grid->GetFixedRowCount()) top = text;
            if (text.find_first_of("0123456789") != std::string::npos) ++quoted;
        }
        return std::to_string(quoted) + "@" + top;
    });
}

// Per undivided unit of the split page whether its shown page is an
// external program's: "1" with the program's window shown in it, "0" while
// it has none, "-" for other pages; units joined by ';' as split.units
// lists them.
std::string SplitPrograms() {
    return EachUnit([](CVqSplitViewBase& unit) {
        // Known by its class name; the program's window sits in the page's
        // child 1 while it shows.
        auto* page = dynamic_cast<CViewCutPage*>(unit.GetActiveSubPage());
        if (!page || std::strcmp(page->GetRuntimeClass()->m_lpszClassName, "CViewExternExePage") != 0)
            return std::string("-");
        CWnd* holder = page->GetDlgItem(1);
        return std::string(holder && holder->IsWindowVisible() ? "1" : "0");
    });
}

CStockParam* ActiveRequest() {
    auto* view = dynamic_cast<CVqView*>(ActivePage());
    return view ? &view->GetPageRequest() : nullptr;
}

// The active page frame's right-hand strip: "none" without a right bar,
// "hidden", or the strip's stock code and its screen rectangle.
std::string RightStrip() {
    CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(GetActiveChildFrame(nullptr));
    if (!bar) return "none";
    if (!bar->IsStripShown()) return "hidden";
    CViewRight* view = bar->GetView();
    CVqDrawObj* panel = view ? view->m_pPanelObj : nullptr;
    const StockInfo* stock = panel ? panel->GetStockRecord() : nullptr;
    const std::string code = stock ? std::string(stock->m_code.m_szCode, strnlen(stock->m_code.m_szCode, 6)) : "";
    return code + "," + WindowRectText(view);
}

// The Level-2 bars of the active page frame: "right:W,H:shown;simple:W,H:
// shown:tab ids,...:current panel;bottom:hidden" (a kind without a bar
// "none"); empty on a frame without them.
std::string Level2Bars() {
    FrameBarMap* map = GetFrameBarMap(GetActiveChildFrame(nullptr));
    if (!map || !LookupWordMap(map, kLevel2RightKind)) return {};
    std::string text;
    const std::pair<const char*, WORD> kinds[] = {
        {"right", kLevel2RightKind}, {"simple", kLevel2SimpleKind}, {"bottom", kLevel2BottomKind}};
    for (const auto& [name, kind] : kinds) {
        auto* bar = dynamic_cast<CDlgToolBarBase*>(LookupWordMap(map, kind));
        if (!text.empty()) text += ";";
        text += name;
        if (!bar) {
            text += ":none";
            continue;
        }
        CRect rect;
        bar->GetWindowRect(&rect);
        text += ":" + std::to_string(rect.Width()) + "," + std::to_string(rect.Height());
        text += bar->IsWindowVisible() ? ":shown" : ":hidden";
        auto* simple = dynamic_cast<CLvl2Simple*>(bar);
        CViewRight* view = simple ? simple->GetView() : nullptr;
        CTabRight* tabs = view ? view->GetTabStrip() : nullptr;
        if (!tabs) continue;
        std::string ids;
        for (int i = 0; i < tabs->GetItemCount(); ++i)
            if (const CoolTabItem* item = tabs->GetItemAt(i)) ids += (ids.empty() ? "" : ",") + std::to_string(item->data);
        text += ":" + ids + ":" + std::to_string(view->GetCurrentPanel());
    }
    return text;
}

// The codes the panels of the Level-2 right and simple bars show,
// "right code|simple code" (empty for a bar without a stock); empty on a
// frame without them.
std::string Level2Stocks() {
    FrameBarMap* map = GetFrameBarMap(GetActiveChildFrame(nullptr));
    if (!map || !LookupWordMap(map, kLevel2RightKind)) return {};
    std::string text;
    for (WORD kind : {kLevel2RightKind, kLevel2SimpleKind}) {
        auto* bar = dynamic_cast<CLvl2Right*>(LookupWordMap(map, kind));
        CViewRight* view = bar ? bar->GetView() : nullptr;
        const StockInfo* stock = view && view->m_pPanelObj ? view->m_pPanelObj->GetStockRecord() : nullptr;
        if (kind == kLevel2SimpleKind) text += "|";
        if (stock) text += stock->m_code.GetCode().GetString();
    }
    return text;
}

// The right-hand strip's tabs as "caption@x,y|..." (each tab's centre in
// screen pixels) and its current panel id; empty while the strip is hidden.
std::string RightTabs() {
    CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(GetActiveChildFrame(nullptr));
    CViewRight* view = bar && bar->IsStripShown() ? bar->GetView() : nullptr;
    CTabRight* tabs = view ? view->GetTabStrip() : nullptr;
    if (!tabs || !tabs->GetSafeHwnd() || !tabs->IsWindowVisible()) return {};
    std::string text;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        const CoolTabItem* item = tabs->GetItemAt(i);
        if (!item) continue;
        CPoint centre = item->rect.CenterPoint();
        tabs->ClientToScreen(&centre);
        if (!text.empty()) text += "|";
        text += std::string(item->caption.GetString()) + "@" + std::to_string(centre.x) + "," + std::to_string(centre.y);
    }
    return text;
}

// The title buttons of the active page's chart that are placed: each as
// "key:tip@x,y" with its centre on the screen, ';'-separated.
std::string ChartButtons() {
    CWnd* page = ActivePage();
    auto* view = dynamic_cast<CVqView*>(page);
    auto* cut = view ? dynamic_cast<CCutBase*>(view->GetCurrentCut()) : nullptr;
    if (!cut) return {};
    std::string text;
    for (int i = 0; i < cut->m_buttonBar.GetButtonCount(); ++i) {
        const CObjButton* button = cut->m_buttonBar.GetButton(i);
        if (!button || button->IsHidden() || button->rect.IsRectEmpty()) continue;
        CRect r = view->LogicalToDevice(button->rect);
        page->ClientToScreen(&r);
        const CPoint centre = r.CenterPoint();
        if (!text.empty()) text += ";";
        text += std::to_string(button->key) + ":" + button->tooltip.GetString() + "@" + std::to_string(centre.x) +
                "," + std::to_string(centre.y);
    }
    return text;
}

// The title buttons of the figures of the active page's chart (添加新的指标图,
// 最大化/最小化指标图 ...) that are placed, as ChartButtons gives them.
std::string FigureButtons() {
    CWnd* page = ActivePage();
    auto* view = dynamic_cast<CVqView*>(page);
    auto* cut = view ? dynamic_cast<CCutBase*>(view->GetCurrentCut()) : nullptr;
    if (!cut) return {};
    std::string text;
    for (int f = 0; f < cut->GetChildCount(); ++f) {
        CVqBase* figure = cut->GetChildAt(f);
        CObjButtonBar* bar = figure && figure->IsVisible() ? figure->GetTitleButtons() : nullptr;
        for (int i = 0; bar && i < bar->GetButtonCount(); ++i) {
            const CObjButton* button = bar->GetButton(i);
            if (!button || button->IsHidden() || button->rect.IsRectEmpty()) continue;
            CRect r = view->LogicalToDevice(button->rect);
            page->ClientToScreen(&r);
            const CPoint centre = r.CenterPoint();
            if (!text.empty()) text += ";";
            text += std::to_string(button->key) + ":" + button->tooltip.GetString() + "@" +
                    std::to_string(centre.x) + "," + std::to_string(centre.y);
        }
    }
    return text;
}

// The main window's tip while it shows: its text and window rectangle,
// "text|l,t,r,b"; empty while hidden.
std::string MainTipText() {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CRichTooltip* tip = main ? main->GetTooltip() : nullptr;
    if (!tip || !tip->GetSafeHwnd() || !tip->IsWindowVisible()) return {};
    return std::string(tip->GetShownTool().text.GetString()) + "|" + WindowRectText(tip);
}

// The screen rectangle of the active page's 隐藏/显示右小图 button, empty
// when its chart has none (or has not placed it yet).
std::string RightPanelButton() {
    CWnd* page = ActivePage();
    auto* view = dynamic_cast<CVqView*>(page);
    auto* cut = view ? dynamic_cast<CCutBase*>(view->GetCurrentCut()) : nullptr;
    CObjButton* button = cut ? cut->m_buttonBar.FindButton(kButtonRightPanel) : nullptr;
    if (!button || button->rect.IsRectEmpty()) return {};
    CRect r = view->LogicalToDevice(button->rect);
    page->ClientToScreen(&r);
    return RectText(r);
}

std::string Hex(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value) & 0xFFFFFFFFul);
    return text;
}

// The K-line page in front: its main figure, or null.
CDrawTechKLine* FrontKLineFigure() {
    auto* view = dynamic_cast<CVqView*>(ActivePage());
    auto* kline = view ? dynamic_cast<CCutTechAnalysis*>(view->GetKLineCut(kPageKLine)) : nullptr;
    return kline ? dynamic_cast<CDrawTechKLine*>(kline->GetMainFigure()) : nullptr;
}

// The K-line page's cross cursor in screen pixels: "x,y|plot|label", the
// cursor point, the main figure's plot and the drawn value label box
// (empty when none); empty without a cursor point.
std::string KLineCrossCursor() {
    CWnd* page = ActivePage();
    auto* view = dynamic_cast<CVqView*>(page);
    auto* kline = view ? dynamic_cast<CCutTechAnalysis*>(view->GetKLineCut(kPageKLine)) : nullptr;
    auto* main = kline ? dynamic_cast<CDrawTechKLine*>(kline->GetMainFigure()) : nullptr;
    if (!main || !main->GetPainter() || kline->m_ptCursor.x < 0) return {};
    auto toScreen = [&](const CRect& logical) {
        CRect r = view->LogicalToDevice(logical);
        page->ClientToScreen(&r);
        return r;
    };
    const CRect at = toScreen(CRect(kline->m_ptCursor, CSize(0, 0)));
    auto labelText = [&](const CRect& box) { return box.IsRectEmpty() ? std::string() : RectText(toScreen(box)); };
    return std::to_string(at.left) + "," + std::to_string(at.top) + "|" +
           RectText(toScreen(CRect(main->GetPainter()->GetPlotRect()))) + "|" + labelText(kline->m_rcPriceLabel) +
           "|" + labelText(kline->m_rcTimeLabel);
}

// The cross cursor of the intraday or index chart in front in screen
// pixels: "x,y|time box|value box", the cursor point and the drawn label
// boxes (empty when none); empty while no cross cursor shows.
std::string TrendCrossCursor() {
    CWnd* page = ActivePage();
    auto* view = dynamic_cast<CVqView*>(page);
    CVqBase* current = view ? view->GetCurrentCut() : nullptr;
    CCutBase* cut = dynamic_cast<CCutStockTrend*>(current);
    if (!cut) cut = dynamic_cast<CCutMajorIndexTrend*>(current);
    if (!cut || !cut->m_nCursorMode || !CCutBase::IsCrossCursorOn() || cut->m_ptCursor.x < 0) return {};
    auto toScreen = [&](const CRect& logical) {
        CRect r = view->LogicalToDevice(logical);
        page->ClientToScreen(&r);
        return r;
    };
    const CRect at = toScreen(CRect(cut->m_ptCursor, CSize(0, 0)));
    auto labelText = [&](const CRect& box) { return box.IsRectEmpty() ? std::string() : RectText(toScreen(box)); };
    return std::to_string(at.left) + "," + std::to_string(at.top) + "|" + labelText(cut->m_rcTimeLabel) + "|" +
           labelText(cut->m_rcPriceLabel);
}

// The bottom tab row of the chart page in front: its fixed items, then its
// items, each as "caption@x,y" with the centre of its box on the screen,
// ';'-separated; empty without a row.
std::string BottomTabs() {
    auto* page = dynamic_cast<CViewCutPage*>(ActivePage());
    CNuvCoolTab* tab = page ? page->m_pBottomTab : nullptr;
    if (!tab || !tab->GetSafeHwnd()) return {};
    std::string text;
    auto add = [&](const CoolTabItem* item) {
        if (!item) return;
        CPoint centre = item->rect.CenterPoint();
        tab->ClientToScreen(&centre);
        if (!text.empty()) text += ";";
        text += std::string(item->caption.GetString()) + "@" + std::to_string(centre.x) + "," +
                std::to_string(centre.y);
    };
    for (int i = 0; i < tab->GetFixedItemCount(); ++i) add(tab->GetFixedItem(i));
    for (int i = 0; i < tab->GetItemCount(); ++i) add(tab->GetItemAt(i));
    return text;
}

// A K-line page's describe(group, first figure's indicator) for each panel,
// top to bottom, joined by separator; empty without a page.
template <class Describe>
std::string EachPanelOf(CCutTechAnalysis* kline, const char* separator, Describe describe) {
    if (!kline) return {};
    std::string text;
    for (IFigureGroup* g : kline->m_groups) {
        auto* group = dynamic_cast<CDragObjManager*>(g);
        auto* first = group ? dynamic_cast<CDrawTechKLine*>(group->First()) : nullptr;
        if (!text.empty()) text += separator;
        text += describe(group, first ? first->GetTechIndicator() : nullptr);
    }
    return text;
}

// The same of the K-line page in front; empty on other pages.
template <class Describe>
std::string EachKLinePanel(const char* separator, Describe describe) {
    auto* view = dynamic_cast<CVqView*>(ActivePage());
    return EachPanelOf(view ? dynamic_cast<CCutTechAnalysis*>(view->GetCurrentCut()) : nullptr, separator, describe);
}

// "name:height" of a panel's first figure.
std::string PanelHeight(CDragObjManager* group, const CTechAnalysisObj* indicator) {
    return (indicator ? std::string(indicator->GetName().GetString()) : std::string("?")) + ":" +
           std::to_string(group ? group->GetBoundsRect().Height() : 0);
}

// "name:height" of each panel's first figure, comma-separated.
std::string KLinePanels() { return EachKLinePanel(",", PanelHeight); }

// Per undivided unit of the split page whose shown page is a K-line page,
// its panels as kline.panels gives them; "-" for other units.
std::string SplitKLinePanels() {
    return EachUnit([](CVqSplitViewBase& unit) {
        auto* view = dynamic_cast<CVqView*>(unit.GetActiveSubPage());
        auto* kline = view ? dynamic_cast<CCutTechAnalysis*>(view->GetCurrentCut()) : nullptr;
        return kline ? EachPanelOf(kline, ",", PanelHeight) : std::string("-");
    });
}

// Each panel's first figure's indicator with its parameter text
// ("MACD(12,26,9)"), ';'-separated.
std::string KLineParams() {
    return EachKLinePanel(";", [](CDragObjManager*, const CTechAnalysisObj* indicator) {
        return indicator ? std::string(indicator->GetName().GetString()) + indicator->m_descriptor.m_strParams.GetString()
                         : std::string();
    });
}

// "bar:values" of each panel's first figure as its title last showed them
// (the bar the title was drawn for, its line values), ';'-separated.
std::string KLineTitles() {
    auto* view = dynamic_cast<CVqView*>(ActivePage());
    auto* kline = view ? dynamic_cast<CCutTechAnalysis*>(view->GetCurrentCut()) : nullptr;
    if (!kline) return {};
    std::string text;
    for (IFigureGroup* g : kline->m_groups) {
        auto* group = dynamic_cast<CDragObjManager*>(g);
        auto* first = group ? dynamic_cast<CDrawTechKLine*>(group->First()) : nullptr;
        const CTechAnalysisObj* indicator = first ? first->GetTechIndicator() : nullptr;
        if (!text.empty()) text += ";";
        if (!indicator) continue;
        const int bar = first->TitleBar();
        text += std::to_string(bar) + ":" + indicator->GetValuesText(bar, ",").GetString();
    }
    return text;
}

// The value cells of the strip's shown quote tables, "caption=text;...".
std::string RightValues() {
    CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(GetActiveChildFrame(nullptr));
    CViewRight* view = bar && bar->IsStripShown() ? bar->GetView() : nullptr;
    CCutRMainManager* manager = view ? view->GetManager() : nullptr;
    CCutRBottom* bottom = manager ? manager->GetBottomPanel() : nullptr;
    std::string text;
    for (CVqDrawObj* panel : bottom ? bottom->CreatedPanels() : std::vector<CVqDrawObj*>{}) {
        auto* table = dynamic_cast<CDrawRTable*>(panel);
        if (!table || !table->IsVisible()) continue;
        for (int index = 0; index < table->GetCellCount(); ++index) {
            const int row = table->m_nCols > 0 ? index / table->m_nCols : 0;
            const CellLayout* layout = row < table->m_arrRowLayouts.GetSize() ? table->m_arrRowLayouts.GetAt(row) : nullptr;
            CString caption = layout ? CString(layout->caption) : CString();
            caption.Trim();
            if (caption.IsEmpty()) continue;
            CString value;
            table->GetCellText(index, value);
            const CellLayout* valueLayout = table->ValueLayoutOf(index);
            value = CDrawRTable::ShownText(value, valueLayout ? valueLayout->kind : 0);
            value.Trim();
            text += (text.empty() ? "" : ";") + std::string(caption.GetString()) + "=" + value.GetString();
        }
    }
    return text;
}

// The intraday page in front, or null.
CCutStockTrend* FrontTrend() {
    auto* view = dynamic_cast<CVqView*>(ActivePage());
    return view ? dynamic_cast<CCutStockTrend*>(view->GetCurrentCut()) : nullptr;
}

CRSSDataBrowser* FrontNewsPanel() {
    CCutStockTrend* trend = FrontTrend();
    IRSSListSink* sink = trend && trend->m_pNewsFigure ? trend->m_pNewsFigure->GetBrowser() : nullptr;
    return dynamic_cast<CRSSDataBrowser*>(sink);
}

CCutStarField* FrontStarField() {
    auto* view = dynamic_cast<CVqView*>(ActivePage());
    return view ? dynamic_cast<CCutStarField*>(view->GetCurrentCut()) : nullptr;
}

CCutGannAnalysis* FrontGann() {
    auto* view = dynamic_cast<CVqView*>(ActivePage());
    return view ? dynamic_cast<CCutGannAnalysis*>(view->GetCurrentCut()) : nullptr;
}

void ProbeTick(HWND, UINT, UINT_PTR, DWORD) { stateprobe::WriteIfChanged(stateprobe::PathFromEnvironment()); }

// The splitter bars of the region in front, in screen coordinates,
// separated by ";".
std::string SplitBars() {
    auto* view = dynamic_cast<CVqView*>(ActivePage());
    auto* cut = view ? dynamic_cast<CCutBase*>(view->GetCurrentCut()) : nullptr;
    CWnd* window = view ? view->GetWindowObject() : nullptr;
    if (!cut || !window || !window->GetSafeHwnd()) return {};
    std::string text;
    for (CVqBase* child : cut->m_children) {
        auto* bar = dynamic_cast<CDrawSplitBar*>(child);
        if (!bar) continue;
        CRect r = view->LogicalToDevice(bar->GetBoundsRect());
        window->ClientToScreen(&r);
        if (!text.empty()) text += ";";
        text += RectText(r);
    }
    return text;
}

// The multi-chart page in front: its layout style, then each chart pane
// as kind:period:code ("2048;96:48:600000,105:3:600000,..."); empty when
// the page in front is no multi-chart page.
std::string MultiChartPanes() {
    CWnd* page = ActivePage();
    auto* multi = dynamic_cast<CViewMulti*>(page);
    if (multi && !multi->GetSplitter()) {
        CWnd* splitter = multi->GetParent();
        multi = splitter ? dynamic_cast<CViewMulti*>(splitter->GetParent()) : nullptr;
    }
    if (!multi || !multi->GetSplitter()) return {};
    std::string text = std::to_string(multi->GetLayoutStyle()) + ";";
    bool first = true;
    for (CViewCutPage* pane : multi->GetPanes()) {
        const CStockParam& d = pane->GetPageRequest();
        if (!first) text += ",";
        first = false;
        text += std::to_string(d.m_lId) + ":" + std::to_string(d.m_lKind & 0xFF) + ":" + d.GetCodeText().GetString();
    }
    return text;
}

// The hot-spot page in front: its four panes, row by row, each as what it
// lists ("kind/list/market/name" of its table's report) or shows
// ("kind/code"), ";"-separated. Empty on other pages.
std::string HotSpotPanes() {
    CFLHomeView* home = nullptr;
    for (CWnd* w = ActivePage(); w && !home; w = w->GetParent()) home = dynamic_cast<CFLHomeView*>(w);
    if (!home || !home->GetSplitter()) return {};
    const TableWindowOps& ops = GetTableWindowOps();
    std::string text;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            if (!text.empty()) text += ";";
            CViewBlockPage* pane = home->GetPane(row, col);
            if (!pane) continue;
            CStockParam listed;
            if (CWnd* table = pane->GetMainTable(); table && ops.currentReportTab && ops.currentReportTab(table, listed)) {
                char head[48];
                std::snprintf(head, sizeof head, "%ld/0x%lX/0x%X/", static_cast<long>(listed.m_lId),
                              static_cast<unsigned long>(listed.GetListKind()), listed.m_code.m_wMarket);
                text += head;
                text += gbk::ToUtf8(listed.GetName32().GetString());
                continue;
            }
            const CStockParam& shown = pane->GetPageRequest();
            text += std::to_string(shown.m_lId) + "/" + shown.GetCodeText().GetString();
        }
    return text;
}

// 板块热点追踪 in front: its two trend panes (upper, lower) as
// "submode:minutes", the sub mode the intraday chart's bands follow ('0'
// price and volume, others a third band); "-" for a pane without a chart.
std::string HotSpotTrends() {
    CFLHomeView* home = nullptr;
    for (CWnd* w = ActivePage(); w && !home; w = w->GetParent()) home = dynamic_cast<CFLHomeView*>(w);
    if (!home || !home->GetSplitter()) return {};
    std::string text;
    for (int row = 0; row < 2; ++row) {
        CViewBlockPage* pane = home->GetPane(row, 1);
        auto* trend = pane ? dynamic_cast<CCutStockTrend*>(pane->GetCurrentCut()) : nullptr;
        text += row ? ";" : "";
        text += trend ? std::string(1, static_cast<char>(trend->m_nSubMode)) + ":" + std::to_string(trend->GetMinuteCount())
                      : std::string("-");
    }
    return text;
}

// The ranking grids under the window, in window order: each grid's title
// strip text and the screen centre of its kind button ("title@x,y", or
// "title@-" without one), ";"-separated.
void CollectRankingGrids(CWnd* window, std::string& text) {
    for (CWnd* child = window->GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
        if (!child->IsWindowVisible()) continue;
        if (auto* grid = dynamic_cast<CNuvGridTableSpe*>(child)) {
            if (!text.empty()) text += ';';
            text += gbk::ToUtf8(grid->StripTitle().GetString());
            const CRect button = grid->GetKindButton();
            if (button.IsRectEmpty()) {
                text += "@-";
            } else {
                CPoint centre = button.CenterPoint();
                grid->ClientToScreen(&centre);
                text += "@" + std::to_string(centre.x) + "," + std::to_string(centre.y);
            }
        }
        CollectRankingGrids(child, text);
    }
}

// The ranking grids under the window, in window order: the number of rows
// showing a stock in each, ";"-separated.
void CollectRankingRows(CWnd* window, std::string& text) {
    for (CWnd* child = window->GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
        if (!child->IsWindowVisible()) continue;
        if (auto* grid = dynamic_cast<CNuvGridTableSpe*>(child)) {
            int rows = 0;
            for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
                if (grid->GetRowStock(row)) ++rows;
            if (!text.empty()) text += ';';
            text += std::to_string(rows);
        }
        CollectRankingRows(child, text);
    }
}

// The hot-spot page's two tables: "<rows>:<first row's code>" of the upper
// (block indexes) and the lower table (the block), ";"-separated; empty on
// other pages.
std::string HotSpotRows() {
    CFLHomeView* home = nullptr;
    for (CWnd* w = ActivePage(); w && !home; w = w->GetParent()) home = dynamic_cast<CFLHomeView*>(w);
    if (!home || !home->GetSplitter()) return {};
    const TableWindowOps& ops = GetTableWindowOps();
    std::string text;
    for (int row = 0; row < 2; ++row) {
        if (row) text += ";";
        CViewBlockPage* pane = home->GetPane(row, 0);
        CWnd* table = pane ? pane->GetMainTable() : nullptr;
        if (!table || !ops.rowStocks) continue;
        std::vector<StockInfo*> rows = ops.rowStocks(table);
        std::erase(rows, nullptr);
        text += std::to_string(rows.size()) + ":";
        if (!rows.empty()) text += rows.front()->m_code.GetCode().GetString();
    }
    return text;
}

}  // namespace

namespace {

// The main tool bar while shown: each button's command and its centre on
// the screen ("id@x,y", ";"-separated, separators left out).
// The page tabs: "<selected>|<caption>@<x>,<y>[+];..." with each tab's
// centre on the screen and + when a page window is linked; empty without
// a strip.
std::string PageTabsText() {
    CTabManagerWnd* manager = GetTabManager();
    CNuvCoolTab* strip = manager ? manager->GetTabStrip() : nullptr;
    if (!strip || !strip->GetSafeHwnd() || !strip->IsWindowVisible()) return std::string();
    strip->Layout();
    std::string text = std::to_string(strip->GetCurSel()) + "|";
    bool first = true;
    for (int i = 0; i < strip->GetItemCount(); ++i) {
        const CoolTabItem* item = strip->GetItemAt(i);
        if (!item) continue;
        CRect r = item->rect;
        strip->ClientToScreen(&r);
        char place[48];
        std::snprintf(place, sizeof place, "@%d,%d%s", r.CenterPoint().x, r.CenterPoint().y, item->data ? "+" : "");
        text += (first ? "" : ";") + gbk::ToUtf8(item->caption.GetString()) + place;
        first = false;
    }
    return text;
}

// The left tree bar: "<left>,<width>|<tab>[*];...|<root>{<child>,...};..."
// (the selected tab starred; the shown page's root items with their
// children), empty while it is hidden or missing.
std::string InfoTreeBarText() {
    CDlgToolBarInfoTree* bar = FindInfoTreeBar();
    if (!bar || !bar->IsWindowVisible()) return std::string();
    CRect r;
    bar->GetWindowRect(&r);
    std::string text = std::to_string(r.left) + "," + std::to_string(r.Width()) + "|";
    if (CNuvCoolTab* tabs = bar->GetTabStrip())
        for (int i = 0; i < tabs->GetItemCount(); ++i)
            if (const CoolTabItem* item = tabs->GetItemAt(i))
                text += (i ? ";" : "") + gbk::ToUtf8(item->caption.GetString()) + (i == tabs->GetCurSel() ? "*" : "");
    text += "|";
    auto* tree = dynamic_cast<CTreeCtrl*>(bar->GetCurrentPage());
    for (HTREEITEM item = tree ? tree->GetRootItem() : nullptr; item; item = tree->GetNextSiblingItem(item)) {
        if (text.back() != '|') text += ";";
        text += gbk::ToUtf8(tree->GetItemText(item).GetString()) + "{";
        for (HTREEITEM child = tree->GetChildItem(item); child; child = tree->GetNextSiblingItem(child))
            text += gbk::ToUtf8(tree->GetItemText(child).GetString()) + (tree->GetNextSiblingItem(child) ? "," : "");
        text += "}";
    }
    return text;
}

// The pocket bar while it shows: "<left>,<width>|<folder>[*]@x,y;...|<item>@x,y;..."
// with the open folder starred and the screen centre of its header, then
// the open folder's tree items that show, each with the screen centre of
// its text; empty while hidden or missing.
std::string PocketBarText() {
    CPocketToolBar* bar = GetPocketBar(FALSE);
    if (!bar || !bar->IsWindowVisible()) return std::string();
    CRect r;
    bar->GetWindowRect(&r);
    std::string text = std::to_string(r.left) + "," + std::to_string(r.Width()) + "|";
    CVukCoolOutBarCtrl* folders = bar->GetFolderBar();
    const int open = folders ? folders->GetSelFolder() : -1;
    for (int i = 0; folders && i < folders->GetFolderCount(); ++i) {
        const DWORD id = folders->GetFolderData(i);
        const char* title = id == 1 ? "功能" : id == 2 ? "公式" : id == 3 ? "股票" : "?";
        CRect header;
        folders->GetFolderRect(i, header);
        folders->ClientToScreen(&header);
        text += (i ? ";" : "") + gbk::ToUtf8(title) + (i == open ? "*" : "") + "@" +
                std::to_string(header.CenterPoint().x) + "," + std::to_string(header.CenterPoint().y);
    }
    text += "|";
    auto* tree = dynamic_cast<CTreeCtrl*>(folders ? folders->GetFolderWnd(open) : nullptr);
    if (!tree || !tree->IsWindowVisible()) return text;
    CRect client;
    tree->GetClientRect(&client);
    bool first = true;
    for (HTREEITEM item = tree->GetFirstVisibleItem(); item; item = tree->GetNextVisibleItem(item)) {
        CRect label;
        if (!tree->GetItemRect(item, &label, TRUE) || label.top >= client.bottom) break;
        tree->ClientToScreen(&label);
        text += (first ? "" : ";") + gbk::ToUtf8(tree->GetItemText(item).GetString()) + "@" +
                std::to_string(label.CenterPoint().x) + "," + std::to_string(label.CenterPoint().y);
        first = false;
    }
    return text;
}

// The main menu bar's title ("left,top,right,bottom", empty when none is
// written) and every button of the bar ("l,t,r,b;..."): the page frame's
// window buttons, the "Top" group's and the main window's; bar coordinates.
CMenuBarCtrl* MainMenuBar() {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return main ? main->GetMenuBar() : nullptr;
}

std::string MenuBarTitleText() {
    CMenuBarCtrl* bar = MainMenuBar();
    if (!bar || bar->GetTitleRect().IsRectEmpty()) return std::string();
    return RectText(bar->GetTitleRect());
}

std::string MenuBarButtonsText() {
    CMenuBarCtrl* bar = MainMenuBar();
    if (!bar) return std::string();
    const MdiButtonsLayout mdi = bar->GetMdiButtonsLayout();
    std::vector<CRect> rects;
    for (const CRect& r : {mdi.helpRect, mdi.minimiseRect, mdi.restoreRect, mdi.maximiseRect, mdi.closeRect})
        if (mdi.child && !r.IsRectEmpty()) rects.push_back(r);
    for (const CRect& r : GetTitleButtonRects()) rects.push_back(r);
    std::string text;
    for (const CRect& r : rects) text += (text.empty() ? "" : ";") + RectText(r);
    return text;
}

std::string MainToolBarText() {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CMenuXPToolBar* bar = main ? main->GetMainToolBar() : nullptr;
    if (!bar || !bar->IsWindowVisible()) return std::string();
    CToolBarCtrl& ctrl = bar->GetToolBarCtrl();
    std::string text;
    for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
        TBBUTTON b{};
        CRect r;
        if (!ctrl.GetButton(i, &b) || (b.fsStyle & TBSTYLE_SEP) || !ctrl.GetItemRect(i, &r)) continue;
        ctrl.ClientToScreen(&r);
        char item[48];
        std::snprintf(item, sizeof item, "%s%d@%d,%d", text.empty() ? "" : ";", b.idCommand, r.CenterPoint().x,
                      r.CenterPoint().y);
        text += item;
    }
    return text;
}

std::string MenuBarCells() {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CMenuBarCtrl* bar = main ? main->GetMenuBar() : nullptr;
    if (!bar || !bar->IsWindowVisible()) return {};
    std::string text;
    for (int i = 0; i < bar->GetCellCount(); ++i) {
        CRect r = bar->GetCellRect(i);
        bar->ClientToScreen(&r);
        char cell[40];
        std::snprintf(cell, sizeof cell, "%s%d@%d,%d", text.empty() ? "" : ";", i, static_cast<int>(r.CenterPoint().x),
                      static_cast<int>(r.CenterPoint().y));
        text += cell;
    }
    return text;
}

std::string OpenMenuItems() {
    std::string text;
    for (const ShownMenuItem& item : ShownMenuItems()) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "%s%u:%x@%d,%d", text.empty() ? "" : ";", item.id, item.flags,
                      static_cast<int>(item.center.x), static_cast<int>(item.center.y));
        text += entry;
    }
    return text;
}

// The top title bar's tool bar (打开 ... 帮助, 服务): each button as
// "command@x,y", its centre on the screen, "-" after a greyed one; empty
// while it does not show.
std::string TitleToolBarText() {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CMainFrmTopTitle* title = main ? main->GetTopTitleBar() : nullptr;
    CTitleToolBarDlg* dialog = title ? title->GetToolBarDialog() : nullptr;
    if (!dialog || !dialog->GetSafeHwnd() || !dialog->IsWindowVisible()) return std::string();
    CToolBar& bar = dialog->m_wndToolBar;
    std::string text;
    for (int i = 0; i < bar.GetCount(); ++i) {
        CRect r;
        bar.GetItemRect(i, &r);
        bar.ClientToScreen(&r);
        char item[48];
        std::snprintf(item, sizeof item, "%s%u@%d,%d%s", text.empty() ? "" : ";", bar.GetItemID(i), r.CenterPoint().x,
                      r.CenterPoint().y, (bar.GetButtonStyle(i) & TBBS_DISABLED) ? "-" : "");
        text += item;
    }
    return text;
}

}  // namespace

void InstallStateProbeFields() {
    using stateprobe::RegisterField;
    RegisterField("main.rect", [] { return WindowRectText(AfxGetMainWnd()); });
    // The codes the server is asked to push, every pane's: "600000,1A0001,...".
    RegisterField("push.codes", [] {
        std::string text;
        for (const StockCode& code : CPushCodeList::Program().Codes())
            text += (text.empty() ? "" : ",") + code.GetCode().str();
        return text;
    });
    RegisterField("page.frame", [] {
        CVqChildFrame* frame = GetActiveChildFrame(nullptr);
        if (!frame || !frame->GetSafeHwnd()) return std::string();
        return std::string(frame->IsZoomed() ? "max " : "normal ") + WindowRectText(frame);
    });
    RegisterField("toolbar.main", [] { return MainToolBarText(); });
    RegisterField("menubar.title", [] { return MenuBarTitleText(); });
    RegisterField("menubar.buttons", [] { return MenuBarButtonsText(); });
    RegisterField("toolbar.title", [] { return TitleToolBarText(); });
    // The main menu bar's cells ("index@x,y;...", screen centres), the open
    // pop-up's items ("id:flags@x,y;...", MF_ flags in hex, a sub-menu's
    // position for its id) and the prompt the status bar shows in place of
    // its tickers (the hovered menu item's or tool button's).
    // The texts of the push buttons on the visible windows, "|" between.
    RegisterField("buttons.shown", [] {
        std::string text;
        for (const CString& button : ShownButtonTexts()) text += (text.empty() ? "" : "|") + std::string(button.GetString());
        return text;
    });
    RegisterField("menu.bar", [] { return MenuBarCells(); });
    RegisterField("menu.items", [] { return OpenMenuItems(); });
    RegisterField("status.prompt", [] {
        CIndexStatusBar* bar = GetIndexStatusBar();
        return bar ? std::string(bar->MenuPrompt().GetString()) : std::string();
    });
    RegisterField("page.tabs", [] { return PageTabsText(); });
    RegisterField("infotree.bar", [] { return InfoTreeBarText(); });
    RegisterField("pocket.bar", [] { return PocketBarText(); });
    RegisterField("focus", [] { return ClassOf(CWnd::GetFocus()); });
    // The pop-up menu shown now: its items' texts, ","-separated, a checked
    // one marked "*", a sub-menu's items in braces after its text
    // ("显示/隐藏{工具条*,交易}"); empty while none shows.
    RegisterField("popup.menu", [] { return PopupMenuText(GetTrackingMenu()); });
    RegisterField("main.tip", [] { return MainTipText(); });
    // Presses refused so far on windows a modal dialog blocked.
    RegisterField("modal.refused", [] { return std::to_string(RefusedPressCount()); });
    // The focused control's text (an edit box's contents), so a scenario can
    // check that what it typed arrived before it goes on.
    // The class of the window with the keyboard focus ("" without one).
    RegisterField("focus.class", [] {
        CWnd* focus = CWnd::GetFocus();
        const CRuntimeClass* cls = focus && focus->GetSafeHwnd() ? focus->GetRuntimeClass() : nullptr;
        return std::string(cls && cls->m_lpszClassName ? cls->m_lpszClassName : "");
    });
    RegisterField("focus.text", [] {
        CWnd* focus = CWnd::GetFocus();
        if (!focus || !focus->GetSafeHwnd()) return std::string();
        CString text;
        focus->GetWindowText(text);
        return gbk::ToUtf8(text.GetString());
    });
    // The active window's caption and the rows of each of its list boxes,
    // the selected row marked "*": "连接主站|行情本机  127.0.0.1:7709*;..."
    // (lists separated by "|"); empty without an active window.
    RegisterField("dialog.lists", [] {
        CWnd* active = CWnd::GetActiveWindow();
        if (!active || !active->GetSafeHwnd()) return std::string();
        CString caption;
        active->GetWindowText(caption);
        std::string text = gbk::ToUtf8(caption.GetString());
        for (CWnd* child = active->GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
            auto* list = dynamic_cast<CListBox*>(child);
            if (!list) continue;
            text += '|';
            for (int i = 0; i < list->GetCount(); ++i) {
                CString row;
                list->GetText(i, row);
                text += (i ? ";" : "") + gbk::ToUtf8(row.GetString()) + (i == list->GetCurSel() ? "*" : "");
            }
        }
        return text;
    });
    // The active window's static labels as they draw (a mnemonic mark
    // drawn as an underlined letter, not as "&"), "|"-separated.
    RegisterField("dialog.labels", [] {
        CWnd* active = CWnd::GetActiveWindow();
        if (!active || !active->GetSafeHwnd()) return std::string();
        std::string text;
        for (CWnd* child = active->GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
            if (!child->IsKindOf(RUNTIME_CLASS(CStatic)) || !child->IsWindowVisible()) continue;
            const CString shown = StaticShownText(child);
            if (shown.IsEmpty()) continue;
            text += (text.empty() ? "" : "|") + gbk::ToUtf8(shown.GetString());
        }
        return text;
    });
    // The notice of an earlier run's crash report while it is open.
    RegisterField("crash.notice", [] {
        CDlgPrompt* notice = GetCrashReportNotice();
        return notice ? gbk::ToUtf8(notice->GetNotice().GetString()) : std::string();
    });
    // The text of the login's own prompt (the welcome page the server sent);
    // empty while none is open.
    RegisterField("prompt.open", [] {
        CDlgPrompt* prompt = GetOpenPrompt(1);
        if (!prompt || !prompt->GetSafeHwnd()) return std::string();
        CString text;
        prompt->TextBox().GetWindowText(text);
        return gbk::ToUtf8(text.GetString());
    });
    // The notice a top bar button opened: "left,top,width,height|text";
    // empty while none is open.
    RegisterField("topbar.notice", [] {
        CDlgPrompt* notice = GetTopBarNoticeWindow();
        if (!notice) return std::string();
        CRect r;
        notice->GetWindowRect(&r);
        char place[64];
        std::snprintf(place, sizeof place, "%d,%d,%d,%d|", r.left, r.top, r.Width(), r.Height());
        return place + gbk::ToUtf8(notice->GetNotice().GetString());
    });
    RegisterField("page.class", [] { return ClassOf(ActivePage()); });
    // The program's HTML page in front: "title|address"; empty on other pages.
    RegisterField("html.page", [] {
        auto* view = dynamic_cast<CVqHtmlView*>(ActivePage());
        if (!view) return std::string();
        return std::string((view->GetLocationName() + "|" + view->GetLocationURL()).GetString());
    });
    // The browser sites of the HTML pages: "the site class of the HTML page
    // in front (empty for other pages)|a navigation seen (0/1)|the latest
    // address the sites reported".
    RegisterField("html.site", [] {
        auto* view = dynamic_cast<CVqHtmlView*>(ActivePage());
        CWnd* site = view ? view->GetBrowserSite() : nullptr;
        return std::string(site ? site->GetRuntimeClass()->m_lpszClassName : "") + "|" +
               (CVqBrowseWnd::HasSeenNavigation() ? "1" : "0") + "|" +
               CVqBrowseWnd::GetLastNavigateUrl().GetString();
    });
    // The browser page in front (the information page's browser pane):
    // "tabs|active|caption,...|address|zoom|tab l,t,r,b" (the active tab's
    // screen rectangle); empty on other pages.
    RegisterField("info.browser", [] {
        auto* info = dynamic_cast<CViewInfo*>(ActivePage());
        auto* browser = info ? dynamic_cast<CVqHtmlManView*>(info->BrowserWindow()) : nullptr;
        if (!browser || !browser->IsWindowVisible()) return std::string();
        std::string captions;
        for (int i = 0; i < browser->GetSubPageCount(); ++i)
            captions += (i ? "," : "") + std::string(browser->GetTabCaption(i).GetString());
        CVqIEView* tab = browser->GetActiveBrowser();
        CRect rect;
        if (tab) tab->GetWindowRect(&rect);
        return std::to_string(browser->GetSubPageCount()) + "|" + std::to_string(browser->GetShownIndex()) + "|" +
               captions + "|" + std::string(browser->GetPageUrl().GetString()) + "|" +
               std::to_string(tab ? tab->GetZoom() : -1) + "|" + std::to_string(rect.left) + "," +
               std::to_string(rect.top) + "," + std::to_string(rect.right) + "," + std::to_string(rect.bottom);
    });
    RegisterField("page.id", [] {
        CStockParam* request = ActiveRequest();
        return request ? std::to_string(request->m_lId) : std::string();
    });
    RegisterField("page.kind", [] {
        CStockParam* request = ActiveRequest();
        return request ? Hex(request->m_lKind) : std::string();
    });
    RegisterField("page.market", [] {
        CStockParam* request = ActiveRequest();
        return request ? Hex(request->m_code.m_wMarket) : std::string();
    });
    RegisterField("page.stock", [] {
        CStockParam* request = ActiveRequest();
        return request ? std::string(request->GetCodeText().GetString()) : std::string();
    });
    RegisterField("multi.panes", [] { return MultiChartPanes(); });
    RegisterField("hotspot.panes", [] { return HotSpotPanes(); });
    RegisterField("hotspot.rows", [] { return HotSpotRows(); });
    RegisterField("hotspot.trends", [] { return HotSpotTrends(); });
    RegisterField("ranking.grids", [] {
        std::string text;
        if (CWnd* frame = GetActiveChildFrame(nullptr)) CollectRankingGrids(frame, text);
        return text;
    });
    RegisterField("ranking.rows", [] {
        std::string text;
        if (CWnd* frame = GetActiveChildFrame(nullptr)) CollectRankingRows(frame, text);
        return text;
    });
    RegisterField("split.units", [] { return SplitUnits(); });
    RegisterField("split.panels", [] { return SplitPanels(); });
    RegisterField("split.filled", [] { return SplitFilledCells(); });
    RegisterField("split.quotes", [] { return SplitQuotedRows(); });
    RegisterField("split.stocks", [] { return SplitStocks(); });
    RegisterField("split.numbers", [] { return SplitNumbers(); });
    RegisterField("split.shown", [] { return SplitShownUnits(); });
    RegisterField("split.klinepanels", [] { return SplitKLinePanels(); });
    RegisterField("split.programs", [] { return SplitPrograms(); });
    RegisterField("split.tables", [] { return SplitTables(); });
    RegisterField("right.strip", [] { return RightStrip(); });
    RegisterField("right.button", [] { return RightPanelButton(); });
    RegisterField("chart.buttons", [] { return ChartButtons(); });
    RegisterField("chart.figurebuttons", [] { return FigureButtons(); });
    RegisterField("right.tabs", [] { return RightTabs(); });
    RegisterField("level2.bars", [] { return Level2Bars(); });
    RegisterField("level2.stocks", [] { return Level2Stocks(); });
    RegisterField("right.panel", [] {
        CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(GetActiveChildFrame(nullptr));
        CViewRight* view = bar && bar->IsStripShown() ? bar->GetView() : nullptr;
        return view ? std::to_string(view->GetCurrentPanel()) : std::string();
    });
    // The strip's HTML page (tab 网): "shown|address|text" (shown 1 while
    // visible; the text as the page shows it); empty without the page.
    RegisterField("right.html", [] {
        CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(GetActiveChildFrame(nullptr));
        CViewRight* view = bar && bar->IsStripShown() ? bar->GetView() : nullptr;
        CWnd* child = view ? view->GetDlgItem(10163) : nullptr;
        auto* page = dynamic_cast<CVqHtmlView*>(child);
        if (!page || !page->GetBrowser()) return std::string();
        std::string text = page->GetBrowser()->GetPlainText().GetString();
        for (char& c : text)
            if (c == '\n' || c == '\r' || c == '|') c = ' ';
        return std::string(page->IsWindowVisible() ? "1|" : "0|") + page->GetLocationURL().GetString() + "|" + text;
    });
    // The strip's shown quote tables: each value cell with a caption as
    // "caption=text" (the text as drawn), ";"-separated.
    RegisterField("right.values", [] { return RightValues(); });
    // The strip's panel type (3 intraday, 4 K-line, 5-9 the index panels).
    RegisterField("right.kind", [] {
        CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(GetActiveChildFrame(nullptr));
        CViewRight* view = bar && bar->IsStripShown() ? bar->GetView() : nullptr;
        CCutRMainManager* manager = view ? view->GetManager() : nullptr;
        return manager ? std::to_string(manager->GetPanelType()) : std::string();
    });
    // The strip's top panel: "code|first value cell" (empty without one).
    RegisterField("right.top", [] {
        CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(GetActiveChildFrame(nullptr));
        CViewRight* view = bar && bar->IsStripShown() ? bar->GetView() : nullptr;
        CCutRMainManager* manager = view ? view->GetManager() : nullptr;
        CCutRBottom* bottom = manager ? manager->GetBottomPanel() : nullptr;
        auto* top = bottom ? dynamic_cast<CDrawRTable*>(bottom->GetTopPanel()) : nullptr;
        const StockInfo* stock = top ? top->GetStockRecord() : nullptr;
        if (!stock) return std::string();
        CString value;
        top->GetCellTextAt(0, 0, value);
        value.Trim();
        return std::string(stock->m_code.GetCode().GetString()) + "|" + gbk::ToUtf8(value.GetString());
    });
    // The strip's title: the code of the stock it names, empty without one.
    RegisterField("right.title", [] {
        CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(GetActiveChildFrame(nullptr));
        CViewRight* view = bar && bar->IsStripShown() ? bar->GetView() : nullptr;
        CCutRMainManager* manager = view ? view->GetManager() : nullptr;
        CCutRBottom* bottom = manager ? manager->GetBottomPanel() : nullptr;
        auto* title = bottom ? bottom->StatusStrip() : nullptr;
        const StockInfo* stock = title && title->IsVisible() ? title->GetStockRecord() : nullptr;
        return stock ? std::string(stock->m_code.GetCode().GetString()) : std::string();
    });
    // The strip's index trend (tab 指): "code|date|minutes" of the index
    // day it draws; empty on other tabs.
    RegisterField("right.indextrend", [] {
        CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(GetActiveChildFrame(nullptr));
        CViewRight* view = bar && bar->IsStripShown() ? bar->GetView() : nullptr;
        CCutRMainManager* manager = view ? view->GetManager() : nullptr;
        CCutRBottom* bottom = manager ? manager->GetBottomPanel() : nullptr;
        auto* trend = bottom ? dynamic_cast<CCutStockTrend*>(bottom->GetTabCut(rtab::kIndexTrend)) : nullptr;
        const StockInfo* stock = trend ? trend->GetStockRecord() : nullptr;
        if (!stock) return std::string();
        const auto* day = static_cast<const IntradayDayHead*>(trend->GetHistoryDayData());
        return std::string(stock->m_code.GetCode().GetString()) + "|" + std::to_string(day ? day->date : 0) + "|" +
               std::to_string(trend->GetMinuteCount());
    });
    RegisterField("kline.panels", [] { return KLinePanels(); });
    RegisterField("kline.params", [] { return KLineParams(); });
    RegisterField("kline.bottomtabs", [] { return BottomTabs(); });
    // The formulas of the main group's figures (the price chart and what is
    // drawn over it), comma-separated.
    RegisterField("kline.maingroup", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        auto* kline = view ? dynamic_cast<CCutTechAnalysis*>(view->GetCurrentCut()) : nullptr;
        CDragObjManager* group = kline ? kline->GetFirstGroup() : nullptr;
        std::string names;
        for (int i = 0; group && i < group->GetCount(); ++i) {
            auto* figure = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(i));
            CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
            const CExpression* formula = indicator ? indicator->GetFormula() : nullptr;
            if (!formula) continue;
            if (!names.empty()) names += ",";
            names += gbk::ToUtf8(formula->GetName().GetString());
        }
        return names;
    });
    // The main group's figures as "name:pitch:first bar", comma-separated:
    // what is drawn over the price chart shares its bars.
    RegisterField("kline.mainscale", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        auto* kline = view ? dynamic_cast<CCutTechAnalysis*>(view->GetCurrentCut()) : nullptr;
        CDragObjManager* group = kline ? kline->GetFirstGroup() : nullptr;
        std::string text;
        for (int i = 0; group && i < group->GetCount(); ++i) {
            auto* figure = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(i));
            CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
            if (!indicator || !figure->IsVisible()) continue;
            if (!text.empty()) text += ",";
            char scale[48];
            std::snprintf(scale, sizeof scale, ":%g:%d", static_cast<double>(figure->m_fBarPitch), figure->m_nFirstBar);
            text += gbk::ToUtf8(indicator->GetName().GetString()) + scale;
        }
        return text;
    });
    RegisterField("wizard.visible", [] {
        CWnd* wizard = KeyboardWizardWindow();
        return std::string(wizard && wizard->GetSafeHwnd() && wizard->IsWindowVisible() ? "1" : "0");
    });
    RegisterField("wizard.rect", [] { return WindowRectText(KeyboardWizardWindow()); });
    // The chart region in front (its class) and the minutes an intraday or
    // index page has filled (empty on other regions).
    RegisterField("chart.cut", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        CVqDrawObj* cut = view ? view->GetCurrentCut() : nullptr;
        const CRuntimeClass* cls = cut ? cut->GetRuntimeClass() : nullptr;
        return std::string(cls && cls->m_lpszClassName ? cls->m_lpszClassName : "");
    });
    // The open page windows, front first: their classes ("a;b;..."), so a
    // scenario can tell that no empty page stays behind.
    RegisterField("pages.frames", [] {
        auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        CWnd* client = main ? main->GetMDIClient() : nullptr;
        std::string text;
        for (CWnd* child = client ? client->GetWindow(GW_CHILD) : nullptr; child; child = child->GetNextWindow()) {
            auto* frame = dynamic_cast<CVqChildFrame*>(child);
            if (!frame) continue;
            CView* view = frame->GetActiveView();
            const CRuntimeClass* cls = view && view->GetSafeHwnd() ? view->GetRuntimeClass() : nullptr;
            if (!text.empty()) text += ';';
            text += cls && cls->m_lpszClassName ? cls->m_lpszClassName : "-";
        }
        return text;
    });
    // Layout design mode: the page name of the frame being designed, "*"
    // while the option is on for no frame in particular; empty while off.
    RegisterField("layout.design", [] {
        const HWND designed = LayoutDesignFrame();
        if (!designed) return std::string(GetEnvironment()->TestOptionMask(0, 1) ? "*" : "");
        auto* frame = dynamic_cast<CVqChildFrame*>(CWnd::FromHandlePermanent(designed));
        if (!frame || !frame->HasPageRecord()) return std::string("-");
        return std::string(frame->PageRecordRef().m_strName.GetString());
    });
    // The minimised page windows: each one's screen rectangle (its caption
    // band), "l,t,r,b;...".
    RegisterField("pages.minimised", [] {
        auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        CWnd* client = main ? main->GetMDIClient() : nullptr;
        std::string text;
        for (CWnd* child = client ? client->GetWindow(GW_CHILD) : nullptr; child; child = child->GetNextWindow()) {
            if (!dynamic_cast<CVqChildFrame*>(child) || !child->IsIconic()) continue;
            if (!text.empty()) text += ';';
            text += WindowRectText(child);
        }
        return text;
    });
    // The page frames shown and not minimised: each one's caption text (what
    // its caption band shows) and its window rectangle ("text@l,t,r,b;...").
    RegisterField("pages.shown", [] {
        auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        CWnd* client = main ? main->GetMDIClient() : nullptr;
        std::string text;
        for (CWnd* child = client ? client->GetWindow(GW_CHILD) : nullptr; child; child = child->GetNextWindow()) {
            if (!dynamic_cast<CVqChildFrame*>(child) || child->IsIconic() || !child->IsWindowVisible()) continue;
            CString caption;
            child->SendMessage(CaptionTextMessage(), 0, reinterpret_cast<LPARAM>(&caption));
            if (!text.empty()) text += ';';
            text += std::string(caption.GetString()) + "@" + WindowRectText(child);
        }
        return text;
    });
    // The visible child windows of the page in front: class and window
    // rectangle in the page ("class@l,t,r,b;...").
    RegisterField("page.children", [] {
        CWnd* page = ActivePage();
        std::string text;
        for (CWnd* child = page ? page->GetWindow(GW_CHILD) : nullptr; child; child = child->GetNextWindow()) {
            if (!child->IsWindowVisible()) continue;
            const CRuntimeClass* cls = child->GetRuntimeClass();
            CRect r;
            child->GetWindowRect(&r);
            page->ScreenToClient(&r);
            if (!text.empty()) text += ';';
            text += (cls && cls->m_lpszClassName ? cls->m_lpszClassName : "?") + std::string("@") +
                    std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                    std::to_string(r.bottom);
        }
        return text;
    });
    RegisterField("chart.minutes", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        auto* cut = view ? dynamic_cast<CCutBase*>(view->GetCurrentCut()) : nullptr;
        const int count = cut ? cut->GetBarCount() : -1;
        return count >= 0 ? std::to_string(count) : std::string();
    });
    RegisterField("chart.bars", [] { return SplitBars(); });
    // The intraday price figure in front, a stock's or an index's: the top
    // and bottom of its price axis and the previous close, in raw price
    // units ("top,bottom,close"); empty on other pages.
    RegisterField("trend.scale", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        auto* cut = view ? dynamic_cast<CCutBase*>(view->GetCurrentCut()) : nullptr;
        CVqMinuteFigure* main = cut ? cut->GetMainFigure() : nullptr;
        int top = 0, bottom = 0, close = 0;
        if (auto* stock = dynamic_cast<CDrawTStockTrend*>(main)) {
            stock->ScaleBounds(top, bottom);
            close = stock->m_nPrevClose;
        } else if (auto* index = dynamic_cast<CDrawTMajorIndexTrend*>(main)) {
            index->ScaleBounds(top, bottom);
            close = index->m_nBaseValue;
        }
        if (close <= 0) return std::string();
        return std::to_string(top) + "," + std::to_string(bottom) + "," + std::to_string(close);
    });
    // The index figures of the two-market page (上证领先/深证领先) or the
    // multi-index page in front: each figure's "top,bottom,base" as above,
    // ";" between figures; empty on other pages and for figures without a base.
    RegisterField("index.scales", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        CCutBase* cut = view ? dynamic_cast<CCutBase*>(view->GetCurrentCut()) : nullptr;
        std::vector<CDrawTMajorIndexTrend*> figures;
        if (auto* markets = dynamic_cast<CCutSHSZIndex*>(cut)) figures.assign(std::begin(markets->m_pPrice), std::end(markets->m_pPrice));
        else if (auto* many = dynamic_cast<CCutMulIndex*>(cut)) figures.assign(many->m_trends.begin(), many->m_trends.end());
        std::string text;
        for (CDrawTMajorIndexTrend* figure : figures) {
            if (!figure || figure->m_nBaseValue <= 0) continue;
            int top = 0, bottom = 0;
            figure->ScaleBounds(top, bottom);
            if (!text.empty()) text += ';';
            text += std::to_string(top) + "," + std::to_string(bottom) + "," + std::to_string(figure->m_nBaseValue);
        }
        return text;
    });
    // The K-line's price axis as last drawn and the dates of its first and
    // last visible bars ("top,bottom,first,last", raw price units); empty on
    // other pages or before a bar shows.
    RegisterField("kline.scale", [] {
        CDrawTechKLine* figure = FrontKLineFigure();
        const BarRecord* bars = figure ? figure->GetBars() : nullptr;
        const int last = figure ? figure->LastVisibleBar() - 1 : -1;
        if (!bars || last < 0 || figure->m_nFirstBar > last) return std::string();
        char text[96];
        std::snprintf(text, sizeof text, "%.0f,%.0f,%u,%u", figure->m_max.m_dValue, figure->m_min.m_dValue,
                      bars[figure->m_nFirstBar].m_dwDate, bars[last].m_dwDate);
        return std::string(text);
    });
    // The K-line's visible bar count (the zoom), empty on other pages.
    RegisterField("kline.bars", [] {
        CDrawTechKLine* figure = FrontKLineFigure();
        return figure ? std::to_string(figure->m_nVisibleCount) : std::string();
    });
    // The K-line's period title, its bar count and its last bar's date
    // ("10日,79,20241231"), empty on other pages.
    RegisterField("kline.period", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        auto* kline = view ? dynamic_cast<CCutTechAnalysis*>(view->GetKLineCut(kPageKLine)) : nullptr;
        if (!kline || !kline->m_pMainBuffer) return std::string();
        const CBarBuffer& buffer = *kline->m_pMainBuffer;
        const BarRecord* bars = buffer.GetBars();
        const int count = bars ? buffer.m_nBarCount : 0;
        return std::string(kline->m_strPeriodTitle.GetString()) + "," + std::to_string(count) + "," +
               std::to_string(count > 0 ? bars[count - 1].m_dwDate : 0);
    });
    // The note of a compact K-line page whose stock has no local bars.
    RegisterField("kline.note", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        auto* kline = view ? dynamic_cast<CCutTechAnalysis*>(view->GetKLineCut(kPageKLine)) : nullptr;
        return kline ? std::string(NoLocalBarsNote(*kline).GetString()) : std::string();
    });
    // The K-line's cursor bar and its date ("-1" without a cursor).
    RegisterField("kline.cursor", [] {
        CDrawTechKLine* figure = FrontKLineFigure();
        if (!figure) return std::string();
        const int bar = figure->m_nCursorBar;
        const BarRecord* bars = figure->GetBars();
        if (bar < 0 || !bars || bar >= figure->GetBarCount()) return std::string("-1");
        return std::to_string(bar) + "," + std::to_string(bars[bar].m_dwDate);
    });
    RegisterField("kline.title", [] { return KLineTitles(); });
    RegisterField("kline.crosscursor", [] { return KLineCrossCursor(); });
    // The data window's texts at the K-line's cursor: "date|title|body
    // lines", the body's lines separated by "|"; empty without them.
    RegisterField("kline.cursordata", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        auto* kline = view ? dynamic_cast<CCutTechAnalysis*>(view->GetKLineCut(kPageKLine)) : nullptr;
        if (!kline || kline->m_cursorData.body.IsEmpty()) return std::string();
        std::string text = std::string(kline->m_cursorData.dateLabel.GetString()) + "|" +
                           kline->m_cursorData.title.GetString() + "|";
        for (const char* c = kline->m_cursorData.body.GetString(); *c; ++c) {
            if (*c == '\r') continue;
            text += *c == '\n' ? '|' : *c;
        }
        return text;
    });
    // The intraday page's sub-figure mode ('0' to '5') and, in mode '5',
    // the first row of the news panel when it shows ("5|数据下载中,请稍候...",
    // "5|" while it has no rows).
    // The intraday page's overlays' prices at its cursor minute as the
    // title line writes them, comma-separated; empty without a cursor.
    RegisterField("trend.overlayvalues", [] {
        CCutStockTrend* trend = FrontTrend();
        if (!trend) return std::string();
        std::string text;
        for (const LabelValueItem& item : trend->OverlayCursorItems()) {
            CString value;
            CChartPainter::FormatValue(item.m_nDecimals, value, item.m_dValue);
            text += (text.empty() ? "" : ",") + std::string(value.GetString());
        }
        return text;
    });
    RegisterField("trend.submode", [] {
        CCutStockTrend* trend = FrontTrend();
        if (!trend) return std::string();
        std::string text(1, static_cast<char>(trend->m_nSubMode));
        CRSSDataBrowser* news = FrontNewsPanel();
        if (trend->m_nSubMode == '5' && news && news->IsWindowVisible())
            text += std::string("|") + (news->List().GetItemCount() > 0 ? news->List().GetItemText(0, 0).GetString() : "");
        return text;
    });
    // The news panel of the intraday page in front, while it shows:
    // "rows|x,y,w,h|row height" in screen pixels, then "|title|time|author"
    // per row.
    RegisterField("rss.list", [] {
        CRSSDataBrowser* news = FrontNewsPanel();
        if (!news || !news->IsWindowVisible()) return std::string();
        CRect area;
        news->GetWindowRect(&area);
        CListCtrlEx& list = news->List();
        std::string text = std::to_string(list.GetItemCount()) + "|" + std::to_string(area.left) + "," +
                           std::to_string(area.top) + "," + std::to_string(area.Width()) + "," +
                           std::to_string(area.Height()) + "|";
        CRect first;
        if (list.GetItemCount() > 0 && list.GetItemRect(0, &first, LVIR_BOUNDS)) text += std::to_string(first.Height());
        for (int row = 0; row < list.GetItemCount(); ++row)
            for (int column = 0; column < 3; ++column) text += std::string("|") + list.GetItemText(row, column).GetString();
        return text;
    });
    // The news panel's scrolling, while it shows: the top row, then the
    // screen rectangle of the painted bar over its scroll bar
    // ("top|l,t,r,b"; the rectangle empty while no bar shows).
    RegisterField("rss.scroll", [] {
        CRSSDataBrowser* news = FrontNewsPanel();
        if (!news || !news->IsWindowVisible()) return std::string();
        CListCtrlEx& list = news->List();
        std::string text = std::to_string(list.GetTopIndex()) + "|";
        CRect bar;
        if (list.Overlay().GetSafeHwnd() && list.Overlay().IsWindowVisible()) list.Overlay().GetWindowRect(&bar);
        if (!bar.IsRectEmpty())
            text += std::to_string(bar.left) + "," + std::to_string(bar.top) + "," + std::to_string(bar.right) + "," +
                    std::to_string(bar.bottom);
        return text;
    });
    // The article window: "shown|page address" (1 or 0); empty
    // before it was first opened.
    RegisterField("rss.detail", [] {
        CRSSDetailInfo* detail = RSSDetailInstance();
        if (!detail || !detail->GetSafeHwnd()) return std::string();
        std::string text = detail->IsWindowVisible() ? "1|" : "0|";
        if (detail->View()) text += detail->View()->GetPageUrl().GetString();
        return text;
    });
    RegisterField("trend.crosscursor", [] { return TrendCrossCursor(); });
    // The intraday cursor's minute and the texts of its time and price
    // tags ("minute|time|price"); empty on other pages.
    RegisterField("trend.cursor", [] {
        CCutStockTrend* trend = FrontTrend();
        if (!trend) return std::string();
        std::string text = std::to_string(trend->m_nCursorBar) + "|";
        if (trend->m_pTimeLabel) text += trend->m_pTimeLabel->m_strText.GetString();
        text += "|";
        if (trend->m_pPriceLabel) text += trend->m_pPriceLabel->m_strText.GetString();
        return text;
    });
    // The star field: "count|selected code"; a star that is not selected as
    // "x,y,code" in screen pixels; the label boxes' texts "x|y".
    RegisterField("starfield.stars", [] {
        CCutStarField* field = FrontStarField();
        if (!field) return std::string();
        const StockInfo* stock = field->GetStockRecord();
        return std::to_string(field->GetStars().size()) + "|" + (stock ? stock->GetCode().GetString() : "");
    });
    RegisterField("starfield.category", [] {
        CCutStarField* field = FrontStarField();
        return field ? gbk::ToUtf8(field->GetCategoryName().GetString()) : std::string();
    });
    RegisterField("starfield.target", [] {
        CCutStarField* field = FrontStarField();
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        CWnd* page = ActivePage();
        if (!field || !view || !page || !field->GetFigure()) return std::string();
        for (const StarRecord& star : field->GetStars()) {
            if ((star.flags & kStarSelected) || !star.stock) continue;
            CPoint at = view->LogicalToDevice(field->GetFigure()->ValuesToStarPoint(star.x, star.y));
            page->ClientToScreen(&at);
            return std::to_string(at.x) + "," + std::to_string(at.y) + "," + star.stock->GetCode().GetString();
        }
        return std::string();
    });
    RegisterField("starfield.labels", [] {
        CCutStarField* field = FrontStarField();
        if (!field || !field->m_pTimeLabel || !field->m_pPriceLabel) return std::string();
        return std::string(field->m_pTimeLabel->m_strText.GetString()) + "|" + field->m_pPriceLabel->m_strText.GetString();
    });
    // The strip's 财 table: "fits" when every name and value is as narrow as
    // its column in the font it is drawn in, else "cut:" and the first text
    // that is not; empty while the table is not shown.
    RegisterField("right.finance", [] {
        CDlgToolBarRight* bar = CDlgToolBarRight::OfFrame(GetActiveChildFrame(nullptr));
        CViewRight* view = bar && bar->IsStripShown() ? bar->GetView() : nullptr;
        auto* host = view ? dynamic_cast<CDefFinance*>(view->GetPanelWindow(40030)) : nullptr;
        CGridFinance* grid = host && host->IsWindowVisible() ? host->GetFinanceGrid() : nullptr;
        if (!grid || grid->GetRowCount() == 0) return std::string();
        const CString cut = FirstCutFinanceText(grid);
        return cut.IsEmpty() ? std::string("fits") : "cut:" + std::string(cut.GetString());
    });
    // The right-hand panel's cost-distribution chart: empty when no tab
    // shows one, else the bar count of the K-line page it draws (0 unbound).
    RegisterField("right.cost", [] {
        CFrameDataSinkBase* sink = GetFrameDataSink();
        CDrawTechKLine* cost = sink ? sink->GetSmallChartFigure() : nullptr;
        if (!cost || !cost->IsVisible()) return std::string();
        return std::to_string(cost->m_pBarBuffer ? cost->m_pBarBuffer->m_nBarCount : 0);
    });
    // The cost distribution's 火焰山 day counts, in their order ("10,20,...").
    RegisterField("movecost.days", [] {
        const MoveCostData* data = GetMoveCostData();
        std::string days;
        for (int i = 0; data && i < std::min<int>(data->flameCount, kMoveCostDays); ++i)
            days += (i ? "," : "") + std::to_string(data->flameDays[i]);
        return days;
    });
    // The Gann square in front: "N|numbered cells"; the current Gann
    // figure's title bar in screen pixels ("l,t,r,b").
    RegisterField("gann.square", [] {
        CCutGannAnalysis* gann = FrontGann();
        if (!gann || !gann->m_pSquare || gann->CurrentFigure() != gann->m_pSquare) return std::string();
        return std::to_string(gann->m_pSquare->GetGridSize()) + "|" + std::to_string(gann->m_pSquare->CellCount());
    });
    RegisterField("gann.title", [] {
        CCutGannAnalysis* gann = FrontGann();
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        CWnd* page = ActivePage();
        if (!gann || !gann->CurrentFigure() || !view || !page) return std::string();
        CRect title = view->LogicalToDevice(gann->CurrentFigure()->TitleRect());
        page->ClientToScreen(&title);
        return std::to_string(title.left) + "," + std::to_string(title.top) + "," + std::to_string(title.right) +
               "," + std::to_string(title.bottom);
    });
    // The largest move between adjacent minutes of the intraday or index
    // chart in front, in its price units: "minutes,largest move,first
    // price"; empty on other pages. The slots are packed records: each
    // price is copied out, never bound by reference where it lies.
    RegisterField("trend.steepest", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        CVqBase* cut = view ? view->GetCurrentCut() : nullptr;
        std::vector<int32_t> prices;
        if (auto* index = dynamic_cast<CCutMajorIndexTrend*>(cut)) {
            for (int i = 0; i < index->m_nCount && static_cast<size_t>(i) < index->m_points.size(); ++i)
                prices.push_back(int32_t{index->m_points[static_cast<size_t>(i)].price});
        } else if (auto* trend = dynamic_cast<CCutStockTrend*>(cut)) {
            for (int i = 0; i < trend->GetMinuteCount() && static_cast<size_t>(i) < trend->m_priceSlots.size(); ++i)
                prices.push_back(int32_t{trend->m_priceSlots[static_cast<size_t>(i)].price});
        }
        if (prices.empty()) return std::string();
        int64_t steepest = 0;
        for (size_t i = 1; i < prices.size(); ++i)
            steepest = std::max<int64_t>(steepest, std::abs(int64_t{prices[i]} - prices[i - 1]));
        return std::to_string(prices.size()) + "," + std::to_string(steepest) + "," + std::to_string(prices.front());
    });
    // The minutes the intraday chart in front holds.
    RegisterField("trend.minutes", [] {
        CCutStockTrend* trend = FrontTrend();
        return trend ? std::to_string(trend->GetMinuteCount()) : std::string();
    });
    // The intraday average line's value at the last minute the chart holds,
    // in yuan with four decimals ("23.6812").
    RegisterField("trend.average", [] {
        CCutStockTrend* trend = FrontTrend();
        const StockInfo* stock = trend ? trend->TrendStock() : nullptr;
        const int last = trend ? trend->GetMinuteCount() - 1 : -1;
        if (!stock || last < 0 || static_cast<size_t>(last) >= trend->m_average.size()) return std::string();
        const LONG unit = GetPriceUnitOfCode(&stock->m_code);
        char text[32];
        std::snprintf(text, sizeof text, "%.4f",
                      trend->m_average[static_cast<size_t>(last)] / static_cast<double>(unit > 0 ? unit : 1));
        return std::string(text);
    });
    // The price of the intraday cursor's minute in the stock's price units.
    RegisterField("trend.price", [] {
        CCutStockTrend* trend = FrontTrend();
        if (!trend || trend->m_nCursorBar < 0 || static_cast<size_t>(trend->m_nCursorBar) >= trend->m_priceSlots.size())
            return std::string();
        return std::to_string(trend->m_priceSlots[static_cast<size_t>(trend->m_nCursorBar)].price);
    });
    // The dates of the K-line's first and last bar in view ("first-last").
    RegisterField("kline.view", [] {
        CDrawTechKLine* figure = FrontKLineFigure();
        const BarRecord* bars = figure ? figure->GetBars() : nullptr;
        const int last = figure ? figure->LastVisibleBar() - 1 : -1;
        if (!bars || last < figure->m_nFirstBar || figure->m_nFirstBar < 0) return std::string();
        return std::to_string(bars[figure->m_nFirstBar].m_dwDate) + "-" + std::to_string(bars[last].m_dwDate);
    });
    // The history player's replay of the K-line in front: "active,position,count".
    RegisterField("kline.replay", [] {
        CDrawTechKLine* figure = FrontKLineFigure();
        if (!figure) return std::string();
        return std::to_string(figure->ReplayIsActive()) + "," + std::to_string(figure->ReplayGetPosition()) + "," +
               std::to_string(figure->ReplayGetLastBar());
    });
    // The history player while open: the date and time its pickers show,
    // the date of the bar the replay stands on, then its tool bar's buttons
    // as screen rectangles "l,t,r,b", ";"-separated.
    RegisterField("replay.player", [] {
        CReplayDlg* dialog = CReplayDlg::Running();
        if (!dialog || !dialog->GetSafeHwnd()) return std::string();
        std::string text = std::string(dialog->PickedTimeText().GetString()) + "|" +
                           std::to_string(dialog->PositionBarDate()) + "|";
        const CToolBarCtrl& bar = dialog->ToolBar();
        for (int i = 0; bar.GetSafeHwnd() && i < bar.GetButtonCount(); ++i) {
            CRect r;
            if (!bar.GetItemRect(i, &r)) continue;
            bar.ClientToScreen(&r);
            if (i > 0) text += ";";
            text += std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                    std::to_string(r.bottom);
        }
        return text;
    });
    // The interval statistics window shown now: its values in order, "|"-separated, then its bar count.
    RegisterField("interval.values", [] {
        const CAreaStatisticsDlg* dialog = CAreaStatisticsDlg::Running();
        if (!dialog) return std::string();
        const int count = dialog->IsTickForm() ? CAreaStatisticsDlg::kTickValues : CAreaStatisticsDlg::kBarValues;
        std::string text;
        for (int i = 0; i < count; ++i)
            text += gbk::ToUtf8(dialog->ValueText(CAreaStatisticsDlg::IDC_FIRST_VALUE + static_cast<UINT>(i)).GetString()) + "|";
        if (!dialog->IsTickForm()) text += gbk::ToUtf8(dialog->ValueText(CAreaStatisticsDlg::IDC_BAR_COUNT).GetString());
        return text;
    });
    // The publishing windows: how many are open, then for the newest whether
    // it shows, its title, its attachment and published-item rows and
    // whether its editor has a tool bar, "|"-separated.
    RegisterField("info.send", [] {
        const std::vector<CInfoSend*>& open = CInfoSend::OpenWindows();
        std::string text = std::to_string(open.size());
        if (open.empty()) return text;
        CInfoSend* d = open.back();
        CString title;
        d->TitleBox().GetWindowText(title);
        IPublishEditor* editor = d->Editor();
        text += std::string("|") + (d->IsWindowVisible() ? "1" : "0") + "|" + title.GetString();
        text += "|" + std::to_string(d->AttachmentList().GetItemCount()) + "|" +
                std::to_string(d->TitleList().GetItemCount());
        return text + "|" + (editor && editor->ToolBar() && editor->ToolBar()->IsWindowVisible() ? "1" : "0");
    });
    // The information pop-up (信息速递) while one exists: shown (1/0), its
    // mode (item, label or alert), the item's title and its screen
    // rectangle, "|"-separated.
    RegisterField("info.popup", [] {
        IInfoPrompt* prompt = FindOrCreateInfoPrompt(false);
        auto* popup = prompt ? dynamic_cast<CDlgAutoInfoPrompt*>(prompt->PromptWindow()) : nullptr;
        if (!popup || !popup->GetSafeHwnd()) return std::string();
        const char* mode = popup->InAlertMode() ? "alert" : popup->InLabelMode() ? "label" : "item";
        return std::string(popup->IsWindowVisible() ? "1|" : "0|") + mode + "|" +
               popup->Item().Title().GetString() + "|" + WindowRectText(popup);
    });
    // The newest publishing window's key (hexadecimal), which its server
    // answers carry, and its column box's entries, ","-separated.
    RegisterField("info.send.key", [] {
        const std::vector<CInfoSend*>& open = CInfoSend::OpenWindows();
        if (open.empty()) return std::string();
        char key[16];
        std::snprintf(key, sizeof key, "%X", open.back()->Key());
        std::string text = std::string(key) + "|";
        CComboBox& columns = open.back()->ColumnBox();
        for (int row = 0; row < columns.GetCount(); ++row) {
            CString name;
            columns.GetLBText(row, name);
            text += (row ? "," : "") + std::string(name.GetString());
        }
        return text;
    });
    // The newest publishing window's editor tool bar while it shows: each
    // button as command@x,y (its centre on the screen), "*" after a checked
    // one and "-" after a disabled one, ";"-separated.
    RegisterField("info.send.bar", [] {
        const std::vector<CInfoSend*>& open = CInfoSend::OpenWindows();
        IPublishEditor* editor = open.empty() ? nullptr : open.back()->Editor();
        auto* bar = editor ? dynamic_cast<CToolBar*>(editor->ToolBar()) : nullptr;
        if (!bar || !bar->IsWindowVisible()) return std::string();
        std::string text;
        for (int i = 0; i < bar->GetCount(); ++i) {
            const UINT style = bar->GetButtonStyle(i);
            if (style & TBBS_SEPARATOR) continue;
            CRect r;
            bar->GetItemRect(i, &r);
            bar->ClientToScreen(&r);
            char item[48];
            std::snprintf(item, sizeof item, "%s%u@%d,%d%s%s", text.empty() ? "" : ";", bar->GetItemID(i),
                          r.CenterPoint().x, r.CenterPoint().y, (style & TBBS_CHECKED) ? "*" : "",
                          (style & TBBS_DISABLED) ? "-" : "");
            text += item;
        }
        return text;
    });
    // The HTML command dialog (网页对话框) while open: whether it shows, the
    // selected tab's caption and whether the account form shows, "|"-separated.
    RegisterField("html.dialog", [] {
        CVqHtmlDlg* dialog = GetHtmlCommandDialog();
        if (!dialog || !dialog->GetSafeHwnd()) return std::string();
        CNuvDrawTabCtrl& tabs = dialog->TabControl();
        const int selected = tabs.GetCurSel();
        const std::vector<CVqHtmlDlg::TabRow>& rows = CVqHtmlDlg::Tabs();
        std::string text = dialog->IsWindowVisible() ? "1|" : "0|";
        if (selected >= 0 && selected < static_cast<int>(rows.size())) text += rows[static_cast<size_t>(selected)].caption;
        return text + (dialog->IsFormShown() ? "|1" : "|0");
    });
    // The memo browser while shown: its stock code, its row count, the
    // selected row's title and date, the title editor and the body's first
    // line, "|"-separated.
    RegisterField("memo.browser", [] {
        CMemoInfoDataBrowseDlg* browser = GetMemoInfoBrowser();
        if (!browser || !browser->GetSafeHwnd() || !browser->IsWindowVisible()) return std::string();
        CNuvListCtrlBase& list = browser->List();
        const int row = browser->GetSelectedRow();
        CString title, body;
        browser->TitleEditor().GetWindowText(title);
        browser->BodyEditor().GetWindowText(body);
        const int lineEnd = body.FindOneOf("\r\n");
        if (lineEnd >= 0) body = body.Left(lineEnd);
        std::string text = std::string(browser->GetStock().GetCode().GetString());
        text += "|" + std::to_string(list.GetItemCount()) + "|";
        if (row >= 0)
            text += std::string(list.GetItemText(row, CMemoInfoDataBrowseDlg::kTitleColumn).GetString()) + "," +
                    list.GetItemText(row, CMemoInfoDataBrowseDlg::kDateColumn).GetString();
        return text + "|" + title.GetString() + "|" + body.GetString();
    });
    // The futures calculator while open: its ten results in control order
    // (margins, fee, totals, profit and its rate, the three prices),
    // "|"-separated.
    RegisterField("calc.futures", [] {
        CDlgFuturesCalc* dialog = CDlgFuturesCalc::Shown();
        if (!dialog) return std::string();
        std::string text;
        for (int i = 0; i < CDlgFuturesCalc::kResults; ++i)
            text += (i ? "|" : "") + gbk::ToUtf8(dialog->ResultText(i).GetString());
        return text;
    });
    // The profit and loss calculator while open: the remaining capital, then
    // each record row's code, buy price and quantity, sell price and
    // quantity, comma-separated, "|" before each row.
    RegisterField("calc.profitloss", [] {
        CDlgProfitLossCalc* dialog = CDlgProfitLossCalc::Shown();
        if (!dialog) return std::string();
        CString remaining;
        dialog->GetDlgItemText(CDlgProfitLossCalc::IDC_REMAINING, remaining);
        std::string text = gbk::ToUtf8(remaining.GetString());
        CListCtrl& list = dialog->TradeList();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            text += "|";
            for (int column : {0, 2, 3, 4, 5})
                text += (column ? "," : "") + gbk::ToUtf8(list.GetItemText(row, column).GetString());
        }
        return text;
    });
    // The price alarm list once made: its row count, then each row's price
    // and reason as price:reason, "|"-separated (UTF-8).
    RegisterField("alarm.list", [] {
        CDlgHQAlarmList* dialog = GetAlarmListDialog();
        if (!dialog || !dialog->GetSafeHwnd()) return std::string();
        CListCtrl& list = dialog->HitList();
        std::string text = std::to_string(list.GetItemCount());
        for (int row = 0; row < list.GetItemCount(); ++row)
            text += "|" + gbk::ToUtf8(list.GetItemText(row, 3).GetString()) + ":" +
                    gbk::ToUtf8(list.GetItemText(row, 5).GetString());
        return text;
    });
    // The stock calculator while open: its code, then its results in the
    // order break-even, fees, invested, returned, profit, ratio, ex-rights
    // price, "|"-separated.
    RegisterField("calc.stock", [] {
        CDlgInvestCalc* dialog = CDlgInvestCalc::Instance();
        if (!dialog || !dialog->GetSafeHwnd()) return std::string();
        std::string text;
        for (UINT id : {CDlgInvestCalc::IDC_CODE, CDlgInvestCalc::IDC_BREAK_EVEN, CDlgInvestCalc::IDC_FEES,
                        CDlgInvestCalc::IDC_INVESTED, CDlgInvestCalc::IDC_RETURNED, CDlgInvestCalc::IDC_PROFIT,
                        CDlgInvestCalc::IDC_RATIO, CDlgInvestCalc::IDC_EX_PRICE}) {
            CString value;
            dialog->GetDlgItemText(static_cast<int>(id), value);
            text += (text.empty() && id == CDlgInvestCalc::IDC_CODE ? "" : "|") + gbk::ToUtf8(value.GetString());
        }
        return text;
    });
    // The ex-rights editor while its window is up: its caption, its stock's
    // code, then each record row as date:送股:checked, "|"-separated.
    // 系统选股: "<tabs>|<chosen condition>|<rows' codes, comma-separated>";
    // empty while the window is not open.
    RegisterField("stockpick.window", [] {
        PimDlgSrvCondition* pick = PimDlgSrvCondition::Instance();
        if (!pick || !pick->GetSafeHwnd()) return std::string();
        std::string text = std::to_string(pick->Tabs().GetItemCount()) + "|";
        CListCtrl& conditions = pick->Conditions();
        const int chosen = conditions.GetNextItem(-1, LVNI_SELECTED);
        if (chosen >= 0) text += gbk::ToUtf8(conditions.GetItemText(chosen, 0).GetString());
        text += "|";
        CListCtrl& rows = pick->Results();
        for (int row = 0; row < rows.GetItemCount(); ++row)
            text += (row ? "," : "") + std::string(rows.GetItemText(row, 0).GetString());
        return text;
    });
    // 联动分析 and HA股价差比较 while shown: each row's first column, then "/"
    // and its second one, rows ","-separated; empty while hidden.
    auto listRows = [](CListCtrl& list) {
        std::string text;
        for (int row = 0; row < list.GetItemCount(); ++row)
            text += (row ? "," : "") + gbk::ToUtf8(list.GetItemText(row, 0).GetString()) + "/" +
                    gbk::ToUtf8(list.GetItemText(row, 1).GetString());
        return text;
    };
    RegisterField("linked.window", [listRows] {
        CDlgUniteAnalysis* linked = CDlgUniteAnalysis::Instance();
        if (!linked || !linked->GetSafeHwnd() || !linked->IsWindowVisible()) return std::string();
        return listRows(linked->List());
    });
    RegisterField("ahcompare.window", [listRows] {
        CStock2HKDlg* compare = CStock2HKDlg::Instance();
        if (!compare || !compare->GetSafeHwnd() || !compare->IsWindowVisible()) return std::string();
        return listRows(compare->List());
    });
    // 港股期权 while open: the toggle button's text and centre on the screen
    // ("指数期权@x,y"), the sheet combo's selected text and centre, the
    // rebuild button's text and centre, the underlying entries
    // (","-separated), then the headers of columns 0, 1, 2, 7 and 14
    // (","-separated), "|" between the parts.
    RegisterField("hkoptions.window", [] {
        CDaxQZReportDlg* chain = CDaxQZReportDlg::Instance();
        if (!chain || !chain->GetSafeHwnd()) return std::string();
        auto control = [&](UINT id) {
            CWnd* item = chain->GetDlgItem(id);
            if (!item) return std::string();
            CString text;
            if (id == CDaxQZReportDlg::IDC_SHEET) {
                if (chain->Sheets().GetCurSel() >= 0) chain->Sheets().GetLBText(chain->Sheets().GetCurSel(), text);
            } else {
                item->GetWindowText(text);
            }
            CRect r;
            item->GetWindowRect(&r);
            return gbk::ToUtf8(text.GetString()) + "@" + std::to_string(r.CenterPoint().x) + "," +
                   std::to_string(r.CenterPoint().y);
        };
        std::string text = control(CDaxQZReportDlg::IDC_TOGGLE) + "|" + control(CDaxQZReportDlg::IDC_SHEET) + "|" +
                           control(CDaxQZReportDlg::IDC_REBUILD) + "|";
        CComboBox& underlyings = chain->Underlyings();
        for (int i = 0; i < underlyings.GetCount(); ++i) {
            CString entry;
            underlyings.GetLBText(i, entry);
            text += (i ? "," : "") + gbk::ToUtf8(entry.GetString());
        }
        text += "|";
        for (int column : {0, 1, 2, 7, 14}) {
            char header[64] = {};
            LVCOLUMN info{};
            info.mask = LVCF_TEXT;
            info.pszText = header;
            info.cchTextMax = sizeof header;
            chain->Table().GetColumn(column, &info);
            text += (column ? "," : "") + gbk::ToUtf8(header);
        }
        return text;
    });
    // 自定义键盘 while it is the shown page of 系统设置: each row's name and
    // key text ("成交明细=Ctrl+F9"), comma-separated, then "|" and the first
    // row's centre on the screen.
    RegisterField("keyboard.page", [] {
        CKeyboardSet* page = CKeyboardSet::Shown();
        if (!page || !page->IsWindowVisible()) return std::string();
        CListCtrl& list = page->List();
        std::string text;
        for (int row = 0; row < list.GetItemCount(); ++row)
            text += (row ? "," : "") + gbk::ToUtf8(list.GetItemText(row, 0).GetString()) + "=" +
                    gbk::ToUtf8(list.GetItemText(row, 1).GetString());
        CRect first;
        if (list.GetItemCount() > 0 && list.GetItemRect(0, &first, LVIR_BOUNDS)) {
            list.ClientToScreen(&first);
            text += CString::Formatted("|%d,%d", first.CenterPoint().x, first.CenterPoint().y).str();
        }
        return text;
    });
    // The screen capture while it runs: its selection l,t,r,b (empty without
    // one), then 1 when the title and source entry shows.
    RegisterField("capture.screen", [] {
        CCatchScreenDlg* capture = CCatchScreenDlg::Shown();
        if (!capture || !capture->GetSafeHwnd()) return std::string();
        std::string text;
        if (capture->HasSelection()) {
            const CRect r = capture->Selection();
            text = CString::Formatted("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom).str();
        }
        CWnd* title = capture->GetDlgItem(CCatchScreenDlg::IDC_TITLE);
        return text + "|" + (title && title->IsWindowVisible() ? "1" : "0");
    });
    // The charts' ex-rights mode as the options keep it: "-1" forward, "1"
    // backward, "0" none.
    RegisterField("exrights.mode", [] {
        CEnvironment* env = GetEnvironment();
        if (!env || !env->TestOptionMask(0x40000, 0)) return std::string("0");
        return std::string(env->TestOptionMask(0x80000, 0) ? "1" : "-1");
    });
    RegisterField("exrights.editor", [] {
        CDlgExRightsEditor* editor = CDlgExRightsEditor::Shown();
        if (!editor || !editor->GetSafeHwnd() || !editor->IsWindowVisible()) return std::string();
        CString caption;
        editor->GetWindowText(caption);
        std::string text = gbk::ToUtf8(caption.GetString()) + "|" +
                           (editor->GetStock() ? editor->GetStock()->GetCode().str() : std::string());
        CNuvListCtrlBase& rows = editor->Records();
        for (int row = 0; row < rows.GetItemCount(); ++row) {
            LVITEM image{LVIF_IMAGE, row, 0, 0, 0, nullptr, 0, 0, 0, 0};
            rows.GetItem(&image);
            text += "|" + rows.GetItemText(row, 0).str() + ":" + rows.GetItemText(row, 1).str() + ":" +
                    std::to_string(image.iImage);
        }
        return text;
    });
    // The stocks overlaid on the K-line page in front, each as code:bars,
    // comma-separated.
    RegisterField("kline.overlays", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        auto* kline = view ? dynamic_cast<CCutTechAnalysis*>(view->GetKLineCut(kPageKLine)) : nullptr;
        std::string text;
        for (size_t i = 1; kline && i < kline->m_barBuffers.size(); ++i) {
            const CBarBuffer& buffer = *kline->m_barBuffers[i];
            text += (i > 1 ? "," : "") + std::string(buffer.m_code.GetCode().Trim().GetString()) + ":" +
                    std::to_string(buffer.m_nBarCount);
        }
        return text;
    });
    // The user drawings of the K-line page in front: their type codes in
    // drawing order, comma-separated.
    RegisterField("kline.drawings", [] {
        CDrawTechKLine* figure = FrontKLineFigure();
        std::string text;
        for (size_t i = 0; figure && i < figure->m_drawings.size(); ++i)
            text += (i ? "," : "") + std::to_string(figure->m_drawings[i]->GetTypeCode());
        return text;
    });
    // The position of the selected drawing in that list (-1: none).
    RegisterField("kline.drawing", [] {
        CDrawTechKLine* figure = FrontKLineFigure();
        if (!figure) return std::string();
        for (size_t i = 0; i < figure->m_drawings.size(); ++i)
            if (figure->m_drawings[i] == figure->m_pCurrentDrawing) return std::to_string(i);
        return std::string("-1");
    });
    // The drawing command the page in front waits to place (0: none).
    RegisterField("page.tool", [] {
        auto* view = dynamic_cast<CVqView*>(ActivePage());
        return view ? std::to_string(view->m_nPendingTool) : std::string();
    });
    // 1 while the short wait after a drawing tool was chosen runs (the next
    // mouse move or key ends it undelivered).
    RegisterField("page.toolwait", [] { return std::string(IsInToolWait() ? "1" : "0"); });
    // The codes of the own block ("自选板块", or the block chosen as the
    // own one) as the program reads its file, comma-separated.
    RegisterField("block.own", [] {
        CEnvironment* env = GetEnvironment();
        std::vector<StockInfo*> stocks;
        if (env) env->LoadBlockFile(&stocks, env->GetCurrentBlockName().GetString(), FALSE, nullptr);
        std::string text;
        for (const StockInfo* stock : stocks) {
            if (!text.empty()) text += ",";
            text += stock->m_code.GetCode().GetString();
        }
        return text;
    });
    // The close of the K-line's last bar, in the stock's price units.
    RegisterField("kline.close", [] {
        CDrawTechKLine* figure = FrontKLineFigure();
        const BarRecord* bars = figure ? figure->GetBars() : nullptr;
        const int count = figure ? figure->GetBarCount() : 0;
        return bars && count > 0 ? std::to_string(bars[count - 1].m_nClose) : std::string();
    });
    // The last price of the page's stock in the data store's quote record,
    // in the stock's price units; empty when the store has none.
    RegisterField("quote.price", [] {
        CStockParam* request = ActiveRequest();
        const StockDataRecord* record = request ? GetStockDataRecord(&request->m_code) : nullptr;
        if (!record) return std::string();
        int32_t price = 0;
        std::memcpy(&price, record->body + 12, sizeof price);
        return std::to_string(price);
    });
    // The formula plug-in's selection window while open (the slot the window
    // keeps itself in): its count line and the codes it lists. The plug-in's
    // control ids: 3426 the count line, 3427 the list of hits, 3429 停止.
    RegisterField("select.result", [] {
        HWND window = SelectionWindowSlot();
        char text[128] = {};
        if (window && ::IsWindow(window)) ::GetWindowText(::GetDlgItem(window, 3426), text, sizeof text);
        return std::string(text);
    });
    RegisterField("select.rows", [] {
        HWND window = SelectionWindowSlot();
        auto* list = window && ::IsWindow(window) ? dynamic_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(window, 3427)))
                                                  : nullptr;
        std::string text;
        for (int i = 0; list && i < list->GetItemCount(); ++i) text += (i ? "," : "") + std::string(list->GetItemText(i, 0).GetString());
        return text;
    });
    // Its formula box (3401): "whole" while the chosen formula's text fits
    // the box beside the box's arrow, else "cut:" and the text.
    RegisterField("select.formula", [] {
        HWND window = SelectionWindowSlot();
        CWnd* box = window && ::IsWindow(window) ? CWnd::FromHandle(::GetDlgItem(window, 3401)) : nullptr;
        if (!box || !box->IsWindowVisible()) return std::string();
        CString text;
        box->GetWindowText(text);
        CClientDC dc(box);
        CFont* old = dc.SelectObject(box->GetFont());
        const int width = dc.GetTextExtent(text).cx;
        if (old) dc.SelectObject(old);
        CRect client;
        box->GetClientRect(&client);
        const int room = client.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 8;
        return width <= room ? std::string("whole") : "cut:" + std::string(text.GetString());
    });
    // 1 while the window's run goes on (its 停止, 3429, is enabled).
    RegisterField("select.running", [] {
        HWND window = SelectionWindowSlot();
        return std::string(window && ::IsWindow(window) && ::IsWindowEnabled(::GetDlgItem(window, 3429)) ? "1" : "0");
    });
    // The formula plug-in's 预警系统 (the alarm-text window it registers):
    // its state line (3811), the conditions it lists (3807) and the codes of
    // its hits (3812); empty before it opened.
    RegisterField("alarm.state", [] {
        HWND window = AlarmTextWindowSlot();
        char text[128] = {};
        if (window && ::IsWindow(window)) ::GetWindowText(::GetDlgItem(window, 3811), text, sizeof text);
        return std::string(text);
    });
    RegisterField("alarm.conditions", [] {
        HWND window = AlarmTextWindowSlot();
        auto* list = window && ::IsWindow(window) ? dynamic_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(window, 3807)))
                                                  : nullptr;
        return list ? std::to_string(list->GetItemCount()) : std::string();
    });
    RegisterField("alarm.hits", [] {
        HWND window = AlarmTextWindowSlot();
        auto* list = window && ::IsWindow(window) ? dynamic_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(window, 3812)))
                                                  : nullptr;
        std::string text;
        for (int i = 0; list && i < list->GetItemCount(); ++i) text += (i ? "," : "") + std::string(list->GetItemText(i, 1).GetString());
        return text;
    });
    // The status bar's scrolling ticker: its items' texts, "|"-separated
    // (the news of dynnews.ini as it reads them); empty without a ticker.
    RegisterField("status.news", [] {
        CIndexStatusBar* bar = GetIndexStatusBar();
        CDynNewsWnd* ticker = bar ? bar->InsideTicker() : nullptr;
        std::string text;
        if (ticker && ticker->GetSafeHwnd())
            for (const auto& item : ticker->Items()) text += (text.empty() ? "" : "|") + std::string(item->text.GetString());
        return text;
    });
    // The index tickers' texts as the status bar shows them, "|" between.
    RegisterField("status.tickers", [] {
        const IndexTickerTable* table = GetIndexTickerTable();
        std::string text;
        if (!table || !table->HasCells()) return text;
        for (const TickerCell& cell : table->Cells())
            if (!cell.text.IsEmpty()) text += (text.empty() ? "" : "|") + std::string(cell.text.GetString());
        return text;
    });
    // The image the connection lamp shows (IndexStatusBar.h: 73 offline).
    RegisterField("status.connection", [] {
        CIndexStatusBar* bar = GetIndexStatusBar();
        return bar ? std::to_string(bar->IconImage(CIndexStatusBar::kConnectionIcon)) : std::string();
    });
}

namespace {

// End-to-end runs only: CORVEL_E2E_PUBLISH_RIGHTS gives the publishing
// rights word a staff login would grant (hexadecimal), so that the
// publishing window can be driven without an information server's login.
// Anything but a whole hexadecimal word of at most 32 bits is ignored.
void ApplyTestPublishRights() {
    const char* text = std::getenv("CORVEL_E2E_PUBLISH_RIGHTS");
    if (!text || !*text) return;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 16);
    if (*end || value > 0xFFFFFFFFull || std::strchr(text, '-')) return;
    GetInfoServiceTable().GetSession().publishRights = static_cast<uint32_t>(value);
}

}  // namespace

void StartStateProbe() {
    if (stateprobe::PathFromEnvironment().empty()) return;
    ApplyTestPublishRights();
    InstallStateProbeFields();
    inputsync::Install();
    ::SetTimer(nullptr, 0, 100, &ProbeTick);
}
