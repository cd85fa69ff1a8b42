// A vertical bar of folders: a stack of folder headers of which one is
// open; the open folder's area shows the child window the folder hosts. The
// user opens a folder by its header (sliding into place when animated),
// switches between all headers and the open folder's header alone, and opens
// folders from a context menu. The owner hears of it through WM_USER+1.
// No operation adds items: folders hold child windows or nothing.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Wnd.h"

struct OutBarItem {
    virtual ~OutBarItem() = default;
    int image = -1;
    CString text;
};

struct OutBarFolder {
    virtual ~OutBarFolder() = default;
    CString name;
    DWORD data = 0;
    CImageList* largeImages = nullptr;
    CImageList* smallImages = nullptr;
    std::vector<std::unique_ptr<OutBarItem>> items;
    CWnd* child = nullptr;
};

class CVukCoolOutBarCtrl : public CWnd {
public:
    // Bar style bits.
    static constexpr DWORD kSmallIconView = 0x1;
    static constexpr DWORD kAnimated = 0x80;
    static constexpr DWORD kSelectedFrame = 0x100;
    static constexpr DWORD kDefaultStyle = 0x1FC;
    static constexpr int kHeaderHeight = 22;
    // Hit results.
    enum { kHitNone = -1, kHitFolder = 0, kHitItem = 1, kHitUp = 2, kHitDown = 3, kHitFolderButton = 4 };
    // Messages to the owner (WM_USER + 1, wParam).
    enum { kItemClicked = 1, kItemRename = 2, kFolderRename = 3, kFolderChanged = 5 };
    // Context menu commands.
    static constexpr UINT kCmdOpen = 0xFF10;
    static constexpr UINT kCmdToggleView = 0xFF11;
    static constexpr UINT kCmdLast = 65306;
    // The header button pictures: all headers shown, and one header.
    static constexpr UINT kAllHeadersBitmap = 28619;
    static constexpr UINT kOneHeaderBitmap = 28618;

    // What the rename questions (2 and 3) carry.
    struct RenameRecord {
        int32_t index;
        const char* text;
    };

    CVukCoolOutBarCtrl();
    ~CVukCoolOutBarCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD barStyle = kDefaultStyle);
    int AddFolder(const char* name, DWORD data);
    int AddFolderWnd(const char* name, CWnd* child, DWORD data, CWnd* childOwner = nullptr);
    // kind 2 large, 1 small; the previous list.
    CImageList* SetImageList(CImageList* list, int kind);
    void SetSmallIconView(BOOL on);
    BOOL IsSmallIconView() const { return (m_barStyle & kSmallIconView) != 0; }
    void SetSelFolder(int index);
    void ToggleFolderView(int index);
    int GetFolderCount() const { return static_cast<int>(m_folders.size()); }
    int GetItemCount() const;
    int GetSelFolder() const { return m_openFolder; }
    CWnd* GetFolderWnd(int index = -1) const;
    DWORD GetFolderData(int index = -1) const;
    void SetFolderText(int index, const char* text);
    void SetItemText(int index, const char* text);
    bool ShowsAllHeaders() const { return m_allHeaders != 0; }
    void SetAnimationDelay(int milliseconds) { m_animationDelay = milliseconds; }

    void GetFolderRect(int index, CRect& rect) const;
    void GetInsideRect(CRect& rect) const;
    int HitTest(CPoint point, int& index) const;

    // Redraws an item's image shifted; no items exist, so nothing is drawn.
    virtual void DrawItemImage(int dx, int dy, int item);
    virtual void DrawFolder(CDC* pDC, int index, CRect rect, bool pressed);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnContextCommand(UINT id);
    void OnUpdateContextCommand(CCmdUI*) {}
    LRESULT OnRename(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool ValidFolder(int index) const { return index >= 0 && index < GetFolderCount(); }
    void PlaceChild();
    void TrackHeader(int folder);
    void AnimateFolderScroll(int from, int to);
    ImageData RenderFolderArea(int folder, int width, int height);
    void DrawHoverLook(CDC& dc, int folder, bool raised);
    LRESULT TellOwner(WPARAM wParam, LPARAM lParam);

    COLORREF m_crBackground = 0;
    COLORREF m_crHeaderLine = 0;
    COLORREF m_crText;
    COLORREF m_crFace, m_crLight, m_crHighlight, m_crShadow, m_crDarkShadow;
    int m_allHeaders = 1;
    int m_animationDelay = 5;
    DWORD m_barStyle = kDefaultStyle;
    std::vector<std::unique_ptr<OutBarFolder>> m_folders;
    int m_hoverFolder = -1;
    int m_openFolder = 0;
    int m_contextHit = kHitNone;
    int m_contextIndex = -1;
    int m_selectedItem = -1;
    int m_firstItem = 0;
    CImageList* m_largeImages = nullptr;
    CImageList* m_smallImages = nullptr;
};
