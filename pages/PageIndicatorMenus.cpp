// The indicator popups of the chart pages' menus (common indicators,
// moving-average groups, indicator chart templates) and the page's handlers
// of the indicator, index-page and intraday sub-figure commands.
#include <algorithm>
#include <cstdio>

#include "app/Environment.h"
#include "app/FavoriteStore.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "chart/framework/PageHostFrame.h"
#include "app/ui/MissingWindowNotice.h"
#include "pages/PageViewClasses.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/regions/CutTechAnalysis.h"
#include "controls/SettingsSheetOpener.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibraryAccess.h"
#include "chart/panels/RightPanelMaker.h"
#include "pages/PageContextMenus.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageKeys.h"
#include "pages/PageKinds.h"
#include "pages/ViewCutPage.h"
#include "chart/drawing/ExpressStylePage.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kCommonFirst = 28827;
// The settings command sits one below the first formula's id, so both fall into the range that
// OnCommonIndicatorCommand receives.
constexpr UINT kCommonSettings = 28826;
constexpr UINT kTechPageFirst = 28692, kTechPageLast = 28712;
constexpr UINT kStepCursorRight = 28705, kStepCursorLeft = 28706, kEditLineStyles = 28707;
constexpr UINT kCommonIndicatorSheetPage = 30849;
constexpr UINT kChartTemplateFirst = 28858;
constexpr UINT kMaGroupFirst = 29233;
constexpr UINT kNoMaGroup = 29244;
// List index 14 is the first to start a new column and 29 the next, so the first column takes 14
// list items and later ones 15.
constexpr int kColumnItems = 15;
constexpr const char* kDefaultTemplate = "缺省";
constexpr WPARAM kApplyMaGroup = 4098;
constexpr WPARAM kShowChartTemplate = 4104;

// A popup that already holds items (the resource's placeholder).
bool HasItems(CMenu* popup) { return popup && popup->GetMenuItemCount() > 0; }

// Items at list index i with (i + 1) mod 15 == 0 start a new column.
UINT ColumnBreak(size_t index) { return (index + 1) % kColumnItems == 0 ? MF_MENUBARBREAK : 0; }

// "ma" for the first id, "ma%d" with the offset for the others.
CString MaGroupName(UINT id) {
    if (id == kMaGroupFirst) return CString("ma");
    CString name;
    name.Format("ma%d", static_cast<int>(id - kMaGroupFirst));
    return name;
}

CExpValue* FindMaGroup(const CString& name) {
    CEnvironment* env = GetEnvironment();
    return env ? env->FindFormulaValue(name.GetString(), 1) : nullptr;
}

// The favourites' keys, "缺省" written first when it is missing.
std::vector<CString> ChartTemplateKeys() {
    // When the default has to be written, the list is loaded again instead of being extended here,
    // so the keys come back as the store holds them.
    std::vector<CString> keys;
    LoadFavoriteKeys(keys);
    for (const CString& key : keys)
        if (key.CompareNoCase(kDefaultTemplate) == 0) return keys;
    WriteFavoriteEntry(kDefaultTemplate, "VOL;MACD");
    keys.clear();
    LoadFavoriteKeys(keys);
    return keys;
}

// SendMessage returns only after the frame has handled the message, so data may point at something
// the caller holds just for this call. The target is the active frame, which need not be the
// caller's own; without one the message is dropped.
void SendToActiveFrame(WPARAM code, LPARAM data) {
    if (CPageHostFrame* frame = GetActivePageHost())
        frame->SendMessage(g_uMsgCompileDragData, code, data);
}

}  // namespace

// Compares trimmed text without regard to case and takes the first match. The result is null when
// nothing matches or the matching item has no submenu; the popup builders accept null and do
// nothing.
CMenu* FindSubMenuByText(CMenu* menu, const char* text) {
    if (!menu || !text) return nullptr;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString item;
        menu->GetMenuString(static_cast<UINT>(i), item, MF_BYPOSITION);
        if (item.Trim().CompareNoCase(text) == 0) return menu->GetSubMenu(i);
    }
    return nullptr;
}

