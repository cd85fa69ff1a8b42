/*
 * Builds small menus, converts them to owner-drawn form, and checks their records, sizes, painting
 * and tracking. The fixture supplies a toolbar resource and a five-item popup; its tests load the
 * toolbar, then call ConvertMenu, after which an item's data points at its record. That pointer
 * goes into hand-filled structs for MeasureItem and DrawItem, and the drawing is read back from a
 * recording DC. The remaining tests build their own menus for nested titles, long texts and the
 * tracking state.
 */
#include "controls/NuvMenu.h"

#include <gtest/gtest.h>

#include "platform/SysColors.h"
#include "platform/ui/CustomResources.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

// ID_ONE and ID_TWO have both a toolbar image and a handler. ID_NOHANDLER has neither, and
// ID_NOIMAGE has a handler but no image.
constexpr UINT ID_ONE = 32001, ID_TWO = 32002, ID_NOHANDLER = 32003, ID_NOIMAGE = 32004;

// The command handlers are empty because only their presence in the message map decides whether an
// item stays enabled.
class Target : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnOne() {}
    void OnTwo() {}
    // The item is appended unchecked, so a check mark on it proves that this update handler ran.
    void OnUpdateTwo(CCmdUI* ui) { ui->SetCheck(1); }
};
// ID_NOHANDLER must stay out of this map, or its item would no longer end up greyed.
BEGIN_MESSAGE_MAP(Target, CWnd)
    ON_COMMAND(ID_ONE, OnOne)
    ON_COMMAND(ID_TWO, OnTwo)
    ON_UPDATE_COMMAND_UI(ID_TWO, OnUpdateTwo)
    ON_COMMAND(ID_NOIMAGE, OnOne)
END_MESSAGE_MAP()

void RegisterToolBar(UINT id) {
    // version 1, 16 x 15 images, buttons: ID_ONE, separator, ID_TWO.
    const uint16_t words[] = {1, 16, 15, 3, ID_ONE, 0, ID_TWO};
    // The length is passed explicitly because the data contains zero bytes, such as the
    // separator's id, which would end a plain C string early.
    RegisterCustomResource(RT_TOOLBAR, id, std::string(reinterpret_cast<const char*>(words), sizeof words));
    // Two 16-pixel images side by side make 32 pixels; the separator takes no space in the bitmap.
    std::vector<uint32_t> px(32 * 15, 0xFF000080u);
    RegisterBitmapPixels(id, 32, 15, px);
}

class NuvMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        // The tests address items by position: 0 One, 1 separator, 2 Two, 3 None, 4 Plain.
        // Inserting an item here shifts those numbers.
        RegisterToolBar(241);
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, ID_ONE, "One\tCtrl+O");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_TWO, "Two");
        menu.AppendMenu(MF_STRING, ID_NOHANDLER, "None");
        menu.AppendMenu(MF_STRING | MF_CHECKED, ID_NOIMAGE, "Plain");
    }
    void TearDown() override { menu.DestroyMenu(); }
    // Use this only after ConvertMenu, when the item data holds a record pointer. A position
    // without an item gives null.
    const CNuvOwnerDrawMenu::Item* ItemAt(int pos) {
        const MenuItemInfo* it = menu.GetItem(static_cast<UINT>(pos), MF_BYPOSITION);
        return it ? reinterpret_cast<const CNuvOwnerDrawMenu::Item*>(it->itemData) : nullptr;
    }
    CNuvOwnerDrawMenu menu;
};

}  // namespace

TEST_F(NuvMenuTest, ToolBarImagesSkipSeparatorsAndConvertMakesEveryItemOwnerDrawn) {
    ASSERT_TRUE(menu.LoadToolBar(241));
    EXPECT_EQ(menu.ImageSize().cx, 16);
    ASSERT_EQ(menu.ImageEntries().size(), 2u);
    // ID_TWO is the third button but has image 1, since the separator before it is not counted.
    EXPECT_EQ(menu.ImageEntries()[1].imageIndex, 1);
    EXPECT_EQ(menu.ImageEntries()[1].commandId, ID_TWO);
    // A failed load must leave the earlier images in place: the conversion below still expects
    // image 0 for ID_ONE.
    EXPECT_FALSE(menu.LoadToolBar(999));

    // The menu is both the owner of the records and the menu being converted.
    menu.ConvertMenu(&menu);
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        EXPECT_TRUE(menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_OWNERDRAW) << i;
    EXPECT_EQ(ItemAt(0)->imageIndex, 0);
    EXPECT_EQ(ItemAt(1)->code, CNuvOwnerDrawMenu::kSeparator);
    // No toolbar button carries ID_NOIMAGE, so its record gets -1 instead of an index.
    EXPECT_EQ(ItemAt(4)->imageIndex, -1);
    EXPECT_TRUE(menu.GetMenuState(4, MF_BYPOSITION) & MF_CHECKED);  // state kept
    // Converting again leaves owner-drawn items alone.
    const size_t records = menu.Items().size();
    menu.ConvertMenu(&menu);
    EXPECT_EQ(menu.Items().size(), records);
}

