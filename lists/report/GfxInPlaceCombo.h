// The choice editor the report list lays over one cell (id 104): a text
// part (an editable rich edit for a drop-down list, a read-only static for a
// drop list), a drop button with the system's combo arrow, and a drop-down
// list of the choices, sorted, at most 100 pixels high. Ends like the text
// editor: LVN_ENDLABELEDIT for a changed text, WM_USER+3 to move on.
//
// The drop-down list shows the choices sorted, so a picked entry is mapped
// back to its choice by text (FindChoice): Up, Down and TypeAhead go on
// from the right choice.
#pragma once

#include <vector>

#include "platform/GdiObjects.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RichEditCtrl.h"

class CGfxInPlaceCombo;

// The editable text part of a drop-down list; completes typed text to the
// first choice it begins (case ignored), except right after a deletion.
class CGfxComboEdit : public CRichEditCtrl {
public:
    explicit CGfxComboEdit(CGfxInPlaceCombo* combo) : m_combo(combo) {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CString m_lastText;
    bool m_clickThrough = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void AutoComplete();
    // After a character has gone into the text: completes unless it deleted.
    void AfterTyping();
    CGfxInPlaceCombo* m_combo;
    CString m_seenText;
    bool m_cancelled = false;
    bool m_justDeleted = false;
};

// The read-only text part of a drop list.
class CGfxComboStatic : public CWnd {
public:
    explicit CGfxComboStatic(CGfxInPlaceCombo* combo) : m_combo(combo) {}
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CGfxInPlaceCombo* m_combo;
};

// The drop-down list of choices.
class CGfxComboList : public CListBox {
public:
    explicit CGfxComboList(CGfxInPlaceCombo* combo) : m_combo(combo) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    void Pick();
    CGfxInPlaceCombo* m_combo;
    int m_lastIndex = -1;
    CString m_lastText;
};

class CGfxInPlaceCombo : public CWnd {
public:
    static constexpr UINT WM_SETCHOICE = WM_USER + 2;  // wParam index (ignored when negative), lParam text

    CGfxInPlaceCombo(int row, int position, const char* text, std::vector<CString> choices, bool editable,
                     bool clickThrough);
    ~CGfxInPlaceCombo() override;

    BOOL CreateEditor(const RECT& rect, CWnd* list, UINT id);
    void SetListFont(CFont* font) { m_font = font; }
    void SetFlat(bool flat) { m_flat = flat; }
    void SetTextColor(COLORREF color) { m_textColor = color; }

    void Commit(const char* text = nullptr);
    void SelectChoice(int index);
    int FindChoice(int from, const char* text) const;
    int FindPrefix(int from, const char* text) const;
    CString TypeAhead(char c);
    void CommitAndMove(int code);
    void Cancel();
    // Keys of the combo and its parts; true when the key was taken.
    bool HandleKey(UINT message, UINT key);
    void ShowText(const char* text);
    void CloseDropList();
    void OnPartFocusLost(HWND newFocus);
    bool Contains(HWND window) const;

    int Current() const { return m_current; }
    const std::vector<CString>& Choices() const { return m_choices; }
    CGfxComboList* DropList() const { return m_dropList; }
    CWnd* TextPart() { return m_editable ? static_cast<CWnd*>(&m_edit) : static_cast<CWnd*>(&m_static); }
    bool IsEditable() const { return m_editable; }
    bool IsCancelled() const { return m_cancelled; }
    int Row() const { return m_row; }
    int Position() const { return m_position; }
    CFont* ListFont() const { return m_font; }
    COLORREF TextColor() const { return m_textColor; }
    bool ClickThrough() const { return m_clickThrough; }
    void ForgetDropList() { m_dropList = nullptr; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    CRect ButtonRect() const;
    void OpenDropList();
    void Paint();

    CFont* m_font = nullptr;
    bool m_flat = true;
    bool m_clickThrough;
    int m_current = -1;
    bool m_editable;
    int m_buttonWidth;
    int m_row;
    int m_position;
    CString m_text;
    bool m_cancelled = false;
    bool m_done = false;
    std::vector<CString> m_choices;
    CBitmap m_arrow;
    CGfxComboEdit m_edit;
    CGfxComboStatic m_static;
    CGfxComboList* m_dropList = nullptr;
    COLORREF m_textColor;
};
