// The field-group dialog over the small catalogue and a scratch
// "TableColGroup.cfg": moving fields (matched by column id), saving under a
// name with the key fields at the head, the system groups, and deleting.
#include "dialogs/layout/DlgFieldGroup.h"

#include "app/MainProfile.h"
#include "controls/DlgPublicInput.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/dialogs/ColumnDialogsFixture.h"
#include "tests/support/InputAnswers.h"
#include "tests/support/ScriptedModal.h"

namespace {

using namespace columndialogs;
using Scripted = testsupport::ScriptedModal<CDlgFieldGroup>;

// Tests put what they need into the scratch group file, drive the dialog from a script that runs
// while DoModal is active, and then read the file back. The lists show captions but the file holds
// column ids: 10073 is 序, 10058 代码, 10047 名称, 10049 现价, 10061 量, 10060 量比 and 10075 雷.
class DlgFieldGroupTest : public ColumnDialogsFixture {
protected:
    // The current group has to be set before DoModal, because the dialog opens with that group's
    // fields listed; with the empty default the chosen list starts empty. The id the script sends
    // last, IDOK or IDCANCEL, comes back as the result.
    int Run(const std::function<void(Scripted&)>& step, const char* current = "") {
        Scripted dialog(nullptr);
        dialog.m_currentGroup = current;
        dialog.step = step;
        return dialog.DoModal();
    }
    static void Chosen(Scripted& d, const std::vector<const char*>& captions) {
        for (const char* caption : captions) {
            SelectEntry(d.Available(), caption);
            Click(d, CDlgFieldGroup::IDC_ADD);
        }
    }
};

TEST_F(DlgFieldGroupTest, TheListsShowTheGroupsAndMarkTheChosenFieldsByColumn) {
    WriteGroupFile("[股票]\n0=10073\n1=10060\n[自选]\n0=10058;x\n1=10099\n");
    const int result = Run(
        [&](Scripted& d) {
            EXPECT_EQ(ComboTexts(d.ColumnGroups()), (Texts{"期货行情", "股本数据", "股票行情字段"}));
            EXPECT_EQ(ComboTexts(d.FieldGroups()), (Texts{"股票", "自选"}));
            EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"序", "量比"}));
            // 量比 is chosen, 量 is not: the mark goes by column, not by caption.
            EXPECT_EQ(ListTexts(d.Available()), (Texts{"序*", "代码", "名称", "量比*", "量", "雷", "现价"}));
            EXPECT_FALSE(d.GetDlgItem(CDlgFieldGroup::IDC_DELETE)->IsWindowEnabled());
            EXPECT_TRUE(d.GetDlgItem(CDlgFieldGroup::IDC_SAVE)->IsWindowEnabled());
            EXPECT_TRUE(RenderWindowToPng(&d, (home + "field-group.png").c_str()));
            // 量 is new and goes to the end, index 2. 量比* is already chosen, so the click only
            // moves the selection to its entry at index 1.
            Chosen(d, {"量", "量比*"});
            EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"序", "量比", "量"}));
            EXPECT_EQ(ListTexts(d.Available())[3], "量比*");  // one mark, no second entry
            EXPECT_EQ(d.Chosen().GetCurSel(), 1);
            // Removing 量 unmarks 量 and leaves 量比 alone; the next entry is selected.
            SelectEntry(d.Chosen(), "量");
            Click(d, CDlgFieldGroup::IDC_REMOVE);
            EXPECT_EQ(ListTexts(d.Available()), (Texts{"序*", "代码", "名称", "量比*", "量", "雷", "现价"}));
            EXPECT_EQ(d.Chosen().GetCurSel(), 1);  // the new last entry
            SelectEntry(d.Chosen(), "序");
            Click(d, CDlgFieldGroup::IDC_REMOVE);
            EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"量比"}));
            EXPECT_EQ(d.Chosen().GetCurSel(), 0);
            // The first line of this group is 10058;x and still gives 代码, so what follows the
            // semicolon does not spoil the id.
            Select(d.FieldGroups(), "自选");  // 10099 has no definition
            EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"代码"}));
            EXPECT_TRUE(d.GetDlgItem(CDlgFieldGroup::IDC_DELETE)->IsWindowEnabled());
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        },
        "股票");
    EXPECT_EQ(result, IDCANCEL);
    // The removals above lived only in the dialog's lists, so after the cancel both lines are
    // still stored.
    EXPECT_EQ(Section("股票", GroupFile()), (Pairs{{"0", "10073"}, {"1", "10060"}}));
}

