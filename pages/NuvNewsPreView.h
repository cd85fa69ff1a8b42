// The print-preview window of a page: a frame (resource 426) whose content
// view shows one printed sheet of its source view, drawn by the source
// through "NUV PRINT ONPRINT" into the preview's own page image. Its
// commands: 58116 prints the source, 58117/58118 zoom in and out, 58112
// closes; 58114/58115 (next, previous page) have nothing to do on one sheet.
#pragma once

#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"

class CBitmap;
class CVqBaseView;
class CNuvNewsPreView;

// The preview frame; when it goes it clears its source's preview pointer.
class CNuvPreviewFrame : public CFrameWnd {
public:
    CVqBaseView* m_pSource = nullptr;
    CNuvNewsPreView* m_pPreview = nullptr;
    void OnDestroy() override;
};

class CNuvNewsPreView : public CView {
    DECLARE_DYNCREATE(CNuvNewsPreView)
public:
    // Opens a preview frame for the view (owned by its page frame); null
    // when the frame or the preview view cannot be made.
    static CNuvPreviewFrame* OpenPreviewFor(CVqBaseView* source);

    // Accepts a live base view as the source of its sheet.
    BOOL SetPrintView(CVqBaseView* source);
    CVqBaseView* GetPrintView() const { return m_pSource; }
    // The sheet as the source prints it (page pixels at 96 dots per inch).
    BOOL RenderSheet(CBitmap& sheet);

    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int m_nZoom = 100;  // percent of the fitted sheet
    // 1 unless the source is an information page.
    BOOL m_bPrintColors = TRUE;

private:
    CVqBaseView* m_pSource = nullptr;
};
