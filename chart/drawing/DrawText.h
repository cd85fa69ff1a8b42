// The text tool (30098, "Text"): one line the user types into an edit box
// placed over it. A new text shows "请输入文本" until the first key starts an
// empty edit; Enter, Esc, Delete, a press outside the text or the loss of
// the focus end the edit, and only a changed text is stored (at most 256
// GBK bytes, cut at a whole character). The font comes from the tag's
// defaults and the properties sheet; neither font nor edit box is stored.
#pragma once

#include <memory>

#include "chart/drawing/DrawLineBase.h"
#include "platform/ui/Controls.h"

class CDrawText;
class CFont;

// The edit box of a text tool, a child of the host's window (id 101).
class CDrawLEdit : public CEdit {
public:
    explicit CDrawLEdit(CDrawText* owner) : m_pOwner(owner) {}
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CDrawText* m_pOwner;

private:
    BOOL m_bEnding = FALSE;
};

class CDrawText : public CDrawLineBase {
public:
    static constexpr int kTextBytes = 256;
    static constexpr UINT kEditId = 101;
    CDrawText(const CRect& rect, CVqMinuteFigure* figure);
    ~CDrawText() override;
    const char* GetTag() const override { return "Text"; }
    void Serialize(CArchive& ar) override;
    void CopyFrom(CUserDrawing& other) override;
    HCURSOR GetHandleCursor(int handle) const override;
    CLineSegment GetLine(int index) override;
    void DrawContent(CDC* dc, int clip) override;
    void DrawLines(CDC* dc) override;
    void DrawPreview(CDC* dc) override;
    int MouseHit(CPoint point, CVqView* host, int kind, UINT flags) override;
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    void EditProperties(int handle, CVqView* host) override;

    // The stored text (up to the first NUL of its 256 bytes).
    CString GetText() const;
    // Starts an edit with a key; FALSE for the keys that start none (Tab,
    // Esc, Page Up ... Help, F1 ... F24).
    BOOL StartEdit(UINT key, CVqView* host);
    // The edited text: stored, measured and committed only when it changed.
    void UpdateText(const CString& text);
    // The text as drawn: trimmed, one space in front.
    CString DrawnText() const;
    CDrawLEdit* GetEdit() const { return m_pEdit.get(); }

protected:
    // The anchors' top-left corner with the size of the text as drawn.
    BOOL PlaceFromAnchors(CRect& out) override;

private:
    CFont* TextFont() const;
    // The drawn text's size in the tool's font, on the host's window.
    CSize MeasureText(CVqView* host) const;
    void MakeFont();
    std::unique_ptr<CDrawLEdit> m_pEdit;
    std::unique_ptr<CFont> m_pFont;
    CVqView* m_pEditHost = nullptr;
    CSize m_textSize;  // as last measured; empty before that
    char m_szText[kTextBytes] = {};
};
