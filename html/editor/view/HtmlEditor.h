// The WYSIWYG HTML editor: an editing surface (CHtmlEditView) showing the
// editor's document (CHtmlDocument, the document of record), with a source
// pane that shows the document as HTML text. A host dialog creates it in
// place of a placeholder control and receives its notifications as message
// 0x0363 (wParam the code):
//   5000 sent   the first document has finished loading (once)
//   5001 posted command state may have changed
//   5002 sent   the surface lost the keyboard focus
//   5003 sent   the default document rules are to be set
//   5004 posted a load has finished
// Before any document operation the surface is written into the document
// (when it was changed), with the selection as two marks; afterwards the
// document is shown again and the selection comes back from the marks.
// Table, rule and paragraph attributes the surface cannot show ride along
// with their element, so a round trip loses nothing.
#pragma once

#include <vector>

#include <string>

#include "html/editor/HtmlDocument.h"
#include "html/editor/HtmlTable.h"
#include "html/editor/view/HtmlSourceEdit.h"
#include "platform/GdiObjects.h"
#include "platform/ui/HtmlEditView.h"

constexpr UINT kEditorNotifyMessage = 0x0363;
constexpr UINT kModeBrowse = 2126;
constexpr UINT kModeEdit = 2127;
constexpr UINT kModeSource = 2139;
constexpr UINT kEditorViewId = 55554;
constexpr UINT kEditorSourceId = 55553;
constexpr UINT kEditorTimerId = 5006;
constexpr UINT kPixelFontSizeCommand = 5005;

class CHtmlEditor : public CHtmlEditView, public IHtmlDocumentOwner {
public:
    CHtmlEditor();
    ~CHtmlEditor() override;

    BOOL CreateInPlace(CWnd* placeholder, CWnd* notifyWnd, CWnd* parent, BOOL bodyOnly, BOOL themeCompatible,
                       BOOL designMode);
    UINT GetEditMode() const;
    void SetMode(BOOL source, BOOL design);
    void ShowPanes(BOOL shown);
    void MoveEditor(int x, int y, int cx, int cy, UINT flags);
    BOOL ExecCommand(UINT command, const std::string& value, BOOL prompt = TRUE);
    BOOL ExecCommand(UINT command, int value, BOOL prompt = TRUE);
    DWORD QueryCommandState(UINT command) const;
    BOOL QueryCommandValue(UINT command, std::string& value) const;
    void ResetDocument();
    // Loads an HTML file (over 8 MiB refused) and puts it into the editor's
    // history after the document shown, dropping the ones ahead of it.
    BOOL OpenFile(const CString& path);
    // Shows the file before or after the one shown in that history; FALSE
    // (nothing changes) at its end or when the file cannot be read.
    BOOL GoBack();
    BOOL GoForward();
    // Cleans, then asks for a file ("DhtmlEdit.htm" proposed) and writes the
    // document there; "Error saving the file" when it cannot.
    BOOL SaveToFile();
    // The selection as "HTML Format" data and as text.
    BOOL CopySelection();
    void Notify(UINT code, BOOL post);
    CHtmlDocument& GetDocument() { return m_document; }
    CHtmlSourceEdit& GetSourcePane() { return m_source; }
    UINT InstanceNumber() const { return m_instance; }
    BOOL IsReady() const { return m_ready; }

    // Document operations at the selection.
    // Writes the surface into the document: always, or only when the user
    // changed it; with marks at the selection when asked.
    void WriteSurfaceIntoDocument(BOOL always, BOOL marks);
    // Shows the document; the marks in it become the selection.
    void ShowDocument();
    // The cell at the selection; reports and gives an empty cell when the
    // caret is in none or the selection spans cells.
    CHtmlTableCell GetCurrentCell();
    BOOL ReplaceSelection(const std::string& html);
    BOOL WrapSelection(const std::string& open, const std::string& close);
    BOOL SetSelectionFontSize(int pixels);
    int GetSelectionFontSize();
    // A plain table of rows x columns over the selection (Ctrl+T: 2 x 2).
    BOOL InsertTable(int rows, int columns);
    BOOL InsertRowAtCell(BOOL below);
    BOOL InsertColumnAtCell(BOOL right);

    // IHtmlDocumentOwner
    void ScheduleCleanUp() override;
    void Notify(UINT code) override { Notify(code, FALSE); }
    CWnd* GetMessageParent() override { return m_messageParent; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnFirstNavigation();
    void OnReadinessTimer();
    // A key while editing; TRUE when it was consumed.
    BOOL OnEditKey(UINT key);
    void CleanAndShow();
    // The surface's rules take the document's colour, size and shading.
    void ShowRuleLooks();

    BOOL LoadFile(const CString& path);

    std::vector<CString> m_history;
    int m_historyAt = -1;
    BOOL m_sourceMode = FALSE;
    BOOL m_shown = TRUE;
    CHtmlDocument m_document;
    CHtmlSourceEdit m_source;
    CWnd* m_notifyWnd = nullptr;
    CWnd* m_placeholder = nullptr;
    BOOL m_bodyOnly = FALSE;
    BOOL m_ready = FALSE;
    BOOL m_cleanUpPending = FALSE;
    BOOL m_documentInitialised = FALSE;
    BOOL m_themeCompatible = TRUE;
    CWnd* m_messageParent = nullptr;
    BOOL m_startInDesignMode = TRUE;
    UINT m_instance = 0;
    CFont m_font;
};
