// The regression tools fit a straight line to the closes of the K-line bars
// between their two anchors (least squares over the bar offsets): the
// linear regression (30090, "HGLine"), the regression band (30091,
// "HGDLine"), which adds the centre line raised by the largest rise of a
// high above it and lowered by the largest fall of a low below it, and the
// regression channel (30092, "HGChannel"), a band whose outer lines run on
// by its open ends (the right one by default). The anchors' prices are
// replaced by the fit whenever a grip or the whole tool is moved; a band's
// anchors span it from the upper line's start to the lower line's end.
// Loaded tools draw their stored lines without fitting again. On figures
// without K-line bars nothing is fitted.
#pragma once

#include "chart/drawing/DrawLineBase.h"

class CDrawRegressionLine : public CDrawLineBase {
public:
    CDrawRegressionLine(const CRect& rect, CVqMinuteFigure* figure);
    const char* GetTag() const override { return "HGLine"; }
    void Serialize(CArchive& ar) override;
    int GetHandleCount() const override { return 2; }
    CPoint GetHandlePoint(int handle) const override;
    HCURSOR GetHandleCursor(int handle) const override { return TwoHandleCursor(handle); }
    CLineSegment GetLine(int index) override;
    void DrawLines(CDC* dc) override;
    void BeginTrack(int x, int y, CVqView* host, int kind, UINT flags) override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    // Handles 1 and 2 move an end of the fitted range, a line the whole
    // tool (previewed, fitted again on release).
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    void EditProperties(int handle, CVqView* host) override;

    // Fits the stored (or the preview) anchors and the lines drawn from them.
    virtual void FitRegression();
    virtual void FitRegressionPreview();

    CValuePointPair m_centre;
    CValuePointPair m_centrePreview;

protected:
    struct FitResult {
        int first = 0;
        int last = 0;
        double slope = 0;
    };
    // The least-squares line through the closes of the anchors' bar range,
    // written into the anchors' prices. FALSE when nothing was fitted (no
    // bars; a range of one bar or less also takes the first anchor's date
    // for the second).
    BOOL FitAnchors(CValuePointPair& anchors, FitResult& fit) const;
    // The rectangle as anchors, without fitting or saving: FALSE when
    // nothing changed.
    virtual BOOL PlaceRect(const CRect& rect, CVqView* host);
    // The record drawn: the preview's while the preview is drawn.
    CValuePointPair& Centre() { return (m_wTag & kTagPreview) ? m_centrePreview : m_centre; }
    const BarRecord* Bars(int& count) const;

private:
    void CommitMove(const CRect& rect, CVqView* host);
};

class CDrawRegressionBand : public CDrawRegressionLine {
public:
    CDrawRegressionBand(const CRect& rect, CVqMinuteFigure* figure);
    const char* GetTag() const override { return "HGDLine"; }
    void Serialize(CArchive& ar) override;
    // 1 the centre, 2 the upper line, 3 the lower line.
    CLineSegment GetLine(int index) override;
    void DrawLines(CDC* dc) override;
    void BeginTrack(int x, int y, CVqView* host, int kind, UINT flags) override;
    void FitRegression() override;
    void FitRegressionPreview() override;

    double m_dRise = 0;
    double m_dFall = 0;
    CValuePointPair m_upper;
    CValuePointPair m_lower;
    CValuePointPair m_upperPreview;
    CValuePointPair m_lowerPreview;

protected:
    BOOL PlaceRect(const CRect& rect, CVqView* host) override;
    // The open ends of the outer lines (none for the band).
    virtual DWORD OuterLineFlags() const { return 0; }

private:
    // Fits the anchors and sets centre, upper and lower (and the rise and
    // fall) from them; on no fit everything stays as it was.
    void FitBand(CValuePointPair& anchors, CValuePointPair& centre, CValuePointPair& upper,
                 CValuePointPair& lower, double& rise, double& fall);
};

class CDrawRegressionChannel : public CDrawRegressionBand {
public:
    CDrawRegressionChannel(const CRect& rect, CVqMinuteFigure* figure);
    const char* GetTag() const override { return "HGChannel"; }

protected:
    DWORD OuterLineFlags() const override { return m_dwState; }
};
