// The drag window keeps the mouse in its band while it exists and frees it
// when it goes; it draws the cell through the painter the grid installs.
#include "controls/DragImageWnd.h"

#include <gtest/gtest.h>

#include "platform/ui/CaptureLoop.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"

TEST(DragImageWnd, TheMouseStaysInTheOwnersBandUntilTheWindowGoes) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "grid", WS_POPUP | WS_VISIBLE, 40, 50, 300, 200, nullptr, nullptr));
    CRect ownerRect;
    owner.GetWindowRect(&ownerRect);
    int painted = 0;
    CDragImageWnd::SetCellPainter([&painted](CWnd*, CDC* dc, int row, int column, const CRect& rect) {
        ++painted;
        EXPECT_EQ(2, row);
        EXPECT_EQ(3, column);
        dc->FillSolidRect(&rect, RGB(255, 0, 0));
        return true;
    });
    const struct {
        BOOL noClip;
    } cases[] = {{FALSE}, {TRUE}};
    for (const auto& c : cases) {
        auto* drag = new CDragImageWnd;
        ASSERT_TRUE(drag->CreateDragWnd(CRect(100, 120, 160, 140), CRect(0, 120, 0, 140), &owner, 2, 3, c.noClip, 0));
        RECT clip{};
        EXPECT_EQ(!c.noClip, GetClipCursor(&clip) != FALSE);
        if (!c.noClip) {
            EXPECT_EQ(CRect(ownerRect.left, 120, ownerRect.right, 140), CRect(clip));
        }
        drag->ShowWindow(SW_SHOWNA);
        EXPECT_EQ(RGB(255, 0, 0), RenderWindowToImage(drag).ColorAt(5, 5));
        drag->DestroyWindow();  // also how an Escape ends the grid's drag
        EXPECT_FALSE(GetClipCursor(&clip));
    }
    EXPECT_GE(painted, 2);
    CDragImageWnd::SetCellPainter({});
    owner.DestroyWindow();
}
