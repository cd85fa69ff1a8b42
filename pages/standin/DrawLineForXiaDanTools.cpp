/*
 * Registers the template for a row of order buttons during static initialisation, so it is in
 * place before a panel is created. A panel lives on the heap and ends by deleting itself, either
 * through its window's destruction or directly in Close. RunCommand only records state for the
 * caller and does not touch the window.
 */
#include "pages/standin/DrawLineForXiaDanTools.h"

#include "platform/CString.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

BEGIN_MESSAGE_MAP(CDrawLineForXiaDanTools, CNuvBaseDialog)
    ON_COMMAND(CDrawLineForXiaDanTools::IDC_QUIT, OnQuit)
END_MESSAGE_MAP()

namespace {
ResourceRegistrar s_template([] {
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate t;
    t.id = CDrawLineForXiaDanTools::IDD;
    t.caption = "画线下单";
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 170, 24};
    const struct {
        UINT id;
        const char* text;
    } buttons[] = {{CDrawLineForXiaDanTools::IDC_OPEN_LONG, "开多"},
                   {CDrawLineForXiaDanTools::IDC_OPEN_SHORT, "开空"},
                   {CDrawLineForXiaDanTools::IDC_CLOSE_SHORT, "平空"},
                   {CDrawLineForXiaDanTools::IDC_CLOSE_LONG, "平多"},
                   {CDrawLineForXiaDanTools::IDC_QUIT, "退出"}};
    // With buttons 28 units wide and a step of 33, the left edges are 4, 37, 70, 103 and 136, so
    // the last button ends at 164 within the width of 170.
    int x = 4;
    for (const auto& b : buttons) {
        t.items.push_back(DialogItem("Button", b.id, b.text, kShown, {x, 5, 28, 14}));
        x += 33;
    }
    RegisterDialogTemplate(std::move(t));
});
}  // namespace

CDrawLineForXiaDanTools::CDrawLineForXiaDanTools(CWnd* view, const DrawingOrderPanelRecord& record)
    : CNuvBaseDialog(IDD, view), m_pView(view), m_pTool(record.tool), m_pFigure(record.figure) {}

BOOL CDrawLineForXiaDanTools::CreateWindowFor(CWnd* view) { return Create(IDD, view); }

void CDrawLineForXiaDanTools::Close() {
    // Without a window PostNcDestroy would not run, hence the direct delete. The caller must not
    // use the panel after either branch.
    if (GetSafeHwnd()) DestroyWindow();  // deletes this
    else delete this;
}

LRESULT CDrawLineForXiaDanTools::RunCommand(int command, void* data) {
    switch (command) {
    case 0:
        // No order is placed here: the order text is empty.
        if (data) *static_cast<CString*>(data) = CString();
        return 1;
    case 1:
        m_bExistingOrder = TRUE;
        return 1;
    case 2:
        // A null record keeps the earlier pointer, yet the order still counts as existing.
        if (data) m_pOrder = data;
        m_bExistingOrder = TRUE;
        return 1;
    default: return 0;
    }
}

void CDrawLineForXiaDanTools::OnQuit() { ShowWindow(SW_HIDE); }
