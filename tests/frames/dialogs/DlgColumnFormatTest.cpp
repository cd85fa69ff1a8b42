// The column format dialog over the small catalogue: what a field loads
// into the controls, what a save stores in the definition and the property
// file, and the all-fields mode, which changes only what the user touched.
#include "dialogs/layout/DlgColumnFormat.h"

#include <cstring>

#include "grid/GridColumn.h"
#include "platform/GbkText.h"
#include "dialogs/layout/FieldLists.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/dialogs/ColumnDialogsFixture.h"
#include "tests/support/ScriptedModal.h"

namespace {

using namespace columndialogs;
using Scripted = testsupport::ScriptedModal<CDlgColumnFormat>;

class DlgColumnFormatTest : public ColumnDialogsFixture {
protected:
    static CColumnDef& Def(int id) { return *FindColumnDef(id); }
    static CString PropertyLine(int id) {
        CString value;
        ReadColumnProperty("股票行情字段", id, value);
        return value;
    }
    // Runs the dialog on the quote fields with the field selected first.
    void Run(const char* field, const std::function<void(Scripted&)>& step, int expected = IDOK) {
        Scripted dialog(main);
        dialog.m_groupName = "股票行情字段";
        dialog.m_initialField = field;
        dialog.step = step;
        EXPECT_EQ(dialog.DoModal(), expected);
    }
    static bool Checked(CDialog& d, UINT id) { return d.IsDlgButtonChecked(static_cast<int>(id)) != 0; }
    static bool Enabled(CDialog& d, UINT id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static int Sel(CDialog& d, UINT id) { return static_cast<CComboBox*>(d.GetDlgItem(id))->GetCurSel(); }
    static void Choose(CDialog& d, UINT id, int index) {
        static_cast<CComboBox*>(d.GetDlgItem(id))->SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->GetSafeHwnd()));
    }
    static void Radio(CDialog& d, UINT first, UINT last, UINT chosen) {
        for (UINT id = first; id <= last; ++id) d.CheckDlgButton(static_cast<int>(id), id == chosen ? BST_CHECKED : BST_UNCHECKED);
    }
};

TEST(ColumnFlagsTest, TypeAndNumberStyleFollowTheFirstMatchingBits) {
    struct Case {
        int32_t flags;
        int type, style;
    };
    const Case cases[] = {
        {-1, -1, 0},           {0, 7, 5},          {0x100, 7, 0},           {0x200, 7, 1},
        {0x400, 7, 2},         {0x800, 7, 3},      {0x600, 7, 4},           {0xC00, 7, 5},
        {0xA00, 7, 5},         {0x30000, 0, 5},    {0x40000, 2, 5},         {0x80000, 3, 5},
        {0x100000, 4, 5},      {0xA000000, 5, 5},  {0xC000000, 6, 5},       {0x8000000, 7, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnTypeIndex(c.flags), c.type) << std::hex << c.flags;
        EXPECT_EQ(ColumnNumberStyleIndex(c.flags), c.style) << std::hex << c.flags;
    }
    // A type replaces every earlier type bit and keeps the rest.
    EXPECT_EQ(WithColumnType(0x5320F1, 5), 0x4020F1 | 0x2000000 | 0x8000000);
    EXPECT_EQ(WithColumnType(0x4000000 | 0x8000000, 0), 0x10000);
    EXPECT_EQ(WithColumnType(0x1234, -1), 0x1234);
    EXPECT_EQ(WithColumnNumberStyle(0x20F00, 4), 0x20600);
    EXPECT_EQ(WithColumnNumberStyle(0x20F00, -1), 0x20F00);
}