// Appends below the items already there and removes nothing, so a popup should be filled only once
// after it is loaded.
void BuildCommonIndicatorMenu(CMenu* popup) {
    const CExpressionMap* map = GetSharedNameMap();
    if (!HasItems(popup) || !map || map->GetOrderedCount() == 0) return;
    popup->AppendMenu(MF_SEPARATOR);
    UINT id = kCommonFirst;
    for (int i = 0; i < map->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CExpValue*>(map->GetOrderedAt(i));
        const CExpression* formula = value ? value->GetFormula() : nullptr;
        // Entries without a formula use up no id. If positions 0, 1 and 3 hold formulas, they get
        // 28827, 28828 and 28829, so an id counts formulas and not map positions.
        if (!formula) continue;
        CString text;
        text.Format("%s %s", formula->GetName().GetString(), formula->GetDescribe().GetString());
        popup->AppendMenu(MF_STRING | ColumnBreak(static_cast<size_t>(i)), id++, text.GetString());
    }
}

void BuildIndicatorChartMenu(CMenu* popup) {
    if (!HasItems(popup)) return;
    // Building this menu can change the stored favourites, since the default template is written
    // when it is missing.
    const std::vector<CString> keys = ChartTemplateKeys();
    if (keys.empty()) return;
    popup->AppendMenu(MF_SEPARATOR);
    UINT id = kChartTemplateFirst;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!keys[i].IsEmpty()) popup->AppendMenu(MF_STRING | ColumnBreak(i), id++, keys[i].GetString());
}

// Deleting the placeholder may empty the popup, but AppendMaGroupItems starts at the first id here
// and adds the \"无均线\" item when no group exists, so something is left to show.
void CViewCutPage::BuildMaGroupMenu(CMenu* popup) {
    if (!HasItems(popup)) return;
    popup->DeleteMenu(0, MF_BYPOSITION);  // the resource's "MA"
    AppendMaGroupItems(popup, kMaGroupFirst);
}

// Returns the number of groups added, not counting the \"无均线\" item. A caller may start at a later
// id: first = 29235 offers ma2 to ma9 and never adds that item.
int CViewCutPage::AppendMaGroupItems(CMenu* popup, UINT first) {
    if (!popup) return 0;
    const auto* kline = dynamic_cast<const CCutTechAnalysis*>(GetKLineCut(kPageKLine));
    int added = 0;
    // Ids stay tied to the group's number even when groups are missing: with only ma and ma3
    // defined, the items get 29233 and 29236, which MaGroupName turns back into the same names.
    for (UINT id = std::max(first, kMaGroupFirst); id <= kMaGroupFirst + 9; ++id) {
        if (!FindMaGroup(MaGroupName(id))) continue;
        CString text("均线组");
        if (id != kMaGroupFirst) text.Format("均线组%d", static_cast<int>(id - kMaGroupFirst));
        popup->AppendMenu(MF_STRING, id, text.GetString());
        // The radio range is this one item, so marking it does not clear the others and several
        // groups in use can all carry the mark.
        if (kline && kline->UsesMaGroup(MaGroupName(id).GetString())) popup->CheckMenuRadioItem(id, id, id, MF_BYCOMMAND);
        ++added;
    }
    if (added == 0 && first <= kMaGroupFirst) popup->AppendMenu(MF_STRING, kNoMaGroup, "无均线");
    return added;
}

void CViewCutPage::BuildIndicatorMenus(CMenu* menu, int) {
    // Without a current object the popups keep their resource items.
    if (!menu || !m_pCurrentCut) return;
    BuildCommonIndicatorMenu(FindSubMenuByText(menu, "常用指标"));
    BuildMaGroupMenu(FindSubMenuByText(menu, "均线组切换"));
    BuildIndicatorChartMenu(FindSubMenuByText(menu, "指标图选择"));
}

// ---- commands ---------------------------------------------------------------------------

