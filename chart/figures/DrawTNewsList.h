// CDrawTNewsList: the news figure of the intraday page (sub-figure mode
// '5'): the place in which the stock's news articles are listed. The list
// is a news window (CRSSDataBrowser) that the figure makes on its first
// update or paint with a host and moves over its framed rectangle; the
// figure itself takes no minute.
#pragma once

#include <memory>

#include "chart/figures/DrawTechKLine.h"

class CRSSDataBrowser;
struct TrendUpdate;

class CDrawTNewsList : public CDrawTechKLine {
public:
    static constexpr int kNewsFunction = 20;
    static constexpr const char* kLoadingText = "数据下载中,请稍候...";

    CDrawTNewsList(const CRect& rect, const CRect& margins);
    ~CDrawTNewsList() override;
    // Series [0] is the page's stock record: a new stock makes the window
    // show the loading line and ask for that stock's articles.
    void OnUpdate(const TrendUpdate* update, CVqView* host);
    // Frames the figure's rectangle, narrowed by the side margins, and
    // places the news window over it.
    void DrawContent(CDC* dc, int clip) override;
    void SetVisible(BOOL show, CVqView* host, BOOL recurse) override;
    // Non-zero hides the news window; 0 shows it over a placed rectangle.
    void SetSignalDrawerHidden(int hide) override;
    void DeleteContents() override;
    // The list has no minutes.
    int HitTestBar(int, int, BOOL) const override { return -1; }
    // The rectangle the figure last framed; empty before.
    const CRect& GetListRect() const { return m_rcList; }
    CRSSDataBrowser* GetBrowser() const { return m_pBrowser.get(); }

private:
    // Makes the window with the host's window as parent, unless the user's
    // rights grant the news function (the news then come another way).
    void EnsureBrowser(CVqView* host);
    void DestroyBrowser();

    CRect m_rcList;
    std::unique_ptr<CRSSDataBrowser> m_pBrowser;
    StockCode m_askedCode{};
};
