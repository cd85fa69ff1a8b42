/*
 * Builds the dialog's template in code and hands it to a static registrar, while the constructor
 * passes the same template id to the base dialog. Template and class share the control ids of the
 * class's enum, so a changed id reaches both.
 */
#include "controls/PeriodSortDlg.h"

#include "platform/ui/Resources.h"

namespace {

constexpr auto* Item = &DialogItem;

// Template 398: the date pickers on top, the sort kinds, the stock range, OK
// and Cancel at the bottom right.
ResourceRegistrar s_template([] {
    constexpr DWORD kShown = WS_VISIBLE;
    // Auto radio buttons clear the others of their group by themselves, which makes the group
    // borders set by WS_GROUP matter.
    constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    DialogTemplate t;
    t.id = CPeriodSortDlg::IDD;
    t.caption = "阶段排序";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    // Template sizes are dialog units that scale with the font, so another face or point size
    // resizes the whole dialog.
    t.rect = RECT{0, 0, 229, 153};
    // Order matters here: it sets the tab order and the radio group, which runs from IDC_SORT_KIND
    // up to the next WS_GROUP item, the formula text. The position in the group is the button's
    // index, so the invisible IDC_SORT_AMOUNT still takes 4 and IDC_SORT_USER is 5. Item
    // rectangles read as x, y, width, height: the first label starts at 7, is 33 wide, and its
    // picker follows at 40.
    t.items = {
        Item("Static", 0xFFFF, "起始日期", kShown | SS_LEFT, {7, 9, 33, 10}),
        Item(DATETIMEPICK_CLASS, CPeriodSortDlg::IDC_START_DATE, "", kShown | WS_TABSTOP | WS_GROUP, {40, 7, 71, 14}),
        Item("Static", 0xFFFF, "终止日期", kShown | SS_LEFT, {119, 9, 33, 10}),
        Item(DATETIMEPICK_CLASS, CPeriodSortDlg::IDC_END_DATE, "", kShown | WS_TABSTOP | WS_GROUP, {152, 7, 70, 14}),
        Item("Button", 0xFFFF, "排序类型", kShown | BS_GROUPBOX, {7, 27, 215, 52}),
        Item("Button", CPeriodSortDlg::IDC_SORT_KIND, "涨跌幅度", kRadio | WS_GROUP | WS_TABSTOP, {16, 40, 60, 10}),
        Item("Button", CPeriodSortDlg::IDC_SORT_SWING, "振荡幅度", kRadio, {84, 40, 60, 10}),
        Item("Button", CPeriodSortDlg::IDC_SORT_TURNOVER, "换手率", kRadio, {152, 40, 60, 10}),
        Item("Button", CPeriodSortDlg::IDC_SORT_VOLUME_RATIO, "量比幅度", kRadio, {16, 53, 60, 10}),
        Item("Button", CPeriodSortDlg::IDC_SORT_AMOUNT, "成交额", BS_AUTORADIOBUTTON, {152, 53, 60, 10}),
        Item("Button", CPeriodSortDlg::IDC_SORT_USER, "用户自定义", kRadio, {84, 53, 60, 10}),
        Item("Static", CPeriodSortDlg::IDC_FORMULA_TEXT, "", kShown | WS_GROUP | SS_LEFT, {16, 66, 200, 10}),
        Item("Button", 0xFFFF, "股票范围：", kShown | BS_GROUPBOX, {7, 83, 215, 31}),
        Item("Static", CPeriodSortDlg::IDC_RANGE_TEXT, "目前空，请选择", kShown | SS_LEFT, {16, 97, 148, 10}),
        Item("Button", CPeriodSortDlg::IDC_CHOOSE_RANGE, "选择范围", kShown | WS_TABSTOP | BS_PUSHBUTTON,
             {168, 94, 48, 14}),
        Item("Static", 0xFFFF, "请确保历史数据完整!", kShown | SS_LEFT, {7, 118, 120, 10}),
        Item("Button", CPeriodSortDlg::IDC_PRECISE_EXRIGHTS, "精确除权", kShown | WS_TABSTOP | BS_AUTOCHECKBOX,
             {7, 134, 60, 10}),
        Item("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {118, 132, 50, 14}),
        Item("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {172, 132, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

IMPLEMENT_DYNAMIC(CPeriodSortDlg, CNuvBaseDialog)

CPeriodSortDlg::CPeriodSortDlg(CWnd* pParent) : CNuvBaseDialog(IDD, pParent) {}

CPeriodSortDlg::~CPeriodSortDlg() = default;