BOOL CViewCutPage::RunIndicatorCommand(UINT id) {
    // Reports the command as handled even when there is no current object to receive it.
    auto toObject = [this](UINT command) {
        if (m_pCurrentCut) m_pCurrentCut->OnCommand(command, 0);
        return TRUE;
    };
    // The ranges do not overlap, so the order of these tests does not affect the result. Handlers
    // that return nothing are followed by TRUE, so their ids count as handled whether or not they
    // had an effect; only OnTechPageCommand can still answer FALSE for an id in its range.
    if (id >= 28402 && id <= 28412) return OnTickDetailCommand(id), TRUE;
    if (id >= kTechPageFirst && id <= kTechPageLast) return OnTechPageCommand(id);
    if (id >= 28413 && id <= 28463) return toObject(id);
    if (id >= 28464 && id <= 28489) return OnIndicatorCommand(id), TRUE;
    if ((id >= 28713 && id <= 28751) || id == 30042 || id == 30043) return toObject(id);
    if (id >= 28826 && id <= 28856) return OnCommonIndicatorCommand(id), TRUE;
    if (id >= 28857 && id <= 28877) return OnIndicatorChartCommand(id), TRUE;
    if (id >= 29233 && id <= 29244) return OnMaGroupCommand(id), TRUE;
    return FALSE;
}

BOOL CViewCutPage::OnTechPageCommand(UINT id) {
    // Only quote pages take these commands; FALSE tells the caller that the command was not
    // handled.
    if (!IsKindOf(RUNTIME_CLASS(CViewQuote))) return FALSE;
    if (!m_pCurrentCut) return TRUE;
    if (id == kStepCursorRight || id == kStepCursorLeft) {
        m_pCurrentCut->OnCommand(id, 0);
    } else if (id == kEditLineStyles) {
        // The object accepts by naming the indicator whose lines it draws.
        CExpressStylePage dialog(this);
        // The address of the dialog's member travels in the LPARAM for the object to fill in, so
        // the dialog has to exist before the object is asked. If the object declines, the dialog
        // is never shown.
        if (m_pCurrentCut->OnCommand(id, reinterpret_cast<LPARAM>(&dialog.m_pIndicator))) {
            dialog.m_pChartWnd = this;
            dialog.DoModal();
        }
    }
    return TRUE;
}

void CViewCutPage::OnCommonIndicatorCommand(UINT id) {
    // "设置常用指标..." opens the settings sheet on its common-indicator page.
    if (id == kCommonSettings) {
        OpenSettingsSheet(GetPageFrame(), kCommonIndicatorSheetPage);
        return;
    }
    // Only the K-line takes an indicator: another page shows its stock's
    // K-line with it.
    CViewCutPage* kline = KLinePageOfStock();
    // When no K-line page is available the command is dropped without a message.
    if (kline && kline->m_pCurrentCut) kline->m_pCurrentCut->OnCommand(id, 0);
}

void CViewCutPage::OnMaGroupCommand(UINT id) {
    // Keeps out the \"无均线\" item, whose id 29244 is kMaGroupFirst + 11: it is there to be read,
    // and choosing it does nothing.
    if (id < kMaGroupFirst || id > kMaGroupFirst + 10) return;
    CString name = MaGroupName(id);
    name.MakeUpper();
    // The group is looked up before KLinePageOfStock is called, so an unknown group does not touch
    // any page.
    CExpValue* group = FindMaGroup(name);
    // As an indicator: the group goes to the K-line of the page's stock.
    if (group && KLinePageOfStock()) SendToActiveFrame(kApplyMaGroup, reinterpret_cast<LPARAM>(group));
}

void CViewCutPage::OnIndicatorChartCommand(UINT id) {
    std::vector<CString> keys;
    LoadFavoriteKeys(keys);
    const size_t index = id - kChartTemplateFirst;
    // The subtraction above is unsigned, so id 28857, which is routed here too, wraps to a huge
    // index; the test on id turns it away before the index is used.
    if (id < kChartTemplateFirst || index >= keys.size()) return;
    // The text belongs to the local key list, which outlives the call because the message is sent
    // and not posted.
    SendToActiveFrame(kShowChartTemplate, reinterpret_cast<LPARAM>(keys[index].GetString()));
}

