// The ranking menu's items edited in the field-group dialog's ranking form:
// the records written to the main profile with their command ids and texts,
// the fields never ranked by, and the limit of 59 items.
#include <algorithm>
#include <cstring>

#include "app/MainProfile.h"
#include "app/ProfileIni.h"
#include "dialogs/layout/DlgFieldGroup.h"
#include "dialogs/layout/RankingItemCache.h"
#include "grid/table/MarketMenus.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/dialogs/ColumnDialogsFixture.h"
#include "tests/support/ScriptedModal.h"

namespace {

using namespace columndialogs;
using Scripted = testsupport::ScriptedModal<CDlgFieldGroup>;

// Each test works on a profile in its own home directory. The ranking items are also held in a
// cache outside the dialog, so it is cleared before and after each test. Otherwise a dialog could
// show items that are not in the current profile.
class RankingItemsDialogTest : public ColumnDialogsFixture {
protected:
    void SetUp() override {
        ColumnDialogsFixture::SetUp();
        profile = path::FromNativeToSystem(home + "CorvelStar.ini");
        SetMainProfilePath(profile.c_str());
        ClearRankingItemCache();
    }
    void TearDown() override {
        ClearRankingItemCache();
        SetMainProfilePath("CorvelStar.ini");
        ColumnDialogsFixture::TearDown();
    }
    // Builds a new dialog on each call, so a second Run sees only what the first one stored, not
    // its window state.
    void Run(const std::function<void(Scripted&)>& step) {
        Scripted dialog(main, CDlgFieldGroup::kRankingItems);
        dialog.step = step;
        dialog.DoModal();
    }
    // Records are keyed by the column id in decimal, such as "10060". EXPECT is used because
    // gtest's ASSERT cannot stand in a function that returns a value. A missing record fails the
    // test and comes back zeroed.
    static RankingMenuRecord Record(int id) {
        RankingMenuRecord record{};
        EXPECT_TRUE(ReadRankingRecord(CString::Formatted("%d", id), record)) << id;
        return record;
    }
    std::vector<CString> Keys() const { return GetProfileKeyNames(kRankingMenuSection, profile.c_str()); }
    std::string profile;
};

TEST_F(RankingItemsDialogTest, ChosenFieldsBecomeRecordsWithTheirCommandsAndTexts) {
    Run([&](Scripted& d) {
        EXPECT_EQ(d.Chosen().GetCount(), 0);
        // The two fields that are never ranked by are mixed in between the others, so the commands
        // checked below also show that a skipped field uses up no id.
        for (const char* caption : {"量比", "名称", "现价", "代码"}) {
            SelectEntry(d.Available(), caption);
            Click(d, CDlgFieldGroup::IDC_ADD);
        }
        // Texts typed for 量比; 现价 keeps none. A move takes its texts along.
        SelectEntry(d.Chosen(), "量比");
        d.SetDlgItemText(CDlgFieldGroup::IDC_DESCENDING_NAME, "量比最大");
        d.SetDlgItemText(CDlgFieldGroup::IDC_ASCENDING_NAME, "量比最小一二三四五六七八九十一二三");  // 35 bytes
        // Moves 量比 down one place, past 名称 but still ahead of 现价. That is why 10060 comes before
        // 10049 in the stored keys.
        Click(d, CDlgFieldGroup::IDC_DOWN);
        // Selecting another entry has to put the typed texts away with 量比 and load those of 现价.
        // Selecting 量比 again brings them back.
        SelectEntry(d.Chosen(), "现价");
        CString shown;
        d.GetDlgItemText(CDlgFieldGroup::IDC_DESCENDING_NAME, shown);
        EXPECT_TRUE(shown.IsEmpty());
        SelectEntry(d.Chosen(), "量比");
        d.GetDlgItemText(CDlgFieldGroup::IDC_DESCENDING_NAME, shown);
        EXPECT_EQ(shown, "量比最大");
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "ranking-items.png").c_str()));
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // 名称 and 代码 are never ranked by.
    ASSERT_EQ(Keys(), (std::vector<CString>{"10060", "10049"}));
    const RankingMenuRecord ratio = Record(kVolumeRatio);
    // Command ids run on from 27221, one for each text an item has. 量比 has two texts and takes
    // 27221 and 27222, so 现价 starts at 27223.
    EXPECT_EQ(ratio.firstCommand, 27221);
    EXPECT_EQ(ratio.secondCommand, 27222);
    EXPECT_EQ(RankingName(ratio.firstName), "量比最大");
    EXPECT_EQ(RankingName(ratio.secondName), "量比最小一二三四五六七八九十一");  // 30 bytes: whole characters
    const RankingMenuRecord price = Record(kPrice);
    EXPECT_EQ(price.columnId, kPrice);
    EXPECT_EQ(price.firstCommand, 27223);
    // 现价 has no ascending text, so its second command is 0. Its first name falls back to the
    // field's caption.
    EXPECT_EQ(price.secondCommand, 0);
    EXPECT_EQ(RankingName(price.firstName), "现价");

    // The next opening lists the stored items with their texts.
    Run([&](Scripted& d) {
        EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"量比", "现价"}));
        // A field that is already chosen stays in the available list, marked with an asterisk.
        EXPECT_EQ(ListTexts(d.Available())[3], "量比*");
        CString shown;
        d.GetDlgItemText(CDlgFieldGroup::IDC_ASCENDING_NAME, shown);
        EXPECT_EQ(shown, "量比最小一二三四五六七八九十一");
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(RankingItemsDialogTest, MoreThanFiftyNineItemsAreCutWithAMessage) {
    std::vector<std::pair<int, const char*>> fields;
    static std::vector<std::string> captions;
    captions.clear();
    for (int i = 0; i < 60; ++i) captions.push_back("项" + std::to_string(i));
    auto* group = LookupColumnGroup("股票行情字段");
    for (int i = 0; i < 60; ++i) {
        const int id = 10000 + i;
        // Ids the group already has keep their own definition. The loop therefore adds fewer than
        // 60 fields, and the limit is reached together with the fields that were there before.
        if (group->columns.count(static_cast<uint16_t>(id))) continue;
        auto* def = new CColumnDef(id, -1, -1, -1, -1, -1, 8);
        def->m_caption = captions[static_cast<size_t>(i)].c_str();
        group->columns[static_cast<uint16_t>(id)] = def;
        // New ids go to the end of the order, so 10059 is the last field of all and the one the
        // limit cuts off.
        group->order.push_back(static_cast<uint16_t>(id));
    }
    Run([&](Scripted& d) {
        Click(d, CDlgFieldGroup::IDC_ADD_ALL);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // One message covers the whole batch, however many items are over the limit.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "自定义排名项目超过最大数(59项),超过的将自动删除");
    // 序, 代码, 名称 and 雷 go; of the 60 left the first 59 are written.
    EXPECT_EQ(Keys().size(), 59u);
    EXPECT_EQ(Record(kVolumeRatio).firstCommand, 27221);
    // No texts are typed here, so an item takes one id instead of two. Three fields stand ahead of
    // 10000 and use 27221 to 27223.
    EXPECT_EQ(Record(10000).firstCommand, 27224);
    const std::vector<CString> keys = Keys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), CString("10059")), 0) << "the 60th field";
}

}  // namespace