TEST_F(DlgFieldGroupTest, SaveAsPutsTheKeyFieldsFirstAndOverwritesANameOfAnotherCase) {
    WriteGroupFile("[ABC]\n0=10049\n");
    struct Case {
        std::vector<const char*> chosen;
        Pairs stored;
    };
    // 序 or 雷 among the chosen brings 代码 and 名称 along: 现价, 序 is stored as 序, 代码, 名称, 现价, four lines
    // from two picks. The third case has neither, so nothing is added and 名称 just moves ahead of
    // 量. With both, 雷 leads and 序 comes after 名称.
    const std::vector<Case> cases = {
        {{"名称", "代码", "序"}, {{"0", "10073"}, {"1", "10058"}, {"2", "10047"}}},
        {{"现价", "序"}, {{"0", "10073"}, {"1", "10058"}, {"2", "10047"}, {"3", "10049"}}},
        {{"量", "名称"}, {{"0", "10047"}, {"1", "10061"}}},
        {{"序", "雷", "量"}, {{"0", "10075"}, {"1", "10058"}, {"2", "10047"}, {"3", "10073"}, {"4", "10061"}}},
    };
    // Every round saves over the same section, so a short case after a long one also proves that
    // old lines go: the third leaves two where the second had four.
    for (const Case& c : cases) {
        Run([&](Scripted& d) {
            Chosen(d, c.chosen);
            // The answer must be ready before the click, because the name is asked for while the
            // click is handled. Typing abc finds the stored ABC, which keeps its spelling.
            testsupport::AnswerInputs({"abc"});
            Click(d, CDlgFieldGroup::IDC_SAVE_AS);
            EXPECT_EQ(ComboTexts(d.FieldGroups()), (Texts{"ABC"}));
            // The list takes in the added key fields too, so the second case shows 4 entries, not
            // the 2 picked.
            EXPECT_EQ(ListTexts(d.Chosen()).size(), c.stored.size());
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(Section("ABC", GroupFile()), c.stored) << c.chosen.front();
        EXPECT_EQ(SectionNames(GroupFile()), (Texts{"ABC"}));
    }
    // A name an INI section cannot hold is refused.
    Run([&](Scripted& d) {
        Chosen(d, {"量"});
        testsupport::AnswerInputs({"a]b"});
        Click(d, CDlgFieldGroup::IDC_SAVE_AS);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(SectionNames(GroupFile()), (Texts{"ABC"}));
    ASSERT_FALSE(boxes.calls.empty());
    EXPECT_EQ(boxes.calls.back().text, "字段分组名称不能含有“[”、“]”或换行。");
}

TEST_F(DlgFieldGroupTest, SystemGroupsStayAndOthersGoWhenEmptied) {
    WriteGroupFile("[股票]\n0=10073\n[期货]\n0=10152\n[甲]\n0=10049\n[乙]\n0=10047\n");
    const int result = Run([&](Scripted& d) {
        Select(d.FieldGroups(), "股票");
        Click(d, CDlgFieldGroup::IDC_REMOVE_ALL);
        EXPECT_TRUE(d.Chosen().GetCount() == 0);
        EXPECT_EQ(ListTexts(d.Available())[0], "序");
        Select(d.FieldGroups(), "甲");
        Click(d, CDlgFieldGroup::IDC_REMOVE_ALL);
        // 期货 may not be saved empty: 保存 writes nothing, OK says so and stays.
        Select(d.FieldGroups(), "期货");
        Click(d, CDlgFieldGroup::IDC_REMOVE_ALL);
        Click(d, CDlgFieldGroup::IDC_SAVE);
        d.SendMessage(WM_COMMAND, IDOK, 0);
        // Two attempts to save the empty group have been made by now, so a count of one shows that
        // 保存 was silent and the box came from OK. A failed ASSERT leaves only this step, not the
        // test body.
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "系统字段分组不允许为空！");
        EXPECT_EQ(boxes.calls[0].caption, "错误");
        EXPECT_TRUE(d.IsWindowVisible());
        // Deleting 乙 asks first; No keeps it.
        Select(d.FieldGroups(), "乙");
        boxes.QueueResult(IDNO);
        Click(d, CDlgFieldGroup::IDC_DELETE);
        EXPECT_EQ(boxes.calls.back().text, "您确定删除命名为:\"乙\"的字段分组吗？");
        EXPECT_EQ(Section("乙", GroupFile()).size(), 1u);
        boxes.QueueResult(IDYES);
        Click(d, CDlgFieldGroup::IDC_DELETE);
        // 甲 was emptied but is still offered while the dialog is open; only 乙, deleted outright,
        // has left the combo.
        EXPECT_EQ(ComboTexts(d.FieldGroups()), (Texts{"期货", "甲", "股票"}));
        // OK saves the selected group as listed.
        Select(d.FieldGroups(), "股票");
        EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"序"}));
        Chosen(d, {"名称", "代码"});
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(SectionNames(GroupFile()), (Texts{"期货", "股票"}));  // 股票 written again last
    EXPECT_EQ(Section("期货", GroupFile()), (Pairs{{"0", "10152"}}));
    // OK keeps the order on screen, with 名称 ahead of 代码. Saving the same three fields under a name
    // would give 10073, 10058, 10047.
    EXPECT_EQ(Section("股票", GroupFile()), (Pairs{{"0", "10073"}, {"1", "10047"}, {"2", "10058"}}));
}

// Deleting the group the profile names as the current one forgets it there
// too; another group named there stays.
TEST_F(DlgFieldGroupTest, DeletingTheCurrentGroupLeavesTheProfileNamingNone) {
    WriteGroupFile("[股票]\n0=10073\n[我的]\n0=10049\n[他的]\n0=10047\n");
    const CString profile = GetMainProfilePath();
    WritePrivateProfileString("system", "TableColGroup.cfg", "我的", profile);
    Run([&](Scripted& d) {
        Select(d.FieldGroups(), "他的");
        boxes.QueueResult(IDYES);
        Click(d, CDlgFieldGroup::IDC_DELETE);
        EXPECT_EQ(GetPrivateProfileCString("system", "TableColGroup.cfg", "", profile), CString("我的"));
        Select(d.FieldGroups(), "我的");
        boxes.QueueResult(IDYES);
        Click(d, CDlgFieldGroup::IDC_DELETE);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(SectionNames(GroupFile()), (Texts{"股票"}));
    // The empty default lets this pass both when the key is gone and when it holds an empty value.
    EXPECT_EQ(GetPrivateProfileCString("system", "TableColGroup.cfg", "", profile), CString(""));
}

TEST_F(DlgFieldGroupTest, AddAllAndMovesUpAndDown) {
    Run([&](Scripted& d) {
        Select(d.ColumnGroups(), "股本数据");
        Click(d, CDlgFieldGroup::IDC_ADD_ALL);
        Select(d.ColumnGroups(), "股票行情字段");
        Chosen(d, {"代码"});
        EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"总股本", "代码"}));
        Click(d, CDlgFieldGroup::IDC_DOWN);  // already last
        Click(d, CDlgFieldGroup::IDC_UP);
        EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"代码", "总股本"}));
        EXPECT_EQ(d.Chosen().GetCurSel(), 0);
        Click(d, CDlgFieldGroup::IDC_UP);  // already first
        EXPECT_EQ(ListTexts(d.Chosen()), (Texts{"代码", "总股本"}));
        // A move has to carry the column id along with the text; swapping captions alone would
        // leave 总股本 with the id of 代码.
        EXPECT_EQ(d.Chosen().GetItemData(1), static_cast<DWORD_PTR>(kShares));
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(SectionNames(GroupFile()).empty());
}

}  // namespace
