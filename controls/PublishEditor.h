// The editor of the information publishing window, as that window sees it:
// the HTML text in and out, the two document commands (4109 empties the
// document, 33 saves it), the tool bar commands 33372-33402, and where it
// sits. The HTML editor installs its maker at start-up; without one the
// window gets a plain rich edit that keeps the text as it is typed.
#pragma once

#include <memory>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CWnd;
class CRect;

constexpr UINT kEmptyDocumentCommand = 4109;
constexpr UINT kSaveDocumentCommand = 33;
constexpr UINT kFirstEditorBarCommand = 33372;
constexpr UINT kLastEditorBarCommand = 33402;

class IPublishEditor {
public:
    virtual ~IPublishEditor() = default;
    // Makes the editor in place of the placeholder, a child of host, which
    // gets its notices, and its tool bar (none for the plain form); FALSE
    // when it cannot.
    virtual BOOL Create(CWnd* host, CWnd* placeholder) = 0;
    virtual CString GetHtml() = 0;
    virtual void SetHtml(const char* html) = 0;
    // 4109, 33 and the tool bar's commands; FALSE when not taken.
    virtual BOOL RunCommand(UINT id) = 0;
    // The editor's notice (message 0x0363) handed on to its tool bar.
    virtual void OnEditorNotify(UINT /*code*/) {}
    virtual CWnd* ToolBar() = 0;
    // The tool bar's own width (0 without one).
    virtual int ToolBarWidth() = 0;
    // The rows the tool bar's buttons take at the bar's present width (a bar
    // narrower than its buttons wraps them).
    virtual int ToolBarRows() { return 1; }
    virtual void MoveEditor(const CRect& rect) = 0;
};

using PublishEditorMaker = std::unique_ptr<IPublishEditor> (*)();
// Installs the maker; null restores the plain form. Returns the previous.
PublishEditorMaker SetPublishEditorMaker(PublishEditorMaker maker);
std::unique_ptr<IPublishEditor> MakePublishEditor();
