// Pictures of the report list for a person to look at (CORVEL_TEST_OUTPUT
// keeps them): demo rows with stripes, a focus cell, a sort arrow and an
// owner-coloured cell; the empty list's hint; categories; an open drop list.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lists/report/GfxCategoryManager.h"
#include "lists/report/GfxInPlaceCombo.h"
#include "platform/ui/TestInput.h"
#include "tests/lists/ReportListFixture.h"

namespace {

// Callers append the file name directly, so the kept folder gets a "/" here. Without the variable
// the pictures go to a scratch folder.
std::string OutputDir() {
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    return keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("report_list_png");
}

const char* const kNames[] = {"平安银行", "万科A", "国农科技", "世纪星源", "深振业A", "全新好",
                              "神州高铁", "中国宝安", "美丽生态", "深物业A", "南玻A", "沙河股份"};

void FillDemo(CGfxListCtrl& list) {
    for (int i = 0; i < 12; ++i) {
        const int row = list.AddItem(i, 1000 + i);
        list.SetCellText(row, 1, kNames[i]);
        // Row 0 gets 100, row 1 gets 137 and row 11 gets 507. With twelve rows the product stays
        // below 500, so the values simply rise.
        list.SetCellInt(row, 2, (i * 37) % 500 + 100);
        list.SetCellDouble(row, 3, 10.0f + static_cast<float>(i) * 1.25f, 2);
        // Rows 0, 3, 6 and 9 stay empty; of the others the odd rows get 买入 and the even ones 卖出.
        list.SetCellText(row, 4, i % 3 == 0 ? "" : (i % 2 ? "买入" : "卖出"));
    }
}

}  // namespace

TEST_F(ReportListTest, PicturesOfTheListWithRowsAndWhileEmpty) {
    MakeList("", kGfxKindAscending);
    const std::string dir = OutputDir();
    EXPECT_TRUE(RenderWindowToPng(&owner, (dir + "report-list-empty.png").c_str()));
    // Set after the first picture, so the empty list was drawn with an owner that answers 0. From
    // here one cell gets a colour and bold type, and every other request still gets 0.
    owner.answer = [](CGfxCellInfo& info) -> LRESULT {
        if (info.kind != kGfxCellFormat || info.column != 2 || info.item != 4) return 0;
        info.replyFlags = kGfxReplyColor | kGfxReplyBold;
        info.color = RGB(220, 0, 0);
        return 1;
    };
    FillDemo(list);
    list.OnColumnClick(3);
    list.OnColumnClick(3);
    list.SetFocus();
    list.SetItemState(5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocusColumn(2);
    EXPECT_TRUE(RenderWindowToPng(&owner, (dir + "report-list.png").c_str()));
}

TEST_F(ReportListTest, PictureOfCategories) {
    MakeList();
    list.SetCategoryClassifiers(
        [](CWnd*, CGfxCategoryManager* manager, LPARAM& data) {
            const char* key = data % 3 == 0 ? "Net" : data % 3 == 1 ? "Bank" : "Tech";
            // Looking the key up first keeps one category per key. Item data 1000 to 1011 gives
            // each of the three keys four items.
            int c = manager->FindTextCategory(key);
            if (c < 0) c = manager->AddTextCategory(key, key);
            manager->AddItem(c, data);
        },
        nullptr);
    FillDemo(list);
    list.EnableCategories(true);
    // The last category fills the end of the list, its header just above its items. With three
    // categories of four items there are 15 rows, and 15 - 1 - 4 = 10 is the header of the third.
    list.ToggleCategory(list.GetItemCount() - 1 - static_cast<int>(list.GetCategoryManager()->Category(2).items.size()));
    EXPECT_TRUE(RenderWindowToPng(&owner, (OutputDir() + "report-list-categories.png").c_str()));
}

TEST_F(ReportListTest, PictureOfAnOpenDropList) {
    MakeList();
    FillDemo(list);
    owner.answer = [](CGfxCellInfo& info) -> LRESULT {
        if (info.kind != kGfxCellChoices) return 0;
        for (const char* c : {"卖出", "买入", "撤单", "观望"}) info.choices->push_back(c);
        return 1;
    };
    list.SetFocus();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Column 4 is the drop list column of MakeList, which the unchecked cast relies on.
    auto* combo = static_cast<CGfxInPlaceCombo*>(list.ShowCellList(1, 4, false, false));
    ASSERT_NE(nullptr, combo);
    CRect client;
    combo->GetClientRect(&client);
    // The click lands 3 pixels inside the right edge at half height, and the drop list must exist
    // right after it.
    SimulateClick(combo, CPoint(client.right - 3, client.Height() / 2));
    ASSERT_NE(nullptr, combo->DropList());
    EXPECT_TRUE(RenderWindowToPng(&owner, (OutputDir() + "report-list-editor.png").c_str()));
}