TEST_F(DlgColumnFormatTest, AnUnsetFieldLoadsBlankAndSavesTheAutomaticStyle) {
    Def(kVolume).m_colorId = -1;
    Run("量", [&](Scripted& d) {
        EXPECT_EQ(Sel(d, CDlgColumnFormat::IDC_TYPE), -1);
        EXPECT_EQ(Sel(d, CDlgColumnFormat::IDC_NUMBER_STYLE), 0);
        EXPECT_EQ(Sel(d, CDlgColumnFormat::IDC_COLOUR), 0);
        for (UINT box : {CDlgColumnFormat::IDC_ABS_SORT, CDlgColumnFormat::IDC_SAME_COLOUR, CDlgColumnFormat::IDC_FIXED})
            EXPECT_FALSE(Checked(d, box)) << box;
        EXPECT_TRUE(Enabled(d, CDlgColumnFormat::IDC_ABS_SORT));
        CString caption, width;
        d.GetDlgItemText(CDlgColumnFormat::IDC_CAPTION, caption);
        d.GetDlgItemText(CDlgColumnFormat::IDC_WIDTH, width);
        EXPECT_EQ(caption, "量");
        EXPECT_EQ(width, "8");
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "column-format.png").c_str()));
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(Def(kVolume).m_columnMask, 0x100);
    EXPECT_EQ(PropertyLine(kVolume), "量;117;38;256;21;-1;8");
}

// A field whose caption is only its id number (an id without a text) is not
// offered: the trader would see a bare number.
TEST_F(DlgColumnFormatTest, AFieldCaptionedWithItsBareIdIsNotListed) {
    Def(kVolume).m_caption = "10061";
    Run("", [&](Scripted& d) {
        EXPECT_EQ(ListTexts(d.Fields()), (Texts{"序", "代码", "名称", "量比", "雷", "现价"}));
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    }, IDCANCEL);
}

