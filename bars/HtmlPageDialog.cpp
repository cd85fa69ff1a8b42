/*
 * Creates the page window for a bar and loads its first page, using an installed maker or, without
 * one, the small dialog defined here. CreateHtmlPageDialog fills the owner's slot and then
 * navigates. The small dialog makes its HTML view when it is first asked for, and its object ends
 * with its window.
 */
#include "bars/HtmlPageDialog.h"

#include <memory>
#include <string>

#include "controls/SkinImages.h"
#include "platform/FileSystem.h"
#include "platform/ui/HtmlViewCtrl.h"
#include "platform/ui/Wnd.h"

namespace {

HtmlPageDialogMaker g_maker = nullptr;

// The least page dialog: one HTML view over the whole window.
class CLeastHtmlPageDlg : public CWnd, public IHtmlPageDialog {
public:
    CLeastHtmlPageDlg(IHtmlPageDialog** slot, int face, int subFace) : m_slot(slot), m_face(face), m_subFace(subFace) {}

    CWnd* GetWindow() override { return this; }
    void Navigate(const CString& page) override {
        // The old text goes first, so an address, an empty name or an unreadable file leaves
        // HasPage false and the view blank.
        m_html.Empty();
        std::string bytes;
        if (page.Find("://") < 0 && !page.IsEmpty() &&
            files::ReadAll((GetFaceFolder(m_face, m_subFace) + page).view(), bytes))
            m_html = CString(bytes.c_str());
        if (CHtmlViewCtrl* view = GetHtmlView()) view->SetHtml(m_html.GetString());
    }
    CHtmlViewCtrl* GetHtmlView() override {
        // Without a window there is no parent for the view: the call gives null, and a later call
        // tries again.
        if (!m_view && GetSafeHwnd()) {
            CRect client;
            GetClientRect(&client);
            auto view = std::make_unique<CHtmlViewCtrl>();
            if (view->Create(WS_CHILD | WS_VISIBLE, client, this, 1)) m_view = std::move(view);
        }
        return m_view.get();
    }
    void SetViewMode(int mode) override { m_mode = mode; }
    int GetViewMode() const override { return m_mode; }
    bool HasPage() const override { return !m_html.IsEmpty(); }

    void OnSize(UINT nType, int cx, int cy) override {
        CWnd::OnSize(nType, cx, cy);
        if (m_view && m_view->GetSafeHwnd()) m_view->MoveWindow(0, 0, cx, cy);
    }
    void PostNcDestroy() override {
        // The slot is cleared only while it still holds this dialog, so a successor already stored
        // there stays.
        if (m_slot && *m_slot == this) *m_slot = nullptr;
        delete this;
    }

private:
    IHtmlPageDialog** m_slot;
    int m_face;
    int m_subFace;
    int m_mode = 0;
    CString m_html;
    std::unique_ptr<CHtmlViewCtrl> m_view;
};

IHtmlPageDialog* MakeLeastDialog(const HtmlPageDialogParams& params) {
    auto* dialog = new CLeastHtmlPageDlg(params.ownerSlot, params.face, params.subFace);
    const DWORD style = WS_CHILD | (params.show ? WS_VISIBLE : 0);
    if (!dialog->Create(nullptr, "", style, CRect(0, 0, 10, 10), params.parent, params.templateId)) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

}  // namespace

IHtmlPageDialog* CreateHtmlPageDialog(const HtmlPageDialogParams& params) {
    if (!params.parent || !params.parent->GetSafeHwnd()) return nullptr;
    IHtmlPageDialog* dialog = (g_maker ? g_maker : MakeLeastDialog)(params);
    if (!dialog) return nullptr;
    // Filled before Navigate, so code that runs while the page loads finds the dialog in the slot.
    if (params.ownerSlot) *params.ownerSlot = dialog;
    dialog->Navigate(params.page);
    return dialog;
}

void SetHtmlPageDialogMaker(HtmlPageDialogMaker maker) { g_maker = maker; }