TEST_F(NuvMenuTest, SeparatorMeasuresTenBySixAndUnhandledCommandsEndDisabled) {
    menu.LoadToolBar(241);
    menu.ConvertMenu(&menu);
    // Width and height start at zero, so the values checked below must come from MeasureItem.
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, 0, 0, 0, menu.GetItem(1, MF_BYPOSITION)->itemData};
    menu.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 10u);
    EXPECT_EQ(mis.itemHeight, 6u);

    MEASUREITEMSTRUCT text{ODT_MENU, 0, ID_ONE, 0, 0, menu.GetItem(0, MF_BYPOSITION)->itemData};
    menu.MeasureItem(&text);
    // Only lower bounds are checked, 20 and 33 pixels, because the exact size depends on the font.
    EXPECT_GE(text.itemHeight, 15u + 5u);
    EXPECT_GT(text.itemWidth, 17u + 16u);

    Target target;
    menu.UpdateMenuItems(&menu, &target);
    // ID_ONE has a command handler but no update handler, and that alone keeps it enabled.
    EXPECT_FALSE(menu.GetMenuState(ID_ONE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(ID_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(ID_TWO, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(NuvMenuTest, DrawingSplitsAcceleratorAndEmbossesDisabledItems) {
    menu.LoadToolBar(241);
    menu.ConvertMenu(&menu);
    CRecordingDC dc(200, 30);
    DRAWITEMSTRUCT dis{ODT_MENU, 0, ID_ONE, ODA_DRAWENTIRE, 0, nullptr, dc.GetSafeHdc(), RECT{0, 0, 200, 22},
                       menu.GetItem(0, MF_BYPOSITION)->itemData};
    menu.DrawItem(&dis);
    auto texts = dc.CallsOf("DrawText");
    // Measuring call first, then the two parts.
    ASSERT_GE(texts.size(), 2u);
    // Counting from the end skips however many measuring calls came first. The text "One\tCtrl+O"
    // is split at the tab, and the tab itself is in neither part.
    const DcRecord& left = texts[texts.size() - 2];
    const DcRecord& right = texts.back();
    EXPECT_EQ(left.text, "One");
    EXPECT_EQ(left.flags & DT_RIGHT, 0u);
    EXPECT_EQ(right.text, "Ctrl+O");
    EXPECT_EQ(right.flags & DT_RIGHT, static_cast<UINT>(DT_RIGHT));

    // Disabled, not selected: highlight colour one pixel in, then grey.
    dc.ClearRecords();
    dis.itemState = ODS_DISABLED;
    dis.itemData = menu.GetItem(3, MF_BYPOSITION)->itemData;
    menu.DrawItem(&dis);
    texts = dc.CallsOf("DrawText");
    // "None" has no accelerator, so the last two calls are two passes over the same label. Grey
    // has to come second to lie on top of the highlight.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2].textColor, GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(texts.back().textColor, GetSysColor(COLOR_GRAYTEXT));

    // Separator: two lines, shadow then highlight one pixel lower.
    dc.ClearRecords();
    dis.itemState = 0;
    // itemID still says ID_ONE here, so the two separator lines can only come from the record in
    // itemData.
    dis.itemData = menu.GetItem(1, MF_BYPOSITION)->itemData;
    menu.DrawItem(&dis);
    const auto lines = dc.CallsOf("LineTo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.lopnColor, GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(lines[1].pen.lopnColor, GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(NuvMenuTest, CheckedItemWithoutImageShowsTheCheckMarkAndNoFrame) {
    menu.LoadToolBar(241);
    menu.ConvertMenu(&menu);
    CRecordingDC dc(200, 30);
    DRAWITEMSTRUCT dis{ODT_MENU, 0, ID_NOIMAGE, ODA_DRAWENTIRE, ODS_CHECKED, nullptr, dc.GetSafeHdc(),
                       RECT{0, 0, 200, 22}, menu.GetItem(4, MF_BYPOSITION)->itemData};
    menu.DrawItem(&dis);
    EXPECT_TRUE(dc.CallsOf("Draw3dRect").empty());
    const auto images = dc.CallsOf("TransparentBlt");
    // The item has no toolbar image, so the single blit is the check mark.
    ASSERT_EQ(images.size(), 1u);
    // Inside the 22-pixel image square at the left.
    EXPECT_LT(images[0].args[0], 22);
    // Unchecked: nothing in the square.
    dc.ClearRecords();
    // The menu item itself still carries MF_CHECKED; drawing must follow the state passed in the
    // struct.
    dis.itemState = 0;
    menu.DrawItem(&dis);
    EXPECT_TRUE(dc.CallsOf("TransparentBlt").empty());
}

TEST_F(NuvMenuTest, RealPopupPaintsTheCurrentItemAndChoosesWithKeys) {
    menu.LoadToolBar(241);
    menu.ConvertMenu(&menu);
    // The item under the keyboard is painted selected, like one under the mouse.
    auto countOf = [](const ImageData& img, COLORREF c) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += img.ColorAt(x, y) == c;
        return n;
    };
    const ImageData idle = RenderPopupMenuToImage(&menu);
    const ImageData current = RenderPopupMenuToImage(&menu, nullptr, 0);
    ASSERT_FALSE(idle.IsNull());
    // The highlight colour is absent from the idle popup, so its pixels in the other image come
    // from the selected item.
    EXPECT_EQ(countOf(idle, menu.m_crHighlight), 0);
    EXPECT_GT(countOf(current, menu.m_crHighlight), 100);

    // Down, Down (the separator is skipped), Enter: the second command. The
    // popup opens away from the cursor, so no item starts out current.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // With the cursor at (350, 100), for example, the popup opens at (10, 300).
    const int x = cursor.x > 300 ? 10 : 400, y = cursor.y > 250 ? 10 : 300;
    // The keys must be scheduled first, because TrackPopupMenu does not return until the menu
    // closes.
    ScheduleMenuKeys({VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, x, y, nullptr), static_cast<BOOL>(ID_TWO));
}

TEST(NuvMenuText, PopupTitlesOfTheConvertedMenuAreTopTitlesAndDeeperOnesSubTitles) {
    CNuvOwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreateMenu());
    CMenu file, recent;
    ASSERT_TRUE(file.CreatePopupMenu());
    ASSERT_TRUE(recent.CreatePopupMenu());
    recent.AppendMenu(MF_STRING, 1, "First");
    // Detach hands the submenu to its parent menu. Without it the local CMenu would destroy the
    // handle a second time at the end of the test.
    file.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(recent.Detach()), "Recent");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "File");
    menu.ConvertMenu(&menu);
    // Items() also holds the records of nested menus, so one flat search reaches every level. A
    // text without a record gives 0.
    auto codeOf = [&](const char* text) {
        for (const auto* item : menu.Items())
            if (std::string(item->text) == text) return item->code;
        return 0;
    };
    EXPECT_EQ(codeOf("File"), CNuvOwnerDrawMenu::kTopPopupTitle);
    EXPECT_EQ(codeOf("Recent"), CNuvOwnerDrawMenu::kSubPopupTitle);
    EXPECT_EQ(codeOf("First"), 1);
    menu.DestroyMenu();
}

TEST(NuvMenuText, LongTextsAreCutAtAWholeCharacter) {
    CNuvOwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // 127 bytes of "a" then a double-byte character: the record keeps 127
    // bytes and never half a character.
    std::string text(127, 'a');
    text += "\xD6\xD0";
    menu.AppendMenu(MF_STRING, 1, text.c_str());
    std::string odd(126, 'a');
    // This text has 130 bytes. A plain cut at 127 would keep the first half of a character, so the
    // cut has to fall at 126.
    odd += "\xD6\xD0\xD6\xD0";
    menu.AppendMenu(MF_STRING, 2, odd.c_str());
    menu.ConvertMenu(&menu);
    ASSERT_EQ(menu.Items().size(), 2u);
    for (const auto* item : menu.Items()) {
        const std::string s(item->text);
        EXPECT_LE(s.size(), 127u);
        size_t i = 0;
        while (i < s.size()) i += (static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size()) ? 2 : 1;
        EXPECT_EQ(i, s.size());
        // 0xD6 is the first byte of the pair, so finding it last would mean a split character.
        EXPECT_NE(static_cast<unsigned char>(s.back()), 0xD6);
    }
    menu.DestroyMenu();
}

TEST(NuvMenuTrack, ReturnsTheChosenCommandAndRestoresTheTrackingState) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CNuvMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_ONE, "One");
    CMenu* seen = nullptr;
    // The tracker stands in for the real popup: it runs during TrackPopupMenu, notes the menu
    // being tracked, and returns ID_ONE as the choice.
    SetPopupTracker([&](const PopupRequest& req) {
        seen = GetTrackingMenu();
        EXPECT_EQ(req.flags & TPM_RETURNCMD, static_cast<UINT>(TPM_RETURNCMD));
        return static_cast<UINT>(ID_ONE);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, 10, 10, nullptr), static_cast<BOOL>(ID_ONE));
    EXPECT_EQ(seen, &menu);
    EXPECT_EQ(GetTrackingMenu(), nullptr);
    // The tracker captures a local variable by reference, so it must be removed before the test
    // returns.
    SetPopupTracker(nullptr);
    menu.DestroyMenu();
}
