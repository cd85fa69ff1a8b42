// CDrawTNewsList: the news figure of the intraday page (sub-figure mode
// '5'): the place in which the stock's news articles are listed. The list
// is a news panel (IRSSListSink, made by CreateRSSDataBrowser) that the
// figure makes on its first update or paint with a host and moves over its
// framed rectangle; the figure itself takes no minute.
#pragma once

#include "chart/figures/DrawTechKLine.h"

class IRSSListSink;
struct TrendUpdate;

class CDrawTNewsList : public CDrawTechKLine {
public:
    static constexpr const char* kLoadingText = "数据下载中,请稍候...";

    CDrawTNewsList(const CRect& rect, const CRect& margins);
    ~CDrawTNewsList() override;
    // Series [0] is the page's stock record: a new stock makes the panel
    // show the loading line and ask for that stock's market's news.
    void OnUpdate(const TrendUpdate* update, CVqView* host);
    // Frames the figure's rectangle, narrowed by the side margins, and
    // places the news panel over it.
    void DrawContent(CDC* dc, int clip) override;
    void SetVisible(BOOL show, CVqView* host, BOOL recurse) override;
    // Non-zero hides the news panel; 0 shows it over a placed rectangle.
    void SetSignalDrawerHidden(int hide) override;
    void DeleteContents() override;
    // The list has no minutes.
    int HitTestBar(int, int, BOOL) const override { return -1; }
    // The rectangle the figure last framed; empty before.
    const CRect& GetListRect() const { return m_rcList; }
    IRSSListSink* GetBrowser() const { return m_pBrowser; }

private:
    // Makes the panel with the host's window as parent (none while the
    // user's rights withhold the news; asked again next time).
    void EnsureBrowser(CVqView* host);
    void DestroyBrowser();
    CWnd* BrowserWindow() const;

    CRect m_rcList;
    IRSSListSink* m_pBrowser = nullptr;
    StockCode m_askedCode{};
    bool m_bAsked = false;
};
