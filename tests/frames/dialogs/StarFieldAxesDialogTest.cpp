// The star field's axis fields edited in the field-group dialog's axis
// form: both axes kept while switching, the keys written and deleted, the
// limit of 20 fields and the key columns left out.
#include "app/MainProfile.h"
#include "dialogs/layout/DlgFieldGroup.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/dialogs/ColumnDialogsFixture.h"
#include "tests/support/ScriptedModal.h"

namespace {

using namespace columndialogs;
using Scripted = testsupport::ScriptedModal<CDlgFieldGroup>;

// Points the main profile at a file in the test's home and enlarges the quote field group. That
// group alone then offers more fields than one axis may hold.
class StarFieldAxesDialogTest : public ColumnDialogsFixture {
protected:
    void SetUp() override {
        ColumnDialogsFixture::SetUp();
        profile = path::FromNativeToSystem(home + "CorvelStar.ini");
        SetMainProfilePath(profile.c_str());
        // Twenty-two more quote fields for the limit.
        auto* group = LookupColumnGroup("股票行情字段");
        for (int id = 10000; id < 10022; ++id) {
            auto* def = new CColumnDef(id, -1, -1, -1, -1, -1, 8);
            def->m_caption = CString::Formatted("项%d", id - 10000);
            group->columns[static_cast<uint16_t>(id)] = def;
            // The id needs an entry in columns for its definition and one in order for its place.
            // 项0 is id 10000, which is the value the first test expects in the profile.
            group->order.push_back(static_cast<uint16_t>(id));
        }
    }
    void TearDown() override {
        SetMainProfilePath("CorvelStar.ini");
        ColumnDialogsFixture::TearDown();
    }
    void Run(const std::function<void(Scripted&)>& step) {
        Scripted dialog(main, CDlgFieldGroup::kStarFieldAxes);
        dialog.step = step;
        dialog.DoModal();
    }
    // CheckRadioButton only moves the mark and sends no click. The click then makes the dialog
    // switch its lists, so both calls are needed to act like a user.
    static void Axis(Scripted& d, UINT radio) {
        d.CheckRadioButton(CDlgFieldGroup::IDC_X_AXIS, CDlgFieldGroup::IDC_Y_AXIS, static_cast<int>(radio));
        Click(d, radio);
    }
    static void Add(Scripted& d, const std::vector<const char*>& captions) {
        for (const char* caption : captions) {
            SelectEntry(d.Available(), caption);
            Click(d, CDlgFieldGroup::IDC_ADD);
        }
    }
    Pairs Axis(const char* section) const { return Section(section, profile.c_str()); }
    std::string profile;
};

TEST_F(StarFieldAxesDialogTest, BothAxesAreKeptWhileSwitchingAndWrittenAtOk) {
    // The X keys have a gap between 29190 and 29205, yet both fields must be read, in key order. Y
    // has its own key range, starting at 29211.
    testsupport::WriteFileBytes(home + "CorvelStar.ini",
                                "[星空图X]\r\nCurrent=29190\r\n29190=10049\r\n29205=10061\r\n[星空图Y]\r\n29211=10060\r\n");
    Run([&](Scripted& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(CDlgFieldGroup::IDC_X_AXIS));
        EXPECT_EQ(ComboTexts(d.ColumnGroups()), (Texts{"股本数据", "股票行情字段"}));
        // 代码, 名称, 序 and 雷 are no axis.
        for (const char* key : {"代码", "名称", "序", "雷"})
            for (const std::string& text : ListTexts(d.Available())) EXPECT_NE(text.rfind(key, 0), 0u) << key;
        EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"现价", "量"}));
        Click(d, CDlgFieldGroup::IDC_REMOVE_ALL);
        Add(d, {"量比", "现价", "项0"});
        Axis(d, CDlgFieldGroup::IDC_Y_AXIS);
        // 量比 was just added to X and is listed for Y as well, so a field may serve both axes.
        EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"量比"}));
        Add(d, {"量"});
        Axis(d, CDlgFieldGroup::IDC_X_AXIS);
        EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"量比", "现价", "项0"}));
        // Y is showing when OK is sent. The X fields written below must therefore come from what
        // the dialog kept, not from the visible list.
        Axis(d, CDlgFieldGroup::IDC_Y_AXIS);
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "star-field-axes.png").c_str()));
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // The fields are numbered again without gaps from 29190, and the old key 29205 is gone.
    // Current is left as it was, although 29190 now names 10060 instead of 10049.
    EXPECT_EQ(Axis("星空图X"), (Pairs{{"Current", "29190"}, {"29190", "10060"}, {"29191", "10049"}, {"29192", "10000"}}));
    EXPECT_EQ(Axis("星空图Y"), (Pairs{{"29211", "10060"}, {"29212", "10061"}}));
}

TEST_F(StarFieldAxesDialogTest, ATwentyFirstFieldIsRefused) {
    Run([&](Scripted& d) {
        Click(d, CDlgFieldGroup::IDC_ADD_ALL);
        // At least 22 fields are on offer. Adding stops at 20 and shows a single message, not one
        // for each field left over.
        EXPECT_EQ(d.Chosen().GetCount(), 20);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "已超过可设置选项的最大数目，建议您删除一些不常用的选项");
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    // No profile was written beforehand in this test, so a pair found here could only have come
    // from the dialog.
    EXPECT_TRUE(Axis("星空图X").empty()) << "Cancel writes nothing";
}

}  // namespace
