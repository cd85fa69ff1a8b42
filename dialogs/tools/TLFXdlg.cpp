/*
 * Builds the script of an arbitrage indicator from two instruments, has the formula plug-in
 * compile it and shows it on the arbitrage page. The picker buttons and dropped stock labels both
 * fill the item that m_pTarget and m_pTargetItem point to, which are always set as a pair. OnOK
 * drives the rest in order: read the controls, build and compile the formula, open the page, then
 * hand it the first instrument and the formula groups. A failed step shows a message and leaves
 * the dialog open.
 */
#include "dialogs/tools/TLFXdlg.h"

#include <vector>

#include "app/Environment.h"
#include "app/FavoriteStore.h"
#include "app/StockLabel.h"
#include "app/StockParam.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "chart/drawing/DlgSelectContract.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

BEGIN_MESSAGE_MAP(CTLFXdlg, CNuvBaseDialog)
    ON_BN_CLICKED(CTLFXdlg::IDC_CHOOSE1, OnChooseItem1)
    ON_BN_CLICKED(CTLFXdlg::IDC_CHOOSE2, OnChooseItem2)
END_MESSAGE_MAP()

namespace {

// The style of an arbitrage line (",%i" of 0x40010000).
constexpr const char* kLineStyle = ",1073807360";
// Used both to look up the formula that receives the compiled result and as the fallback group
// name for the page.
constexpr const char* kFormulaName = "TLFX";
constexpr WPARAM kShowCodeGroups = 0x1009;

ResourceRegistrar s_tLFXdlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kReadOnly = kShown | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    auto label = [](const char* text, int x, int y, int w) {
        return DialogItem("Static", 0xFFFF, text, kShown | SS_LEFT, {x, y + 2, w, 10});
    };
    DialogTemplate t;
    t.id = CTLFXdlg::IDD;
    t.caption = "套利分析";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 250, 200};
    // WS_GROUP on the first radio button starts each set that DDX_Radio numbers from 0, and on the
    // last group box it ends the second set. The order open, close, high, low must match kFields
    // in BuildArbitrageFormula.
    t.items = {
        label("品种1:", 10, 10, 30),
        DialogItem("Edit", CTLFXdlg::IDC_ITEM1, "", kReadOnly, {42, 10, 140, 12}),
        DialogItem("Button", CTLFXdlg::IDC_CHOOSE1, "选择品种", kButton, {188, 9, 52, 14}),
        label("品种2:", 10, 28, 30),
        DialogItem("Edit", CTLFXdlg::IDC_ITEM2, "", kReadOnly, {42, 28, 140, 12}),
        DialogItem("Button", CTLFXdlg::IDC_CHOOSE2, "选择品种", kButton, {188, 27, 52, 14}),
        DialogItem("Button", 0xFFFF, "数据项目:", kShown | BS_GROUPBOX, {6, 46, 238, 28}),
        DialogItem("Button", CTLFXdlg::IDC_OPEN, "开盘", kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                   {16, 58, 44, 10}),
        DialogItem("Button", CTLFXdlg::IDC_CLOSE, "收盘", kShown | BS_AUTORADIOBUTTON, {72, 58, 44, 10}),
        DialogItem("Button", CTLFXdlg::IDC_HIGH, "最高", kShown | BS_AUTORADIOBUTTON, {128, 58, 44, 10}),
        DialogItem("Button", CTLFXdlg::IDC_LOW, "最低", kShown | BS_AUTORADIOBUTTON, {184, 58, 44, 10}),
        DialogItem("Button", 0xFFFF, "分析方法", kShown | BS_GROUPBOX, {6, 78, 238, 28}),
        DialogItem("Button", CTLFXdlg::IDC_ARBITRAGE, "套利分析", kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                   {16, 90, 60, 10}),
        DialogItem("Button", CTLFXdlg::IDC_OVERLAY, "叠加显示", kShown | BS_AUTORADIOBUTTON, {100, 90, 60, 10}),
        DialogItem("Button", 0xFFFF, "套利分析设置", kShown | BS_GROUPBOX | WS_GROUP, {6, 110, 238, 30}),
        label("数据１:", 12, 122, 30),
        DialogItem("Edit", CTLFXdlg::IDC_DATA1, "", kEdit, {42, 122, 60, 12}),
        label("运算符:", 106, 122, 30),
        DialogItem("ComboBox", CTLFXdlg::IDC_OPERATOR, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                   {136, 122, 28, 80}),
        label("数据２:", 168, 122, 30),
        DialogItem("Edit", CTLFXdlg::IDC_DATA2, "", kEdit, {196, 122, 44, 12}),
        DialogItem("Static", 0xFFFF,
                   "注意：套利分析时，必须保证本地数据完整性（如果数据不完整，请到数据下载里下载）．",
                   kShown | SS_LEFT, {8, 146, 234, 20}),
        DialogItem("Button", IDOK, "确定", kButton | BS_DEFPUSHBUTTON, {60, 176, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kButton, {140, 176, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

CString ItemText(const StockInfo& stock) { return stock.GetCode() + " - " + stock.GetName(); }

// The name without blanks and points, as the formula names the item.
CString FormulaItemName(const StockInfo& stock) {
    // The stock's name is held here: a view of the returned temporary would
    // dangle inside the loop.
    const CString full = stock.GetName();
    // "A B.C" becomes "ABC". A name of only blanks and points becomes empty, which
    // BuildArbitrageFormula rejects with -2.
    CString name;
    for (char c : full.view())
        if (c != ' ' && c != '.') name += c;
    return name;
}

}  // namespace

CTLFXdlg::CTLFXdlg(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

// The first exchange, run by the base OnInitDialog, attaches the edits and the combo box, so they
// are usable only after that call. The radio buttons travel as zero-based indexes.
void CTLFXdlg::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ITEM1, m_item1Edit);
    DDX_Control(pDX, IDC_ITEM2, m_item2Edit);
    DDX_Control(pDX, IDC_OPERATOR, m_operatorCombo);
    DDX_Radio(pDX, IDC_OPEN, m_nDataField);
    DDX_Radio(pDX, IDC_ARBITRAGE, m_nMethod);
}

BOOL CTLFXdlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    for (const char* op : {"+", "-", "*", "/"}) m_operatorCombo.AddString(op);
    // The combo box is unsorted, so index 1 is "-": the default formula is the difference of the
    // two items.
    m_operatorCombo.SetCurSel(1);
    // Until a choose button is pressed, a dropped stock goes to the first item.
    m_pTarget = &m_item1Edit;
    m_pTargetItem = &m_pItem1;
    // The first item starts with the stock of the active chart, if there is one; the second stays
    // null until the user picks it.
    if (CPageHostFrame* frame = GetActivePageHost())
        if (CPageHostView* page = frame->GetActiveCutPage())
            if (const StockInfo* current = page->PageChartHost()->GetCurrentStock())
                SetItem(1, FindStockOrCurrent(&current->m_code, false));
    // These are the placeholders that BuildArbitrageFormula requires and replaces with the item
    // names.
    SetDlgItemText(IDC_DATA1, "d1");
    SetDlgItemText(IDC_DATA2, "d2");
    return TRUE;
}

// Any number other than 1 means the second item. A null stock clears the pointer but leaves the
// edit's text, and without a window only the pointer is set.
void CTLFXdlg::SetItem(int item, StockInfo* stock) {
    (item == 1 ? m_pItem1 : m_pItem2) = stock;
    CEdit& edit = item == 1 ? m_item1Edit : m_item2Edit;
    if (stock && edit.GetSafeHwnd()) edit.SetWindowText(ItemText(*stock));
}

// The target changes before the picker opens and stays changed if the user cancels, so later drops
// go to this item.
void CTLFXdlg::OnChooseItem1() {
    m_pTarget = &m_item1Edit;
    m_pTargetItem = &m_pItem1;
    OnSelectItem();
}

void CTLFXdlg::OnChooseItem2() {
    m_pTarget = &m_item2Edit;
    m_pTargetItem = &m_pItem2;
    OnSelectItem();
}

// The picker writes its choice into result through m_pResult, so result must live until DoModal
// returns. Null also comes back when no page host is active.
StockInfo* CTLFXdlg::PickContract() {
    CStockParam result;
    result.Zero();
    CDlgSelectContract picker(this);
    picker.m_wMode = CDlgSelectContract::kOneCode;
    picker.m_wMarket = 0x4000;
    picker.m_pResult = &result;
    if (picker.DoModal() != IDOK || !GetActivePageHost()) return nullptr;
    return FindStockOrCurrent(&result.m_code, false);
}

void CTLFXdlg::OnSelectItem() {
    StockInfo* stock = PickContract();
    // A cancelled picker keeps the item chosen earlier.
    if (!stock || !m_pTarget || !m_pTargetItem) return;
    *m_pTargetItem = stock;
    m_pTarget->SetWindowText(ItemText(*stock));
}

// The message carries a pointer to the dragged label; its code is looked up and the stock goes to
// the current target item.
LRESULT CTLFXdlg::OnDragData(LPARAM lParam) {
    const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
    if (!m_pTarget || !m_pTargetItem || !label || !GetActivePageHost()) return 0;
    *m_pTargetItem = FindStockOrCurrent(&label->m_code, false);
    if (*m_pTargetItem) m_pTarget->SetWindowText(ItemText(**m_pTargetItem));
    return 0;
}

// Writes one line per item and a result line. For items AB (code C1) and CD (code C2), the close
// field and "-", the lines name AB as "C1$close" and CD as "C2$close", and the result is AB-CD. A
// return from -1 to -5 leaves the previous formula text in place.
int CTLFXdlg::BuildArbitrageFormula(CExpValue* value) {
    if (!value) return -1;
    const CString name1 = m_pItem1 ? FormulaItemName(*m_pItem1) : CString();
    const CString name2 = m_pItem2 ? FormulaItemName(*m_pItem2) : CString();
    // A missing item yields an empty name, so this test also protects the item pointers used
    // below.
    if (name1.IsEmpty() || name2.IsEmpty()) return -2;
    // The style goes to the two item lines for method 0, and to the result line instead for method
    // 1.
    const char* suffix = m_nMethod == 0 ? kLineStyle : "";
    static constexpr const char* kFields[] = {"open", "close", "HIGH", "low"};
    // An index outside the four fields, such as -1 when no radio button is set, falls back to the
    // close.
    const char* field = m_nDataField >= 0 && m_nDataField <= 3 ? kFields[m_nDataField] : "close";
    const CString line1 = CString::Formatted("%s:\"%s$%s\"%s;\r\n", name1.GetString(), m_pItem1->GetCode().GetString(),
                                             field, suffix);
    const CString line2 = CString::Formatted("%s:\"%s$%s\"%s;\r\n", name2.GetString(), m_pItem2->GetCode().GetString(),
                                             field, suffix);
    const int selected = m_operatorCombo.GetCurSel();
    if (selected < 0) return -3;
    CString op;
    m_operatorCombo.GetLBText(selected, op);
    CString t1, t2;
    GetDlgItemText(IDC_DATA1, t1);
    GetDlgItemText(IDC_DATA2, t2);
    if (t1.Find("d1") < 0) {
        MessageBox("请使用默认的变量名\" d1 \"！", nullptr, MB_OK);
        return -4;
    }
    if (t2.Find("d2") < 0) {
        MessageBox("请使用默认的变量名\" d2 \"！", nullptr, MB_OK);
        return -5;
    }
    // Every occurrence is replaced, so with item name AB the operand "d1*2+d1" becomes "AB*2+AB".
    t1.Replace("d1", name1);
    t2.Replace("d2", name2);
    const CString result = m_nMethod == 1 ? CString::Formatted("计算结果:%s%s%s%s;\r\n", t1.GetString(), op.GetString(),
                                                                 t2.GetString(), kLineStyle)
                                          : CString::Formatted("计算结果:%s%s%s;\r\n", t1.GetString(), op.GetString(),
                                                                 t2.GetString());
    // Stored before the plug-in test, so FormulaText has the new text even when -6 is returned.
    m_strFormulaText = line1 + line2 + result;
    if (!g_pCompDll) return -6;
    // The text goes to the plug-in as a handle of this process's table.
    const uint32_t text = handles::Register(&m_strFormulaText);
    const int compiled = g_pCompDll->OnMessage(g_uMsgCompileDragData, static_cast<int>(text), value);
    // The handle is valid only during the call above, so the plug-in has to read the text before
    // it returns.
    handles::Release(text);
    return compiled;
}

void CTLFXdlg::OnOK() {
    // Brings the radio choices into m_nDataField and m_nMethod, which the formula is built from.
    UpdateData(TRUE);
    if (!m_pItem1 || !m_pItem2) {
        MessageBox("必须选择代码！", nullptr, MB_OK);
        return;
    }
    CEnvironment* environment = GetEnvironment();
    CExpValue* formula = environment ? environment->FindFormulaValue(kFormulaName, 1) : nullptr;
    if (!formula) {
        MessageBox("套利分析公式没有定义！", nullptr, MB_OK);
        return;
    }
    const int built = BuildArbitrageFormula(formula);
    // Zero counts as a failure too. Compiling comes before the page opens, so a bad formula opens
    // no page.
    if (built <= 0) {
        MessageBox(CString::Formatted("解析套利分析公式错误 [%i]", built), nullptr, MB_OK);
        return;
    }
    // The cast gives null both when no page opened and when the page has another frame type.
    auto* frame = dynamic_cast<CPageHostFrame*>(OpenOrActivatePage(kArbitragePage, nullptr, 1, 0, 0));
    if (!frame || !::IsWindow(frame->GetSafeHwnd())) {
        MessageBox("套利分析页面不存在！", nullptr, MB_OK);
        return;
    }
    CPageHostView* view = frame->GetActiveCutPage();
    if (!view) {
        MessageBox("打开套利分析页面错误！", nullptr, MB_OK);
        return;
    }
    std::vector<NamedStringList> groups;
    ReadFavoriteGroups("套利分析", groups);
    // Without stored groups the page gets a single one, named after the formula.
    if (groups.empty()) groups.push_back(NamedStringList{CString(kFormulaName), {}});
    view->ShowStockRecord(m_pItem1, 0);
    // SendMessage returns only after the page has handled the message, so passing the address of
    // the local groups works; a posted message would find it gone.
    view->PageWindow()->SendMessage(g_uMsgCompileDragData, kShowCodeGroups, reinterpret_cast<LPARAM>(&groups));
    // The data request comes last, after the page has been given its stock and formula groups.
    frame->RequestPageData();
    CNuvBaseDialog::OnOK();
}

LRESULT CTLFXdlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The same message number serves three receivers: here lParam is a dragged label, the plug-in
    // gets a text handle, and the page gets the group list.
    if (message == g_uMsgCompileDragData) return OnDragData(lParam);
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}