// TRUE means the command was refused and the user told. FALSE covers both an id outside the index
// pages and an index page that can be shown, so the caller carries on.
BOOL CViewCutPage::RefuseUnshownIndexPage(UINT id) {
    if (id < 28465 || id > 28483) return FALSE;
    CStockParam wanted = GetPageRequest();
    // Ids 28465 to 28483 map to numbers 16 to 34, the same mapping OnIndicatorCommand uses.
    wanted.m_lId = static_cast<LONG>(id - 28449);
    if (CanShowRequest(wanted)) return FALSE;
    ShowMissingWindowNotice(this, "大盘分析图");
    return TRUE;
}

void CViewCutPage::OnIndicatorCommand(UINT id) {
    // The default quote page itself shows the index page: opening the
    // default page from it would open yet another frame.
    const bool defaultPage = dynamic_cast<CViewQuote*>(this) != nullptr;
    if (!defaultPage && (!IsEmbedded() || dynamic_cast<CViewReport*>(this) || GetEnvironment()->TestOptionMask(4, 0))) {
        // The page opened (another frame than this page's own) shows the
        // command; it may not be the active view of its frame yet.
        CFrameWnd* frame = OpenOrActivatePage(-1);
        // When the page opens in this page's own frame, or not at all, control falls through and
        // this page shows the index itself.
        if (frame && frame != GetParentFrame()) {
            CViewCutPage* page = PageFrames().CommandPage(frame);
            // The command goes straight to the frame's page when there is one, and to the frame
            // otherwise. Leaving out this page keeps the command from coming back to its sender.
            if (page && page != this) page->SendMessage(WM_COMMAND, id, 0);
            else frame->SendMessage(WM_COMMAND, id, 0);
            return;
        }
    }
    // Id 28464 is routed here as well but stands for no index, so it ends here.
    if (id < 28465 || id > 28483) return;
    // The kind's own index becomes the page's stock.
    const LONG kind = static_cast<LONG>(id - 28449);
    SetStockByNumber(kind);
    // The request is read after the stock has changed, so it describes the page as it now stands.
    // Data is requested last, once the description and layout are in place.
    CStockParam d = GetPageRequest();
    d.m_lId = kind;
    ShowPageDescription(d, TRUE, TRUE);
    LayoutWholeArea();
    RerequestData();
}

void CViewCutPage::OnTickDetailCommand(UINT id) {
    if (id == 28402) {
        OnKeyTickDetail(this, nullptr);
        return;
    }
    if (id == 28407) {
        OnKeyPriceTable(this, nullptr);
        return;
    }
    if (id == kLargeOrdersCommand) {
        if (!OpenMassWindow(this)) ShowMissingWindowNotice(this, "大单");
        return;
    }
    // The commands above work on any page; those from here on need the current object to be a
    // CCutStockTrend and are ignored otherwise.
    auto* trend = dynamic_cast<CCutStockTrend*>(m_pCurrentCut);
    if (!trend) return;
    // In the tick state the four modes 28403 to 28406 are refused with a message, while 28409 is
    // not part of this test and still goes through.
    if ((id >= 28403 && id <= 28406) && (trend->m_dwState & trendstate::kTick)) {
        ::MessageBox(GetSafeHwnd(), "分笔成交图不能切换,请在分时走势下切换。", "提示", MB_OK);
        return;
    }
    // The mode characters do not follow the id order (28404 gives '2', 28405 gives '1'), so they
    // are looked up and not computed. An id without a row sets no mode, and the page is only
    // repainted.
    static const struct {
        UINT id;
        char mode;
    } kModes[] = {{28403, '0'}, {28404, '2'}, {28405, '1'}, {28406, '3'}, {28409, '5'}};
    for (const auto& m : kModes) {
        if (m.id != id) continue;
        trend->SetSubFigureMode(m.mode, 1);  // the description's flags take the mode
    }
    Invalidate();
}

void CViewCutPage::UpdateDetailCommand(void* update) {
    // The cast from void* checks nothing, so the caller must really pass a CCmdUI.
    auto* ui = static_cast<CCmdUI*>(update);
    if (!ui || (ui->m_nID != 28402 && ui->m_nID != 28407)) return;
    // Only ever disables the item; for other requests its state is left as it was.
    if (GetPageRequest().m_lId == 144) ui->Enable(FALSE);
}
