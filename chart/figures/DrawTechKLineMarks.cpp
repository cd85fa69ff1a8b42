// The tips of the marks a price figure shows under and over its bars:
// ex-rights events, stock-selection hits, memos and information items.
#include <algorithm>

#include "app/BarInfoChain.h"
#include "app/InfoIndexReply.h"
#include "app/InfoService.h"
#include "chart/framework/VqView.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/ExRightsRecord.h"
#include "formula/FormulaText.h"

namespace {

constexpr DWORD kMarkInfo = 0x01;
constexpr DWORD kMarkExRights = 0x80;
constexpr DWORD kMarkSelection = 0x100;
constexpr DWORD kMarkMemo = 0x400;
constexpr int kBandHalfWidth = 8;
// The search takes three bars to the left but only two to the right, since its end is exclusive.
constexpr int kNeighbours = 3;
constexpr UINT kExRightsDataCommand = 30019;
constexpr UINT kMemoCommand = 29804;

// Walks the bar's chain to one position: information items at 0, the ex-rights record at 1, the
// selection date at 2. The value is untyped, so the index and the caller's cast must agree. A
// missing chain, node or value gives null.
void* NodeValue(const BarRecord& bar, int node) {
    BarInfoChain* chain = BarInfoChainList::Resolve(bar.m_dwExtraHandle);
    if (!chain) return nullptr;
    BarInfoChain* at = node == 0 ? chain : chain->GetFollowing(node);
    return at ? at->m_pValue : nullptr;
}

// The first bar of [bar - 3, bar + 3) carrying a chain and one of the flags.
int FindMarkedNeighbour(const BarRecord* bars, int count, int bar, DWORD flags) {
    // For bar 10 this tests 7 to 12, cut to the data at both ends. It runs upwards, so the
    // leftmost marked bar wins, even over a closer one.
    for (int i = std::max(bar - kNeighbours, 0); i < std::min(bar + kNeighbours, count); ++i)
        if (bars[i].m_dwExtraHandle && (bars[i].m_dwFlags & flags)) return i;
    return -1;
}

CString Part(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return TrimTrailingZeros(text);
}

}  // namespace

// The text speaks of ten shares, so the per-share bonus, rights and dividend are multiplied by
// ten: a dividend of 0.15 is given as 1.5. The rights price is per share and stays as it is. Zero
// parts are left out, and the date is split from its packed year, month and day digits.
CString FormatExRightsTip(const ExRightsRecord& r) {
    CString text;
    text.Format("%04d年%02d月%02d日除权(每十股:", r.m_nDate / 10000, r.m_nDate / 100 % 100, r.m_nDate % 100);
    if (r.m_fBonus != 0) text += Part("送%.3f", r.m_fBonus * 10.0) + "股,";
    if (r.m_fRights != 0) text += Part("配%.3f", r.m_fRights * 10.0) + "股,";
    if (r.m_fRightsPrice != 0) text += Part("配股价%.3f", r.m_fRightsPrice) + ",";
    if (r.m_fDividend != 0) text += Part("红利%.3f", r.m_fDividend * 10.0) + "元";
    // Each part but the dividend ends in a comma, so one is left over when there is no dividend,
    // and it must go before the bracket closes.
    if (!text.IsEmpty() && text[text.GetLength() - 1] == ',') text = text.Left(text.GetLength() - 1);
    return text + ")";
}

