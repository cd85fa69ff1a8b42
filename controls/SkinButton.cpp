#include "controls/SkinButton.h"

namespace {
int g_live = 0;
}

IMPLEMENT_DYNAMIC(CSkinButton, CButton)

CSkinButton::CSkinButton() { ++g_live; }
CSkinButton::~CSkinButton() { --g_live; }

void CSkinButton::SetShade(UINT shadeId, BYTE granularity, BYTE highlight, BYTE coloring, COLORREF color) {
    m_shadeId = shadeId;
    m_granularity = granularity;
    m_highlight = highlight;
    m_coloring = coloring;
    m_shadeColor = color;
    if (m_hWnd) Invalidate();
}

int CSkinButton::LiveCount() { return g_live; }
