/*
 * Supplies the publishing window's editor: MakePublishEditor calls the installed maker or, without
 * one, builds a plain rich edit behind the same interface. The maker pointer is shared by the
 * whole process and is read only when an editor is made, so it has to be installed before that;
 * changing it leaves existing editors as they are.
 */
#include "controls/PublishEditor.h"

#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/Wnd.h"

namespace {

PublishEditorMaker g_maker = nullptr;

// The plain form: the text as typed, no tool bar; saving is not offered.
class PlainPublishEditor : public IPublishEditor {
public:
    BOOL Create(CWnd* host, CWnd* placeholder) override {
        if (!host || !placeholder) return FALSE;
        CRect rect;
        placeholder->GetWindowRect(&rect);
        // The placeholder's rectangle is in screen coordinates, but a child window is placed in
        // client coordinates of its parent.
        host->ScreenToClient(&rect);
        placeholder->ShowWindow(SW_HIDE);
        constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                 ES_WANTRETURN;
        return m_edit.Create(kStyle, rect, host, 55554);
    }
    CString GetHtml() override {
        CString text;
        m_edit.GetWindowText(text);
        return text;
    }
    void SetHtml(const char* html) override { m_edit.SetWindowText(html ? html : ""); }
    BOOL RunCommand(UINT id) override {
        if (id != kEmptyDocumentCommand) return FALSE;
        m_edit.SetWindowText("");
        return TRUE;
    }
    CWnd* ToolBar() override { return nullptr; }
    int ToolBarWidth() override { return 0; }
    void MoveEditor(const CRect& rect) override {
        if (m_edit.GetSafeHwnd()) m_edit.MoveWindow(&rect);
    }

private:
    CRichEditCtrl m_edit;
};

}  // namespace

PublishEditorMaker SetPublishEditorMaker(PublishEditorMaker maker) {
    const PublishEditorMaker previous = g_maker;
    g_maker = maker;
    return previous;
}

std::unique_ptr<IPublishEditor> MakePublishEditor() {
    if (g_maker) return g_maker();
    return std::make_unique<PlainPublishEditor>();
}
