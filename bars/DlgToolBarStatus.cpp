#include "bars/DlgToolBarStatus.h"

#include "bars/IndexStatusBar.h"

namespace {
constexpr int kIndexOverhang = 3;
}

CDlgToolBarStatus::CDlgToolBarStatus() { m_barHeight = kDefaultHeight; }

CDlgToolBarStatus::~CDlgToolBarStatus() { ReleaseContent(); }

BOOL CDlgToolBarStatus::CreateStatusBar(CWnd* pFrame, UINT nID) {
    if (!CreateBar(pFrame, WS_CHILD | WS_VISIBLE | kBarStyle, nID)) return FALSE;
    EnableDocking(CBRS_ALIGN_BOTTOM);
    return TRUE;
}

CIndexStatusBar* CDlgToolBarStatus::CreateStatusWindows(CIndexStatusBar** holder) {
    m_holder = holder;
    if (!m_index) {
        m_index = std::make_unique<CIndexStatusBar>(1);
        if (!m_index->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 93, 17), this,
                             CIndexStatusBar::kControlId)) {
            m_index.reset();
        }
    }
    if (m_holder) *m_holder = m_index.get();
    LayoutContent();
    return m_index.get();
}

void CDlgToolBarStatus::LayoutContent() {
    if (!m_index || !m_index->GetSafeHwnd() || !GetSafeHwnd()) return;
    CRect slot;
    GetClientRect(&slot);
    slot.InflateRect(0, kIndexOverhang);
    m_index->MoveWindow(&slot, TRUE);
}

void CDlgToolBarStatus::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    LayoutContent();
}

void CDlgToolBarStatus::OnDestroy() {
    ReleaseContent();
    CControlBar::OnDestroy();
}

void CDlgToolBarStatus::ReleaseContent() {
    if (m_holder) {
        *m_holder = nullptr;
        m_holder = nullptr;
    }
    if (m_index && m_index->GetSafeHwnd()) m_index->DestroyWindow();
    m_index.reset();
}
