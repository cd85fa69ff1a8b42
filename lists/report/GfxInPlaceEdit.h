// The text editor the report list lays over one cell (id 104, a rich edit).
// A changed text goes back to the list as LVN_ENDLABELEDIT (row, column
// position, text); Tab, Shift+Tab, Left at the start, Right at the end, Up
// and Down end the edit and ask the list to move on with WM_USER+3. Esc
// cancels (nothing is sent); losing the focus commits. The editor deletes
// itself when its window is gone.
#pragma once

#include "platform/ui/RichEditCtrl.h"

class CGfxInPlaceEdit : public CRichEditCtrl {
public:
    CGfxInPlaceEdit(int row, int position, const char* text, bool clickThrough);

    // Sends the end-of-edit notification when the text (given, else the
    // window's) differs from the starting text.
    void Commit(const char* text = nullptr);
    int Row() const { return m_row; }
    int Position() const { return m_position; }
    bool IsCancelled() const { return m_cancelled; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    // Ends the edit with a move request (0 Tab, 1 Shift+Tab, 2-5 arrows).
    void CommitAndMove(int code);
    bool HandleKey(UINT key);
    void ShowContextMenu(CPoint screen);

    bool m_clickThrough;
    int m_row;
    int m_position;
    CString m_start;
    bool m_cancelled = false;
    bool m_done = false;
};

// Shared by the editors: the end-of-edit notification and the move request.
void SendEndEdit(CWnd* editor, int row, int position, const char* text);
void SendEditNavigate(CWnd* editor, int code, int row, int position);
// NM_DBLCLK from the list to its parent, as a double click in an editor gives.
void SendListDoubleClick(CWnd* editor);
