// The HTML editing surface ("CorvelHtmlEdit") over a Qt text edit. It shows
// HTML (UTF-8) and gives back what it shows in the editor's vocabulary: P
// (with align), B, I, U, STRIKE, FONT (face, color, style font-size and
// background), A, IMG, HR, OL/UL/LI, BR and TABLE/TR/TD (border,
// cellPadding, cellSpacing, width, colSpan, rowSpan, bgColor). The
// selection travels as two private-use characters: U+E000 where it starts
// and U+E001 where it ends, put into the HTML read out and taken out of the
// HTML shown (the selection is then set there).
//
// Inline commands use the browser's command numbers: 52 bold, 56 italic, 63
// underline, 91 strike-through, 18 face, 19 size (1-7), 55 fore colour, 51
// back colour, 59 left, 57 centre, 60 right, 2184 numbered and 2185 bulleted
// list, 2150 rule, 2230 remove format, 43 undo, 29 redo, 16 cut, 15 copy, 26
// paste, 17 delete, 31 select all. Their state reads as OLECMDF bits.
// In browse mode the surface is read-only and a click on a link is sent to
// the parent as HEVN_LINKCLICK (WM_COMMAND, lParam the address as GBK text).
// A change of the caret, the selection or the text is told to the window
// itself once per turn of the message loop as HEVM_UPDATEUI.
#pragma once

#include <string>

#include "platform/ui/Wnd.h"

#define HTMLEDIT_CLASS "CorvelHtmlEdit"
#define HEVN_LINKCLICK 0x0700
#define HEVM_UPDATEUI (WM_USER + 0x164)

constexpr DWORD OLECMDF_SUPPORTED = 1;
constexpr DWORD OLECMDF_ENABLED = 2;
constexpr DWORD OLECMDF_LATCHED = 4;

constexpr char16_t kSelectionStartMark = 0xE000;
constexpr char16_t kSelectionEndMark = 0xE001;

class CHtmlEditView : public CWnd {
    DECLARE_DYNAMIC(CHtmlEditView)
public:
    CHtmlEditView();
    ~CHtmlEditView() override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Shows the HTML; the selection markers in it become the selection.
    void ShowHtml(const std::string& utf8);
    // What the surface shows, markers at the selection (withSelection).
    std::string SurfaceHtml(bool withSelection = true) const;
    // True when the user changed the surface since the last ShowHtml.
    bool IsSurfaceModified() const;
    // The font of text without a face or size of its own (face GBK).
    void SetDefaultFont(const std::string& face, int pixels);
    void SetBrowseMode(bool browse);
    bool IsBrowseMode() const;
    bool ExecInline(UINT command, const std::string& value);
    DWORD InlineState(UINT command) const;
    // Face (GBK), size 1-7, colours "#rrggbb"; empty when mixed or unknown.
    std::string InlineValue(UINT command) const;
    // The selection replaced by the text (GBK) or by HTML (UTF-8).
    void InsertPlainText(const std::string& gbk);
    void InsertHtml(const std::string& utf8);
    // The selection as plain text (GBK) and as HTML (UTF-8, the editor's
    // vocabulary); empty without a selection.
    std::string SelectedText() const;
    std::string SelectionHtml() const;
    // The font size of the selection in pixels (0 when the surface has none
    // of its own) and setting one.
    int PixelFontSize() const;
    void SetPixelFontSize(int pixels);
    // Which horizontal rule of the surface holds the caret (0 the first);
    // -1 when the caret is on none.
    int CaretRuleIndex() const;
    // The look of the surface's index-th rule (0 the first): a colour
    // ("#rrggbb"; empty for the shaded grey), its thickness in pixels and
    // whether it is flat. The look stays with the rule while the text around
    // it is edited; false when there is no such rule. Setting a look starts
    // the undo history again (it belongs right after ShowHtml).
    bool SetRuleLook(int index, const std::string& color, int size, bool flat);
};