TEST_F(DlgColumnFormatTest, ASingleFieldSaveStoresEveryControl) {
    Def(kPrice).m_columnMask = 0x420000 | 0x80000;  // best fit, a number, no style bits
    Def(kPrice).m_headerFormat = 0x25;
    const CLineAttr* colour = GetEnvironment()->GetColorItemList().at(2);
    Run("现价", [&](Scripted& d) {
        EXPECT_EQ(Sel(d, CDlgColumnFormat::IDC_TYPE), 1);
        EXPECT_EQ(Sel(d, CDlgColumnFormat::IDC_NUMBER_STYLE), 5);
        EXPECT_TRUE(Enabled(d, CDlgColumnFormat::IDC_ABS_SORT));
        EXPECT_TRUE(Checked(d, CDlgColumnFormat::IDC_HEADER_CENTRE));
        // 字符型 and 日期型 cannot sort by the absolute value; the others can.
        for (auto [type, enabled] : {std::pair{0, false}, {3, false}, {2, true}, {5, true}}) {
            Choose(d, CDlgColumnFormat::IDC_TYPE, type);
            EXPECT_EQ(Enabled(d, CDlgColumnFormat::IDC_ABS_SORT), enabled) << type;
        }
        d.SetDlgItemText(CDlgColumnFormat::IDC_CAPTION, "最新价");
        EXPECT_EQ(ListTexts(d.Fields())[6], "最新价");  // the entry follows the caption
        d.SetDlgItemText(CDlgColumnFormat::IDC_WIDTH, "12");
        d.CheckDlgButton(CDlgColumnFormat::IDC_SAME_COLOUR, BST_CHECKED);
        Click(d, CDlgColumnFormat::IDC_SAME_COLOUR);
        Radio(d, CDlgColumnFormat::IDC_HEADER_LEFT, CDlgColumnFormat::IDC_HEADER_RIGHT, CDlgColumnFormat::IDC_HEADER_LEFT);
        Radio(d, CDlgColumnFormat::IDC_TEXT_LEFT, CDlgColumnFormat::IDC_TEXT_RIGHT, CDlgColumnFormat::IDC_TEXT_RIGHT);
        Choose(d, CDlgColumnFormat::IDC_NUMBER_STYLE, 1);
        Choose(d, CDlgColumnFormat::IDC_COLOUR, 3);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    const CColumnDef& def = Def(kPrice);
    EXPECT_EQ(def.m_caption, "最新价");
    EXPECT_EQ(def.m_width, 12);
    // 横向绘图 replaced the number type; best fit is cleared by a single save.
    EXPECT_EQ(def.m_columnMask, 0x2000000 | 0x8000000 | 0x1000 | 0x200);
    EXPECT_EQ(def.m_headerFormat, 0x24);
    EXPECT_EQ(def.m_cellFormat & 3, 2);
    EXPECT_EQ(def.m_colorId, colour->id);
    EXPECT_EQ(PropertyLine(kPrice), CString::Formatted("最新价;117;38;%d;36;%d;12", def.m_columnMask, colour->id));
}

TEST_F(DlgColumnFormatTest, AClickOnAnotherFieldSavesTheOneLeftAndCancelWritesNothingMore) {
    Run(
        "代码",
        [&](Scripted& d) {
            d.SetDlgItemText(CDlgColumnFormat::IDC_WIDTH, "20");
            // The list's press on another entry saves the selected one first.
            CRect row;
            d.Fields().GetItemRect(2, &row);
            d.Fields().OnLButtonDown(MK_LBUTTON, row.CenterPoint());
            d.Fields().OnLButtonUp(0, row.CenterPoint());
            SelectEntry(d.Fields(), "名称");
            CString width;
            d.GetDlgItemText(CDlgColumnFormat::IDC_WIDTH, width);
            EXPECT_EQ(width, "8");
            d.SetDlgItemText(CDlgColumnFormat::IDC_WIDTH, "30");
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        },
        IDCANCEL);
    EXPECT_EQ(Def(kCode).m_width, 20);
    EXPECT_EQ(Def(kName).m_width, 8);
    EXPECT_TRUE(PropertyLine(kName).IsEmpty());
}

// The settings shown belong to the field loaded last: an arrow key loads
// the field it moves to, and a selection that moved without a load never
// takes the shown field's settings (one field's caption written under
// another's id).
TEST_F(DlgColumnFormatTest, TheShownSettingsAreSavedIntoTheFieldTheyWereLoadedFrom) {
    Run("代码", [&](Scripted& d) {
        d.Fields().SetFocus();
        SimulateKey(&d.Fields(), VK_DOWN);
        CString caption, width;
        d.GetDlgItemText(CDlgColumnFormat::IDC_CAPTION, caption);
        EXPECT_EQ(caption, "名称");
        SimulateKey(&d.Fields(), VK_UP);
        d.GetDlgItemText(CDlgColumnFormat::IDC_CAPTION, caption);
        EXPECT_EQ(caption, "代码");
        // The list selects 名称 without telling the dialog.
        d.Fields().SetCurSel(FindColumnEntry(d.Fields(), kName));
        d.SetDlgItemText(CDlgColumnFormat::IDC_CAPTION, "股票代码");
        d.SetDlgItemText(CDlgColumnFormat::IDC_WIDTH, "15");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(Def(kCode).m_caption, "股票代码");
    EXPECT_EQ(Def(kCode).m_width, 15);
    EXPECT_EQ(Def(kName).m_caption, "名称");
    EXPECT_EQ(Def(kName).m_width, 8);
    EXPECT_TRUE(PropertyLine(kName).IsEmpty());
}

TEST_F(DlgColumnFormatTest, TheAllFieldsModeChangesOnlyWhatTheUserTouched) {
    Def(kOrder).m_columnMask = 0x800000 | 0x1000 | 0x200000 | 0x400000 | 0x20000 | 0x200;
    Def(kCode).m_columnMask = 0x10000 | 0x100;
    Def(kCode).m_headerFormat = 0x21;
    Def(kName).m_colorId = GetEnvironment()->GetColorItemList().at(1)->id;
    Run(
        "序",
        [&](Scripted& d) {
            d.CheckDlgButton(CDlgColumnFormat::IDC_ALL_FIELDS, BST_CHECKED);
            Click(d, CDlgColumnFormat::IDC_ALL_FIELDS);
            EXPECT_FALSE(Enabled(d, CDlgColumnFormat::IDC_FIELDS));
            CString ok, cancel, caption;
            d.GetDlgItemText(IDOK, ok);
            d.GetDlgItemText(IDCANCEL, cancel);
            d.GetDlgItemText(CDlgColumnFormat::IDC_CAPTION, caption);
            EXPECT_EQ(ok, "保存");
            EXPECT_EQ(cancel, "关闭");
            EXPECT_TRUE(caption.IsEmpty());
            EXPECT_EQ(Sel(d, CDlgColumnFormat::IDC_TYPE), -1);
            // An untouched save keeps every field as it was and stays open.
            d.SendMessage(WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(d.IsWindowVisible());
            EXPECT_EQ(Def(kOrder).m_columnMask, 0x800000 | 0x1000 | 0x200000 | 0x400000 | 0x20000 | 0x200);
            EXPECT_EQ(Def(kCode).m_headerFormat, 0x21);
            EXPECT_EQ(Def(kName).m_colorId, GetEnvironment()->GetColorItemList().at(1)->id);
            EXPECT_EQ(Def(kOrder).m_caption, "序");
            // 左对齐 in 字段 changes no header; 右对齐 sets every one.
            Radio(d, CDlgColumnFormat::IDC_HEADER_LEFT, CDlgColumnFormat::IDC_HEADER_RIGHT, CDlgColumnFormat::IDC_HEADER_LEFT);
            d.SendMessage(WM_COMMAND, IDOK, 0);
            EXPECT_EQ(Def(kCode).m_headerFormat, 0x21);
            Radio(d, CDlgColumnFormat::IDC_HEADER_LEFT, CDlgColumnFormat::IDC_HEADER_RIGHT, CDlgColumnFormat::IDC_HEADER_RIGHT);
            // A box the user clicked reaches every field.
            Click(d, CDlgColumnFormat::IDC_ABS_SORT);
            d.SendMessage(WM_COMMAND, IDOK, 0);
            for (int id : {kOrder, kCode, kName, kVolumeRatio, kVolume, kMine, kPrice}) {
                EXPECT_EQ(Def(id).m_headerFormat & 3, 2) << id;
                EXPECT_EQ(Def(id).m_columnMask & 0x800000, 0) << id;
                EXPECT_FALSE(PropertyLine(id).IsEmpty()) << id;
            }
            EXPECT_EQ(Def(kOrder).m_columnMask & 0x401000, 0x401000);  // same colour and best fit stay
            EXPECT_EQ(Def(kCode).m_columnMask, 0x10000 | 0x100);
            // Typed settings after the last save are not written by closing.
            d.SetDlgItemText(CDlgColumnFormat::IDC_WIDTH, "3");
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        },
        IDCANCEL);
    EXPECT_EQ(Def(kCode).m_width, 8);
}

TEST_F(DlgColumnFormatTest, AGridsColumnsAreListedAndLongColourNamesEndOnAWholeCharacter) {
    CLineAttr* item = GetEnvironment()->GetColorItemList().at(0);
    const CString name = item->name;
    item->name = "一二三四五六七八九十一二三四五六七";  // 34 bytes
    std::vector<CGridColumn*> columns = {new CGridColumn(kName), new CGridColumn(kPrice)};
    Scripted dialog(main);
    dialog.m_gridColumns = &columns;
    dialog.m_initialField = "现价";
    dialog.step = [&](Scripted& d) {
        EXPECT_EQ(ListTexts(d.Fields()), (Texts{"名称", "现价"}));
        EXPECT_EQ(d.Fields().GetCurSel(), 1);
        EXPECT_FALSE(d.GetDlgItem(CDlgColumnFormat::IDC_GROUPS)->IsWindowEnabled());
        auto* colours = static_cast<CLineStyleCombo*>(d.GetDlgItem(CDlgColumnFormat::IDC_COLOUR));
        EXPECT_EQ(colours->GetItem(0)->text, "自动");
        EXPECT_EQ(colours->GetItem(1)->text, "一二三四五六七八九十一二三四五");  // 30 bytes, not 31
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    dialog.DoModal();
    item->name = name;
    for (CGridColumn* column : columns) delete column;
}

}  // namespace
