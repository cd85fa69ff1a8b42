// The print-preview window of a page: a frame (resource 426) whose content
// view shows one printed sheet of its source view, drawn by the source
// through "NUV PRINT ONPRINT" into the preview's own page image. Its
// commands: 58116 prints the source, 58117/58118 zoom in and out, 58112
// closes; 58114/58115 (next, previous page) have nothing to do on one sheet.
// Its tool strip edits the program-wide print settings: the four margins
// and the header text, taken over by "应用".
#pragma once

#include <memory>

#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"

class CBitmap;
class CEdit;
class CButton;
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
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT nType, int cx, int cy) override;

    // The tool strip: ids of the margin edits (left, top, right, bottom),
    // the header edit and the apply button.
    enum : UINT { IDC_MARGIN_FIRST = 100, IDC_HEADER = 104, IDC_APPLY = 105 };
    static constexpr int kStripHeight = 28;
    // Fills the strip from the print settings / writes them from it.
    void LoadSettings();
    void ApplySettings();

    int m_nZoom = 100;  // percent of the fitted sheet
    // 1 unless the source is an information page.
    BOOL m_bPrintColors = TRUE;

private:
    CVqBaseView* m_pSource = nullptr;
    std::unique_ptr<CEdit> m_edits[5];  // four margins, then the header
    std::unique_ptr<CButton> m_apply;
};
