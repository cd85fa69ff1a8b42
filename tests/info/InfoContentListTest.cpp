// The information window of the chart pages: the groups' items become
// information records with the opened one selected, shown under "资讯浏览".
#include "info/InfoContentList.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/InfoRecordFiles.h"
#include "data/StockInfo.h"
#include "info/BulletinListDialog.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"

namespace {

// The title is copied without its terminator; the zeroed item supplies the end, provided the title
// is shorter than its field.
InfoItem Item(int32_t hhmmss, const char* title) {
    InfoItem item{};
    const int32_t date = 20240105;
    std::memcpy(item.data() + kInfoItemDate, &date, 4);
    std::memcpy(item.data() + 7, &hhmmss, 4);
    std::memcpy(item.data() + kInfoItemTitle, title, std::strlen(title));
    return item;
}

TEST(InfoContentListTest, EveryItemBecomesARecordWithTheStockAndThePathAndTheOpenedOneIsSelected) {
    std::vector<InfoItemGroup> groups(2);
    groups[0].items = {Item(103100, "first"), Item(103140, "second")};
    groups[1].items = {Item(140000, "third")};
    StockInfo stock;
    stock.m_code.m_wMarket = 0x1101;
    std::memcpy(stock.m_code.m_szCode, "600000", 6);
    InfoContentRequest request;
    request.stock = &stock;
    request.groups = &groups;
    // The request holds bare pointers to the stock, the groups and the item. The groups must not
    // be changed after this, as the item lies inside one of their vectors.
    request.item = &groups[1].items[0];
    request.keyFormat = "%s分时资讯路径";
    request.iniFile = "infopath.ini";
    // Starts at -2, which is neither a row nor the -1 for no selection, so a value that was never
    // written would show.
    int current = -2;
    const std::vector<BYTE> records = BuildInfoContentRecords(request, &current);
    ASSERT_EQ(records.size(), 3u * kInfoRecordSize);
    // The selected row counts through all groups: two items in the first group put the first item
    // of the second at row 2.
    EXPECT_EQ(current, 2);
    const BYTE* third = records.data() + 2 * kInfoRecordSize;
    EXPECT_STREQ(reinterpret_cast<const char*>(third + kInfoItemTitle), "third");
    // Behind the item's own bytes comes the stock code, and 8 bytes further on the path text.
    EXPECT_EQ(std::memcmp(third + kInfoItemSize, &stock.m_code, sizeof(StockCode)), 0);
    // The key keeps its %s unfilled, and the two empty middle parts are written as single blanks
    // so that the file name stays the fourth part.
    EXPECT_STREQ(reinterpret_cast<const char*>(third + kInfoItemSize + 8), "%s分时资讯路径; ; ;infopath.ini");

    InfoItem elsewhere = Item(0, "x");
    request.item = &elsewhere;
    // The stock may be missing as well; the records are still built.
    request.stock = nullptr;
    BuildInfoContentRecords(request, &current);
    EXPECT_EQ(current, -1) << "an item of no group selects nothing";
    request.groups = nullptr;
    EXPECT_TRUE(BuildInfoContentRecords(request, &current).empty());
    // Without groups there are no records and the call returns 0 without a dialog; this case does
    // not start the UI runtime.
    EXPECT_EQ(ShowInfoContentList(request), 0) << "nothing to show";
}

TEST(InfoContentListTest, TheListTakesItsCaption) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    // One zeroed record is enough, since this case looks at the caption alone.
    std::vector<BYTE> records(kInfoRecordSize, 0);
    testsupport::ScriptedModal<CBulletinListDialog> dialog(records, 1, 0, nullptr, "资讯浏览");
    dialog.step = [](testsupport::ScriptedModal<CBulletinListDialog>& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, "资讯浏览");
        // The step has to close the dialog for DoModal to return.
        d.SendMessage(WM_COMMAND, IDCANCEL);
    };
    dialog.DoModal();
}

}  // namespace
