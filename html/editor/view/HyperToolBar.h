// The HTML editor's toolbar: font face and pixel size boxes, formatting,
// table, rule and mode buttons, four colour slots with a colour palette, and
// the one dispatcher every editor command goes through (ExecuteCommand). It
// mirrors the editor's state from the notices its host passes on
// (OnEditorNotify): buttons enable in edit mode, latched commands check
// their buttons, the boxes show the face and size at the caret.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/GdiObjects.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ToolBar.h"

class CHtmlEditor;
class CFODropColorPaletteWnd;

constexpr UINT kHyperToolBarResource = 468;
constexpr UINT kFontNameBoxId = 33372;
constexpr UINT kFontSizeBoxId = 33373;
constexpr UINT kFontSizeTimer = 33403;

class CHyperToolBar : public CToolBar {
public:
    CHyperToolBar();
    ~CHyperToolBar() override;

    BOOL Init(UINT resourceId, CHtmlEditor* editor, CWnd* statusWnd);
    void SetToolBarFont(CFont* font, BOOL redraw = TRUE);
    void OnEditorNotify(UINT code);
    void EnableButton(UINT id, BOOL enable);
    void SetButtonAllowed(UINT id, BOOL allowed) { m_allowed[id] = allowed; }
    BOOL IsButtonChecked(UINT id) const;
    BOOL IsButtonEnabled(UINT id) const;
    void CheckButton(UINT id, BOOL check);
    void ExecuteCommand(UINT id);
    void OnButton(UINT id);
    void ShowColorPicker(UINT command, int position, int swatch);
    void OnColorPicked(COLORREF color);
    void OnMoreColors(COLORREF color);
    static std::string ColorToHtml(COLORREF color);

    const std::string& ColorText(int slot) const { return m_colorTexts[static_cast<size_t>(slot)]; }
    COLORREF Swatch(int slot) const { return m_swatches[static_cast<size_t>(slot)]; }
    CComboBox& FontNameBox() { return m_fontBox; }
    CComboBox& FontSizeBox() { return m_sizeBox; }
    void ApplyFontSize();
    // The table and rule dialogs and the paragraph dialog.
    BOOL InsertTableDialog();
    // The link and picture dialogs; FALSE when the editor refused the tag.
    BOOL InsertLinkDialog();
    BOOL InsertImageDialog();
    void EditTableProperties();
    void EditRuleProperties();
    void EditParagraph();

protected:
    // Shows a dialog of the toolbar modally (tests answer it instead).
    virtual INT_PTR RunDialog(CDialog& dialog) { return dialog.DoModal(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowMenu(int which);
    void OnFontNameChange();
    // Gives the editor the keyboard back now and once more after the
    // closing palette or list has run its own focus changes, so that the
    // next key types into the text rather than pressing the host's
    // default button.
    void ReturnFocusToEditor();
    void FocusEditor();
    void Error(const char* text);

    std::map<UINT, BOOL> m_allowed;
    int m_lastPosition = -1;
    UINT m_resourceId = 0;
    CWnd* m_statusWnd = nullptr;
    CHtmlEditor* m_editor = nullptr;
    UINT m_lastMode = 0;
    CComboBox m_fontBox;
    CComboBox m_sizeBox;
    BOOL m_initialised = FALSE;
    CFont* m_font = nullptr;
    std::array<std::string, 4> m_colorTexts;
    std::array<COLORREF, 4> m_swatches{};
    UINT m_pendingColorCommand = 0xFFFF;
    std::unique_ptr<CFODropColorPaletteWnd> m_colorPopup;
    std::array<int, 10> m_latched{};  // -1 until the first update sets it
    std::array<std::string, 2> m_lastValues;
};