// Looks for a mark in three bands around the bar's centre: events and selection hits at the very
// bottom, memos above them, information items at the top. The tip is emptied once the indicator is
// known to be a price one, so a FALSE after that point leaves no old text.
BOOL CDrawTechKLine::GetMarkTip(SmartTipText& tip, int bar, int x, int y) {
    if (!m_pIndicator || !m_pIndicator->IsKLine()) return FALSE;
    tip.caption.Empty();
    tip.body.Empty();
    const BarRecord* bars = m_pBarBuffer ? m_pBarBuffer->GetBars() : nullptr;
    const int count = m_pBarBuffer ? m_pBarBuffer->m_nBarCount : 0;
    if (!bars || count <= 0 || bar < 0 || bar >= count) return FALSE;
    CChartPainter* painter = GetPainter();
    const RECT area = painter ? painter->GetPlotRect() : RECT(m_rect);
    const int centre = static_cast<int>(GetBarPos(bar));
    // Both edges belong to the band: with the centre at 100, x from 92 to 108 is accepted.
    if (x < centre - kBandHalfWidth || x > centre + kBandHalfWidth) return FALSE;

    // With the plot's bottom at 400 this band is y 383 to 400, and the memo band 366 to 382, so
    // the two never overlap.
    if (y >= area.bottom - 17 && y <= area.bottom) {
        int at = bar;
        const BarRecord& own = bars[bar];
        if (!(own.m_dwExtraHandle && (own.m_dwFlags & kMarkExRights) && (own.m_dwFlags & kMarkSelection)))
            at = FindMarkedNeighbour(bars, count, bar, kMarkExRights | kMarkSelection);
        if (at < 0 || !bars[at].m_dwExtraHandle) return FALSE;
        // Tested before the ex-rights mark, so a bar with both shows its selection tip. If the
        // selection's date is missing from the chain, there is no tip at all.
        if (bars[at].m_dwFlags & kMarkSelection) {
            const auto* hit = static_cast<const uint32_t*>(NodeValue(bars[at], 2));
            if (!hit) return FALSE;
            const CCutTechAnalysis* page = GetPage();
            tip.caption = "选股提示";
            tip.body.Format("%04u年%02u月%02u日 %s", *hit / 10000, *hit / 100 % 100, *hit % 100,
                            page ? page->m_strLastSelection.GetString() : "");
            return TRUE;
        }
        if (bars[at].m_dwFlags & kMarkExRights) {
            const auto* record = static_cast<const ExRightsRecord*>(NodeValue(bars[at], 1));
            if (!record) return FALSE;
            tip.caption = "除权日提示";
            tip.body = FormatExRightsTip(*record);
            return TRUE;
        }
        return FALSE;
    }
    // A memo is looked up at the exact bar, without trying its neighbours.
    if (y >= area.bottom - 34 && y < area.bottom - 17) {
        const CCutTechAnalysis* page = GetPage();
        if (!page || !(bars[bar].m_dwFlags & kMarkMemo)) return FALSE;
        int n = 0;
        for (const CCutTechAnalysis::Memo& memo : page->m_memos) {
            if (static_cast<uint32_t>(memo.date) != bars[bar].m_dwDate) continue;
            CString line;
            line.Format("%i、%s\r\n", ++n, memo.text.GetString());
            tip.body += line;
        }
        // The bar's flag alone is not enough: without a memo of that date on the page there is no
        // tip, and the caption is still empty.
        if (n == 0) return FALSE;
        tip.caption = "备忘录提示";
        return TRUE;
    }
    if (y >= area.top && y < area.top + 16) {
        int at = bar;
        if (!(bars[bar].m_dwExtraHandle && (bars[bar].m_dwFlags & kMarkInfo)))
            at = FindMarkedNeighbour(bars, count, bar, kMarkInfo);
        // The index is -1 when neither the bar nor a neighbour is marked, so it is tested before
        // the array is read.
        const auto* group = at >= 0 ? static_cast<const InfoItemGroup*>(NodeValue(bars[at], 0)) : nullptr;
        if (!group || group->items.empty()) return FALSE;
        int n = 0;
        for (const InfoItem& item : group->items) {
            CString title(InfoItemTitle(item).c_str());
            title.Trim();
            CString line;
            line.Format("%i、%s", ++n, title.GetString());
            // Breaks go between the items, so the text does not end in one as the memo text does.
            if (n > 1) tip.body += "\r\n";
            tip.body += line;
        }
        return TRUE;
    }
    return FALSE;
}

// Acts on the marks that GetMarkTip describes, in the same three bands, though here the right edge
// is exclusive: centre 100 accepts 92 to 107. Returns 1 once a mark is found, even if there is no
// host or frame to receive the command.
int CDrawTechKLine::OpenMarkAt(int bar, int x, int y) {
    const BarRecord* bars = m_pBarBuffer ? m_pBarBuffer->GetBars() : nullptr;
    const int count = m_pBarBuffer ? m_pBarBuffer->m_nBarCount : 0;
    if (!bars || bar < 0 || bar >= count || !m_pIndicator || !m_pIndicator->IsKLineIndicator()) return 0;
    const int centre = static_cast<int>(GetBarPos(bar));
    if (x < centre - kBandHalfWidth || x >= centre + kBandHalfWidth) return 0;
    CChartPainter* painter = GetPainter();
    const RECT plot = painter ? painter->GetPlotRect() : RECT(m_rect);
    CVqView* host = GetOwnHost();
    if (y >= plot.bottom - 17 && y <= plot.bottom) {
        // The pointed bar is preferred if it carries the mark itself. A selection hit has no
        // action here, so only the ex-rights flag is searched for.
        if (!(bars[bar].m_dwExtraHandle && (bars[bar].m_dwFlags & kMarkExRights)))
            bar = FindMarkedNeighbour(bars, count, bar, kMarkExRights);
        if (bar < 0 || !NodeValue(bars[bar], 1)) return 0;
        if (host) host->OnPageCommand(kExRightsDataCommand, nullptr);
        return 1;
    }
    if (y >= plot.bottom - 34 && y < plot.bottom - 17) {
        if (!(bars[bar].m_dwFlags & kMarkMemo)) return 0;
        CFrameDataSinkBase* sink = GetFrameDataSink();
        // SendMessage returns only after the frame has handled the command.
        if (CWnd* frame = sink ? sink->GetSinkFrame() : nullptr) frame->SendMessage(WM_COMMAND, kMemoCommand, 0);
        return 1;
    }
    if (y >= plot.top && y < plot.top + 16) {
        if (!(bars[bar].m_dwExtraHandle && (bars[bar].m_dwFlags & kMarkInfo)))
            bar = FindMarkedNeighbour(bars, count, bar, kMarkInfo);
        const auto* group = bar >= 0 ? static_cast<const InfoItemGroup*>(NodeValue(bars[bar], 0)) : nullptr;
        CCutTechAnalysis* page = GetPage();
        if (!group || group->items.empty() || !page) return 0;
        InfoContentRequest request;
        request.owner = host ? host->GetWindow() : nullptr;
        request.stock = page->GetStockRecord();
        // Only the group's first item is opened, however many the tip lists. The pointer refers
        // into the bar's chain and is not a copy.
        request.item = &group->items.front();
        request.keyFormat = "%s盘后资讯路径";
        request.iniFile = "infopath.ini";
        ShowInfoContent(request);
        return 1;
    }
    return 0;
}
