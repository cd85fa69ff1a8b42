// CDrawGannBase: the common part of the Gann figures that fill the Gann
// page: the start price and its decimals, a state value, the scale in
// tenths (10, kept within 5 to 20) and the drag position. In this form the
// figures draw their title (name and start price) over the page's
// background; the square's and the hexagon's number grids come later.
#pragma once

#include "chart/framework/VqDrawObj.h"

class CDrawGannBase : public CVqDrawObj {
public:
    static constexpr int kDefaultScale = 10;
    static constexpr int kMinScale = 5;
    static constexpr int kMaxScale = 20;
    // Pan's resets.
    static constexpr int kResetScale = 1;
    static constexpr int kResetPosition = 2;

    CDrawGannBase(const char* name, const char* title, int menuId);
    ~CDrawGannBase() override;

    void SetStartPrice(float price) { m_fStartPrice = price; }
    float GetStartPrice() const { return m_fStartPrice; }
    void SetPriceDecimals(int decimals) { m_nDecimals = decimals; }
    int GetPriceDecimals() const { return m_nDecimals; }
    void SetStateFlag(int state) { m_nStateFlag = state; }
    // One scale step down (0) or up (1); 1 when the scale changed.
    int ZoomStep(int up);
    // Moves the drawing by (dx, dy); kResetScale puts the scale back to 10,
    // kResetPosition the position back to the origin.
    void Pan(int dx, int dy, int reset = 0);
    int GetScale() const { return m_nScale; }
    CPoint GetOffset() const { return m_ptOffset; }
    int GetContextMenuId(UINT, int, int) override { return m_nMenuId; }
    // "江恩正方  起始价 12.34": the figure's title with its start price.
    CString TitleText() const;
    void DrawContent(CDC* dc, int clip) override;

private:
    const char* m_pszTitle;
    int m_nMenuId;
    float m_fStartPrice = 0.0f;
    int m_nDecimals = 2;
    int m_nStateFlag = 0;
    int m_nScale = kDefaultScale;
    CPoint m_ptOffset{0, 0};
};

// The Gann square "[江恩正方]" (id 30074, menu 26091).
class CDrawGannSquare : public CDrawGannBase {
public:
    static constexpr DWORD kId = 30074;
    CDrawGannSquare();
};

// The Gann hexagon "[江恩六角]" (id 30075, menu 26090).
class CDrawGannHexagon : public CDrawGannBase {
public:
    static constexpr DWORD kId = 30075;
    CDrawGannHexagon();
};

// The two figures' context menus.
void RegisterGannMenus();
