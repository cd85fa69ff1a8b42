// The line-style dialog of the colour lists: it shows the item's pen style
// and width, and OK stores only what a picker has selected.
#include <gtest/gtest.h>

#include "app/EnvItems.h"
#include "dialogs/settings/DlgSetLineStyle.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

namespace {

using LineStyleDialog = testsupport::ScriptedModal<CDlgSetLineStyle>;

class LineStyleDialogTest : public mainframetest::MainFrameFixture {};

TEST_F(LineStyleDialogTest, TheItemsStyleAndWidthAreShownAndOkStoresOnlyTheSelectedOnes) {
    struct Case {
        int style, width;
        int shownStyle, shownWidth;  // selected rows, -1 for none
        DWORD pickStyle;             // chosen before OK (0xFF: none)
        int style2, width2;          // the item after OK
    } cases[] = {
        {2, 3, 1, 2, 3, 3, 3},       // dot, width 3; dash-dot chosen
        {0, 9, 0, -1, 0xFF, 0, 9},   // a width above 7 shows none and stays
        {-1, 1, -1, 0, 4, 4, 1},     // a plain colour's style gets one only when chosen
    };
    for (const Case& c : cases) {
        CLineAttr item(5, 0x0000FF, "线", c.style, c.width);
        LineStyleDialog dialog(&item, main);
        int shownStyle = -2, shownWidth = -2;
        dialog.step = [&](LineStyleDialog& d) {
            shownStyle = d.StylePicker().GetCurSel();
            shownWidth = d.WidthPicker().GetCurSel();
            if (c.pickStyle != 0xFF) d.StylePicker().SelectValue(c.pickStyle);
            if (c.style == 2) {
                EXPECT_TRUE(RenderWindowToPng(&d, (home + "line-style-dialog.png").c_str()));
            }
            d.SendMessage(WM_COMMAND, IDOK, 0);
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shownStyle, c.shownStyle) << c.style;
        EXPECT_EQ(shownWidth, c.shownWidth) << c.width;
        EXPECT_EQ(item.style, c.style2) << c.style;
        EXPECT_EQ(item.width, c.width2) << c.width;
    }
}

TEST_F(LineStyleDialogTest, CancelLeavesTheItem) {
    CLineAttr item(5, 0x0000FF, "线", 1, 2);
    LineStyleDialog dialog(&item, main);
    dialog.step = [](LineStyleDialog& d) {
        d.WidthPicker().SelectValue(7);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(item.width, 2);
    EXPECT_EQ(item.style, 1);
}

}  // namespace
