/*
 * Joins the HTML editor and its toolbar into one IPublishEditor, and registers the function that
 * makes it. Create has to run first: until it has made the editor, GetHtml returns an empty string
 * and SetHtml, RunCommand and MoveEditor do nothing. Commands enter through the toolbar, and the
 * host's notices are handed to it as well.
 */
#include "html/editor/view/PublishHtmlEditor.h"

#include <algorithm>
#include <memory>

#include "controls/PublishEditor.h"
#include "html/editor/view/HtmlEditor.h"
#include "html/editor/view/HyperToolBar.h"

namespace {

constexpr UINT kToolBarId = 0xE800;

class PublishHtmlEditor : public IPublishEditor {
public:
    BOOL Create(CWnd* host, CWnd* placeholder) override {
        if (!host || !placeholder) return FALSE;
        if (!m_bar.CreateEx(host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), kToolBarId))
            return FALSE;
        m_editor = std::make_unique<CHtmlEditor>();
        if (!m_editor->CreateInPlace(placeholder, host, host, FALSE, TRUE, TRUE)) {
            // The bar's window already exists here, so a failed editor takes it down too and
            // leaves no toolbar on the host.
            m_editor.reset();
            m_bar.DestroyWindow();
            return FALSE;
        }
        return m_bar.Init(kHyperToolBarResource, m_editor.get(), placeholder);
    }
    CString GetHtml() override {
        if (!m_editor) return {};
        // Goes first because the text returned is read from the document alone.
        m_editor->WriteSurfaceIntoDocument(FALSE, FALSE);
        return CString(m_editor->GetDocument().GetDocumentHtml().c_str());
    }
    void SetHtml(const char* html) override {
        if (m_editor) m_editor->GetDocument().LoadHtml(html ? html : "");
    }
    BOOL RunCommand(UINT id) override {
        if (!m_editor) return FALSE;
        // These two ids skip the range check and OnButton and go straight to the dispatcher. TRUE
        // means the id was passed on, not that the command succeeded.
        if (id == kEmptyDocumentCommand || id == kSaveDocumentCommand) {
            m_bar.ExecuteCommand(id);
            return TRUE;
        }
        if (id < kFirstEditorBarCommand || id > kLastEditorBarCommand) return FALSE;
        m_bar.OnButton(id);
        return TRUE;
    }
    void OnEditorNotify(UINT code) override {
        if (m_bar.GetSafeHwnd()) m_bar.OnEditorNotify(code);
    }
    CWnd* ToolBar() override { return &m_bar; }
    int ToolBarWidth() override {
        const int count = m_bar.GetCount();
        if (count <= 0) return 0;
        CRect last;
        m_bar.GetItemRect(count - 1, &last);
        return last.right;
    }
    int ToolBarRows() override {
        const int count = m_bar.GetCount();
        if (count <= 0) return 1;
        CRect first, last;
        m_bar.GetItemRect(0, &first);
        m_bar.GetItemRect(count - 1, &last);
        // At least 1, to keep the division valid. With buttons 22 high, a first top of 2 and a
        // last top of 46, the result is 1 + 44 / 22 = 3 rows.
        const int height = std::max(1, static_cast<int>(m_bar.GetButtonSize().cy));
        return 1 + std::max(0, static_cast<int>(last.top - first.top)) / height;
    }
    void MoveEditor(const CRect& rect) override {
        if (m_editor) m_editor->MoveEditor(rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
    }

private:
    CHyperToolBar m_bar;
    std::unique_ptr<CHtmlEditor> m_editor;
};

std::unique_ptr<IPublishEditor> MakeHtmlEditor() { return std::make_unique<PublishHtmlEditor>(); }

}  // namespace

void InstallPublishHtmlEditor() { SetPublishEditorMaker(&MakeHtmlEditor); }
