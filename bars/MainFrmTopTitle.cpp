#include "bars/MainFrmTopTitle.h"

#include <string>

#include "app/DirectoryTable.h"
#include "bars/IndexTickerTable.h"
#include "bars/SkinImages.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/HtmlViewCtrl.h"

namespace {

constexpr UINT kViewId = 1;

CString CellColour(char marker) {
    if (marker == '-') return "#008000";
    if (marker == '+') return "#FF0000";
    return "#000000";
}

// The cells as one table row: each cell's text without its marker, in the
// marker's colour; the percent cells are kept here (the window skips them).
CString CellsTable(const TickerCell* cells, int count) {
    CString html = "<table id=\"indexcells\" cellspacing=\"0\" cellpadding=\"2\"><tr>";
    for (int i = 0; i < count; ++i) {
        const CString& text = cells[i].text;
        if (text.IsEmpty()) continue;
        CString cell;
        cell.Format("<td><font color=\"%s\">%s</font></td>", CellColour(text[0]).GetString(),
                    text.Mid(1).GetString());
        html += cell;
    }
    return html + "</tr></table>";
}

// The page with the table in place of the element with id "indexcells"
// (its opening tag to its matching closing tag of the same name), else
// before "</body>", else at the end.
CString WithCells(const CString& page, const CString& table) {
    const std::string text = page.str();
    const size_t id = text.find("id=\"indexcells\"");
    if (id != std::string::npos) {
        const size_t open = text.rfind('<', id);
        size_t nameEnd = open == std::string::npos ? std::string::npos : text.find_first_of(" >", open);
        if (open != std::string::npos && nameEnd != std::string::npos) {
            const std::string close = "</" + text.substr(open + 1, nameEnd - open - 1) + ">";
            const size_t end = text.find(close, id);
            if (end != std::string::npos)
                return CString((text.substr(0, open) + table.str() + text.substr(end + close.size())).c_str());
        }
    }
    const size_t body = text.find("</body>");
    if (body != std::string::npos) return CString((text.substr(0, body) + table.str() + text.substr(body)).c_str());
    return page + table;
}

}  // namespace

CMainFrmTopTitle::CMainFrmTopTitle(int mode, int layout, const char* name, int face, int subFace, int leftOffsetSwitch)
    : m_mode(mode), m_layout(layout), m_name(name ? name : ""), m_face(face), m_subFace(subFace) {
    if (leftOffsetSwitch == 0)
        m_leftOffset = static_cast<int>(GetPrivateProfileInt(
            "选项", "菜单条左边宽度", 0, (GetDirectory(DIR_SETTING) + "FilterMenu.cfg").GetString()));
}

CMainFrmTopTitle::~CMainFrmTopTitle() = default;

BOOL CMainFrmTopTitle::CreateBar(CWnd* parent, UINT id) {
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), parent, id);
}

int CMainFrmTopTitle::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    if (m_mode == 1) CreateHtmlPage();
    return 0;
}

void CMainFrmTopTitle::CreateHtmlPage() {
    if (m_view) return;
    m_view = std::make_unique<CHtmlViewCtrl>();
    if (!m_view->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, kViewId)) {
        m_view.reset();
        return;
    }
    PositionHtmlPage();
    SetTitleItems(m_name.GetString());
}

void CMainFrmTopTitle::PositionHtmlPage() {
    if (!m_view || !GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    client.left += m_leftOffset;
    m_view->MoveWindow(&client, TRUE);
}

void CMainFrmTopTitle::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (m_mode == 1) PositionHtmlPage();
}

void CMainFrmTopTitle::SetTitleItems(const char* page) {
    if (!m_view || !page) return;
    m_name = page;
    m_page.Empty();
    if (m_name.Find("://") < 0) {
        std::string bytes;
        if (files::ReadAll((GetFaceFolder(m_face, m_subFace) + m_name).view(), bytes)) m_page = CString(bytes.c_str());
    }
    Show(m_page);
}

void CMainFrmTopTitle::Refresh() { SetTitleItems(CString(m_name).GetString()); }

void CMainFrmTopTitle::ShowIndexCells(const TickerCell* cells, int count) {
    if (!m_view || !cells || count <= 0) return;
    Show(WithCells(m_page, CellsTable(cells, count)));
}

void CMainFrmTopTitle::Show(const CString& html) {
    if (m_view) m_view->SetHtml(html.GetString());
}
