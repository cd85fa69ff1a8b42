/*
 * Runs a modal dialog that fills a tree with entries from the information server and shows the
 * selected entry's description beside it; mode 2 can also send a reservation, mode 3 feedback.
 * Opening the window lays it out for the mode and sends the list request, without waiting for the
 * reply. Answers arrive later as window messages, are parsed by the request object that belongs to
 * their function number, and then fill the tree or queue a message. The tree items and the
 * description map share the entry's number as key. The mode and the preselection must be set
 * before the window is made.
 */
#include "info/service/DlgTwZiXunInfo.h"

#include <cstdio>
#include <vector>

#include "app/InfoServiceTable.h"
#include "app/MainProfile.h"
#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "comm/RequestSending.h"
#include "info/service/InfoServiceAnswer.h"
#include "info/service/InfoServiceSend.h"
#include "info/service/InputValidators.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr COLORREF kPanel = RGB(247, 247, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kUserServiceDepart = 10000;

// The prefix starts the mode's key names in the help section of the main profile, the caption goes
// on the window, and the title stands above the description.
struct ModeTexts {
    const char* prefix;
    const char* caption;
    const char* title;
};
constexpr ModeTexts kModes[] = {
    {"LMSM", "资讯栏目说明", "栏目介绍"},
    {"YYKH", "预约功能申请", "预约说明"},
    {"YJFK", "栏目意见反馈", "请在下面输入您宝贵的意见"},
};

// Mode 1 is row 0, so mode 2 gives row 1. A mode outside 1 to 3, such as 0 or 7, falls back to row
// 0, matching the read-only branch of LayoutMode.
const ModeTexts& TextsOf(int mode) { return kModes[mode >= 1 && mode <= 3 ? mode - 1 : 0]; }

ResourceRegistrar s_dlgTwZiXunInfoTemplate([] {
    using D = CDlgTwZiXunInfo;
    DialogTemplate t;
    t.id = D::IDD;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.caption = "资讯信息";
    t.faceName = "MS Shell Dlg";
    t.pointSize = 8;
    t.rect = RECT{0, 0, 338, 239};
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    constexpr DWORD kBox = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    // ES_WANTRETURN lets Enter start a new line in the description box instead of pressing the
    // default button.
    constexpr DWORD kText = kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    // Each place is left, top, width and height in dialog units, not a right and bottom edge: the
    // help box {5, 144, 123, 91} ends at 144 + 91 = 235, inside the dialog's height of 239.
    auto add = [&](const char* kind, UINT id, const char* text, DWORD style, RECT place) {
        t.items.push_back(DialogItem(kind, id, text, style, place));
    };
    add("SysTreeView32", D::IDC_TREE, "",
        kShown | WS_TABSTOP | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
        {6, 7, 122, 134});
    add("Static", D::IDC_TITLE, "", kShown | SS_LEFT, {132, 10, 201, 10});
    add("Edit", D::IDC_DESCRIPTION, "", kText, {132, 23, 201, 117});
    add("Button", D::IDC_GROUP, "", kShown | BS_GROUPBOX, {132, 143, 201, 73});
    add("Static", D::IDC_NAME_LABEL, "姓名", kShown | SS_LEFT, {136, 156, 61, 10});
    add("Edit", D::IDC_NAME, "", kBox, {198, 154, 125, 12});
    add("Static", D::IDC_PHONE_LABEL, "电话号码", kShown | SS_LEFT, {136, 170, 61, 10});
    add("Edit", D::IDC_PHONE, "", kBox, {198, 168, 125, 12});
    add("Static", D::IDC_MAIL_LABEL, "邮箱地址(EMail)", kShown | SS_LEFT, {136, 184, 61, 10});
    add("Edit", D::IDC_MAIL, "", kBox, {198, 182, 125, 12});
    add("Edit", D::IDC_HELP, "", kShown | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
        {5, 144, 123, 91});
    add("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {274, 198, 50, 14});
    add("Button", D::IDC_REFRESH, "刷新", kShown | WS_TABSTOP | BS_PUSHBUTTON, {145, 221, 50, 14});
    add("Button", IDCANCEL, "关闭", kShown | WS_TABSTOP | BS_PUSHBUTTON, {274, 221, 50, 14});
    RegisterDialogTemplate(std::move(t));
});

// The dialog that was initialised last; Current hands it out only while its window exists.
CDlgTwZiXunInfo* g_current = nullptr;

// Converts the child's screen rectangle to the parent's client coordinates, the ones MoveWindow
// expects for a child window.
CRect ChildRect(CWnd* parent, CWnd* child) {
    CRect r;
    if (!child) return r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

// "\r\n" written as four characters becomes a line break.
CString HelpText(const char* value) {
    // A profile value sits on a single line, so its breaks are spelled out; the edit control needs
    // the real CR LF pair.
    CString text(value);
    text.Replace("\\r\\n", "\r\n");
    return text;
}

// Works on its own copy, so the caller's string stays as it was and calls can be nested.
CString Replaced(CString text, const char* what, const char* with) {
    text.Replace(what, with);
    return text;
}

// Returns the control's text as it stands, blanks at the ends included; a null pointer gives an
// empty string.
CString Trimmed(CWnd* box) {
    CString text;
    if (box) box->GetWindowText(text);
    return text;
}

}  // namespace

// The map stays empty because the messages are handled in the overrides of OnCommand, OnNotify and
// WindowProc.
BEGIN_MESSAGE_MAP(CDlgTwZiXunInfo, CNuvBaseDialog)
END_MESSAGE_MAP()

CDlgTwZiXunInfo::CDlgTwZiXunInfo(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

CDlgTwZiXunInfo::~CDlgTwZiXunInfo() {
    if (m_hWnd) UnregisterOpenDialog(m_hWnd);
    // A later dialog may have taken the slot over, so it is cleared only while it still points
    // here.
    if (g_current == this) g_current = nullptr;
}

CDlgTwZiXunInfo* CDlgTwZiXunInfo::Current() { return g_current && ::IsWindow(g_current->m_hWnd) ? g_current : nullptr; }

// The controls must be subclassed first, since LayoutMode and Refresh work through the members.
// Refresh comes last because its status text and request need the finished layout.
BOOL CDlgTwZiXunInfo::OnInitDialog() {
    m_tree.SubclassDlgItem(IDC_TREE, this);
    m_title.SubclassDlgItem(IDC_TITLE, this);
    m_description.SubclassDlgItem(IDC_DESCRIPTION, this);
    m_phone.SubclassDlgItem(IDC_PHONE, this);
    m_name.SubclassDlgItem(IDC_NAME, this);
    m_mail.SubclassDlgItem(IDC_MAIL, this);
    m_help.SubclassDlgItem(IDC_HELP, this);
    CNuvBaseDialog::OnInitDialog();
    RegisterOpenDialog(m_hWnd);
    g_current = this;
    LayoutMode();
    CenterWindow();
    Refresh();
    return TRUE;
}

// Adapts the one template to the mode. Positions are read from the live controls, in pixels, so
// the moves follow the size the template got from the dialog font.
void CDlgTwZiXunInfo::LayoutMode() {
    m_description.LimitText(1024);
    m_phone.LimitText(100);
    m_mail.LimitText(100);
    CWnd* group = GetDlgItem(IDC_GROUP);
    CWnd* ok = GetDlgItem(IDOK);
    if (m_nMode == 2) {
        m_name.SetWindowText(GetInfoServiceTable().GetAccount().userName.c_str());
        m_name.SetReadOnly(TRUE);
        if (group) {
            group->SetWindowText("请留下您的联系方式");
            CRect box = ChildRect(this, group);
            // The group's frame starts 15 pixels above the name box and the description ends 20
            // above it, which leaves a gap of 5 between the two.
            box.top = ChildRect(this, &m_name).top - 15;
            group->MoveWindow(&box);
        }
        CRect text = ChildRect(this, &m_description);
        text.bottom = ChildRect(this, &m_name).top - 20;
        m_description.MoveWindow(&text);
        m_description.SetReadOnly(FALSE);
        if (ok) ok->SetWindowText("我要预约");
    } else if (m_nMode == 3) {
        // Feedback reuses the boxes under new labels: the name box takes the landline number and
        // the phone box the mobile number. SubmitFeedback reads them in that sense.
        SetDlgItemText(IDC_PHONE_LABEL, "手机号码");
        SetDlgItemText(IDC_NAME_LABEL, "固定电话");
        m_name.SetReadOnly(FALSE);
        if (group) group->SetWindowText("请留下您的联系方式");
        m_description.SetReadOnly(FALSE);
        if (ok) ok->SetWindowText("反馈意见");
    } else {
        // The remaining modes only display, so the contact fields go away and the description
        // grows down to the bottom edge of the hidden group.
        for (UINT id : {IDC_PHONE_LABEL, IDC_NAME_LABEL, IDC_MAIL_LABEL, IDC_PHONE, IDC_NAME, IDC_MAIL})
            if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
        CRect text = ChildRect(this, &m_description);
        if (group) {
            text.bottom = ChildRect(this, group).bottom;
            group->ShowWindow(SW_HIDE);
        }
        m_description.MoveWindow(&text);
        m_description.SetReadOnly(TRUE);
        if (ok) {
            ok->SetWindowText("确定");
            ok->ShowWindow(SW_HIDE);
        }
    }
    const ModeTexts& texts = TextsOf(m_nMode);
    ReadHelp(texts.prefix);
    m_tree.ModifyStyle(TVS_CHECKBOXES, 0);
    m_title.SetWindowText(texts.title);
    SetWindowText(texts.caption);
}

// Reads three keys made from the prefix, for example LMSM_OPEN, LMSM_INFO and LMSM_COLOR. A
// missing or zero _OPEN hides the help box and stretches the tree over its place.
void CDlgTwZiXunInfo::ReadHelp(const char* prefix) {
    const CString profile = GetMainProfilePath();
    const CString key(prefix);
    const int open = GetPrivateProfileInt("TW_ZXINFO_HELP", (key + "_OPEN").GetString(), 0, profile.GetString());
    // A help text longer than 4095 bytes is cut to fit the buffer.
    char info[4096] = {}, color[64] = {};
    GetPrivateProfileString("TW_ZXINFO_HELP", (key + "_INFO").GetString(), "", info, sizeof info, profile.GetString());
    GetPrivateProfileString("TW_ZXINFO_HELP", (key + "_COLOR").GetString(), "", color, sizeof color,
                            profile.GetString());
    // The digits are taken directly as a COLORREF, whose lowest byte is red: "0XFF0000" gives
    // blue, "0X0000FF" red. The X must be a capital, since the literal part of the format is
    // matched by case.
    unsigned value = 0;
    // A missing or unreadable colour leaves the text black.
    const COLORREF textColor = std::sscanf(color, "0X%6X", &value) == 1 ? static_cast<COLORREF>(value) : RGB(0, 0, 0);
    m_help.SetReadOnly(TRUE);
    m_help.SetBkColor(kPanel);
    m_help.SetTextColor(textColor);
    m_help.SetWindowText(HelpText(info).GetString());
    if (open == 0) {
        CRect tree = ChildRect(this, &m_tree);
        tree.bottom = ChildRect(this, &m_help).bottom;
        m_help.ShowWindow(SW_HIDE);
        m_tree.MoveWindow(&tree);
    }
}

// Sends the mode's list request and uses the description box as the status line. That text stays
// until a selection in the filled tree replaces it, so it also remains when the answer brings no
// rows.
void CDlgTwZiXunInfo::Refresh() {
    m_tree.SetBkColor(kPanel);
    m_description.SetBkColor(kPanel);
    if (!IsClassOpen(kServerClassQuotes)) {
        m_tree.SetTextColor(kRed);
        m_description.SetTextColor(kRed);
        m_description.SetWindowText("无法连接到服务器...");
        return;
    }
    m_tree.SetTextColor(kBlue);
    m_description.SetTextColor(kBlue);
    m_description.SetWindowText("正在更新数据...");
    if (m_nMode == 2) SendText(m_reservations.BuildText(0), m_reservations.GetFunctionNo());
    else SendText(m_columns.BuildText(kUserServiceDepart, GetLoginUser().GetString(), 0), m_columns.GetFunctionNo());
}

// Gives this window's handle along with the request; OnCommData passes the same handle to
// CheckInfoAnswer when it judges an answer.
void CDlgTwZiXunInfo::SendText(const std::string& text, int16_t function) {
    SendInfoServiceText(text.c_str(), function, HandleFromHwnd(m_hWnd));
}

BOOL CDlgTwZiXunInfo::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_REFRESH && code == BN_CLICKED) {
        Refresh();
        return TRUE;
    }
    // In feedback mode the box first shows the entry's description; the first focus empties it for
    // the user's own words. The flag keeps a later focus from wiping what was typed, until
    // ShowDescription resets it.
    if (id == IDC_DESCRIPTION && code == EN_SETFOCUS && m_nMode == 3 && !m_feedbackCleared) {
        m_description.SetWindowText("");
        m_feedbackCleared = true;
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

BOOL CDlgTwZiXunInfo::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The tree sends this for selections made by code as well, so SelectItem in SelectPreselected
    // is enough to show the description.
    if (header && header->idFrom == IDC_TREE && header->code == TVN_SELCHANGED) {
        ShowDescription();
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CDlgTwZiXunInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData) return OnCommData(reinterpret_cast<const CommNotify*>(lParam));
    if (message == kShowMessage) {
        if (wParam == 1) ShowNextMessage();
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

// Finds the member that takes the answer by its function number and sets the text put before an
// error. An unknown number gives null and leaves the prefix untouched, so the caller must
// initialise it.
CInfoRequest* CDlgTwZiXunInfo::RequestFor(int16_t function, const char** prefix) {
    switch (function) {
    case 20054: *prefix = "获取栏目..."; return &m_columns;
    case 20105: *prefix = "获取预约表..."; return &m_reservations;
    case 20100: *prefix = "我的预约..."; return &m_reservation;
    case 20098: *prefix = "反馈意见..."; return &m_advice;
    default: return nullptr;
    }
}

LRESULT CDlgTwZiXunInfo::OnCommData(const CommNotify* record) {
    const InfoAnswer answer = CheckInfoAnswer(record, HandleFromHwnd(m_hWnd));
    if (answer.verdict == InfoAnswer::Drop) return 0;
    // The length warning does not end the handling; the verdict alone decides whether the answer
    // is still parsed.
    if (answer.lengthWarning) QueueMessage("Worning!!!!");
    if (answer.verdict == InfoAnswer::Message) QueueMessage(answer.message.c_str());
    if (answer.verdict != InfoAnswer::Parse) return 0;
    const char* prefix = "";
    CInfoRequest* request = RequestFor(answer.function, &prefix);
    if (!request) return 0;
    if (!request->ParseAnswer(answer.head, answer.length)) {
        // The prefix naming the step is added only when parsing failed without an error code; with
        // a code, the request's error text stands alone.
        QueueMessage(CString(request->GetErrorCode() == 0 ? prefix : "") + request->GetErrorText().c_str());
        return 0;
    }
    // An answer can parse well and still carry an error code; its text is shown and the tree keeps
    // its present content.
    if (request->GetErrorCode() != 0) {
        QueueMessage(request->GetErrorText().c_str());
        return 0;
    }
    HandleParsed(*request, prefix);
    return 0;
}

// The request is recognised by its address, so it must be one of this dialog's members and not a
// copy.
void CDlgTwZiXunInfo::HandleParsed(CInfoRequest& request, const char*) {
    if (&request == &m_columns) FillColumnTree();
    else if (&request == &m_reservations) FillReservationList();
    else if (&request == &m_reservation) QueueMessage("预约成功,我们的工作人员将尽快与您联系");
    else if (&request == &m_advice) {
        m_description.SetWindowText("");
        QueueMessage("谢谢您的宝贵意见和建议");
    }
}

void CDlgTwZiXunInfo::FillColumnTree() {
    using R = CUserServiceRequest;
    m_descriptions.clear();
    m_tree.DeleteAllItems();
    std::vector<int> roots;
    // With no columns, rows or top-level entries the tree stays empty and the refresh button stays
    // visible for another try.
    if (m_columns.ColumnCount() <= 0 || m_columns.RowCount() <= 0 || m_columns.RowsAtLevel(1, roots) <= 0) return;
    // Depth first in answer order; an explicit stack, since a server's site
    // codes may nest as deep as it has rows.
    struct Pending {
        // A row waits here with the handle of its parent, which is already in the tree when the
        // row is pushed.
        int row;
        HTREEITEM parent;
    };
    std::vector<Pending> stack;
    // Pushing in reverse makes the stack give the rows back in order: roots A, B, C go in as C, B,
    // A, so A comes out first, and its children, pushed on top, are done before B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, TVI_ROOT});
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        // In feedback mode a row whose Title field does not read as 1 is passed over before its
        // children are pushed, so everything below it is left out too.
        if (m_nMode == 3 && std::atoi(m_columns.Value(next.row, R::Title).c_str()) != 1) continue;
        const HTREEITEM item = m_tree.InsertItem(m_columns.Value(next.row, R::ServiceName).c_str(), next.parent);
        const int32_t number = std::atoi(m_columns.Value(next.row, R::ServiceNo).c_str());
        // Going through uint32_t avoids sign extension in a 64-bit item value: -1 is stored as
        // 0xFFFFFFFF, and the cast back to int32_t on reading gives -1 again.
        m_tree.SetItemData(item, static_cast<DWORD_PTR>(static_cast<uint32_t>(number)));
        // If two rows carry the same number, the later description replaces the earlier one and
        // both items show it.
        m_descriptions[number] = m_columns.Value(next.row, R::ServiceContent).c_str();
        std::vector<int> children;
        m_columns.ChildRows(m_columns.Value(next.row, R::ServiceSite), children);
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, item});
    }
    SelectPreselected();
    if (CWnd* refresh = GetDlgItem(IDC_REFRESH)) refresh->ShowWindow(SW_HIDE);
}

// Builds a flat list, but stores number and description the same way as FillColumnTree, so
// selection, description and submitting work alike for both.
void CDlgTwZiXunInfo::FillReservationList() {
    using R = CReservationListRequest;
    m_descriptions.clear();
    m_tree.DeleteAllItems();
    const int rows = m_reservations.RowCount();
    if (rows <= 0) return;
    for (int row = 0; row < rows; ++row) {
        const HTREEITEM item = m_tree.InsertItem(m_reservations.Value(row, R::ReservationName).c_str());
        const int32_t number = std::atoi(m_reservations.Value(row, R::ReservationNo).c_str());
        m_tree.SetItemData(item, static_cast<DWORD_PTR>(static_cast<uint32_t>(number)));
        m_descriptions[number] = m_reservations.Value(row, R::Comments).c_str();
    }
    SelectPreselected();
    if (CWnd* refresh = GetDlgItem(IDC_REFRESH)) refresh->ShowWindow(SW_HIDE);
}

// Selects the entry the opener asked for. A number of 0 or more takes precedence over the text;
// with neither, the first root is selected. If nothing matches, no selection is made here.
void CDlgTwZiXunInfo::SelectPreselected() {
    HTREEITEM first = m_tree.GetRootItem();
    if (!first) return;
    if (m_nPreselected < 0 && m_strPreselected.IsEmpty()) {
        m_tree.SelectItem(first);
        m_tree.SetFocus();
        return;
    }
    std::vector<HTREEITEM> stack;
    // Inserting at the front reverses the roots, so the one at the back, taken first, is the first
    // root; the search then runs from top to bottom as the tree is shown.
    for (HTREEITEM root = first; root; root = m_tree.GetNextSiblingItem(root)) stack.insert(stack.begin(), root);
    while (!stack.empty()) {
        const HTREEITEM item = stack.back();
        stack.pop_back();
        const bool match = m_nPreselected >= 0
                               ? static_cast<int32_t>(m_tree.GetItemData(item)) == m_nPreselected
                               : m_tree.GetItemText(item) == m_strPreselected;
        if (match) {
            m_tree.SetFocus();
            m_tree.SelectItem(item);
            return;
        }
        std::vector<HTREEITEM> children;
        for (HTREEITEM c = m_tree.GetChildItem(item); c; c = m_tree.GetNextSiblingItem(c)) children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

// An entry that is not in the map or has an empty description shows "没有说明" instead.
void CDlgTwZiXunInfo::ShowDescription() {
    const HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) return;
    const auto found = m_descriptions.find(static_cast<int32_t>(m_tree.GetItemData(item)));
    const CString description =
        found == m_descriptions.end() || found->second.IsEmpty() ? CString("没有说明") : found->second;
    CString text;
    text.Format("名称: %s \r\n说明: %s", m_tree.GetItemText(item).GetString(), description.GetString());
    m_description.SetWindowText(text.GetString());
    // The box holds a description again, so in feedback mode the next focus has to empty it once
    // more.
    m_feedbackCleared = false;
}

// The base handler is not called, so the dialog stays open after a submission and the user can
// read the reply or send another.
void CDlgTwZiXunInfo::OnOK() { Submit(); }

void CDlgTwZiXunInfo::Submit() {
    // IDOK can arrive in a display mode although its button is hidden, for example through Enter;
    // it is ignored here.
    if (m_nMode != 2 && m_nMode != 3) return;
    const HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) return;
    if (m_nMode == 2) SubmitReservation(m_tree.GetItemData(item));
    else SubmitFeedback(m_tree.GetItemData(item));
}

// True means the request was handed to SendText, not that the server accepted it; the confirmation
// comes later through HandleParsed. A failed check queues its message, sets the focus to the box
// concerned and sends nothing.
bool CDlgTwZiXunInfo::SubmitReservation(DWORD_PTR item) {
    const CString phone = Trimmed(&m_phone);
    if (!IsValidPhone(phone.GetString(), 7, TRUE)) {
        QueueMessage("请填写必要的联系电话,以便我们的工作人员及时与你联系");
        m_phone.SetFocus();
        return false;
    }
    CString mail = Trimmed(&m_mail);
    if (!IsValidEmail(mail.GetString(), 0)) {
        QueueMessage("请填写正确的邮箱地址,以便我们的工作人员及时与你联系");
        m_mail.SetFocus();
        return false;
    }
    // Semicolons and commas become blanks, so "a;b,c" is sent as "a b c".
    mail = Replaced(Replaced(mail, ";", " "), ",", " ");
    SendText(m_reservation.BuildText(GetInfoServiceTable().GetAccount().departNo, GetLoginUser().GetString(),
                                     static_cast<int>(item), phone.GetString(), mail.GetString(), "", 1),
             m_reservation.GetFunctionNo());
    return true;
}

// Checks landline, mobile, mail and feedback in this order and stops at the first failure, so the
// user gets one message at a time.
bool CDlgTwZiXunInfo::SubmitFeedback(DWORD_PTR item) {
    const CString fixed = Trimmed(&m_name);
    if (!IsValidPhone(fixed.GetString(), 7, TRUE)) {
        QueueMessage("请填写正确的固定电话号码,以便我们的工作人员及时与你联系");
        m_name.SetFocus();
        return false;
    }
    const CString mobile = Trimmed(&m_phone);
    if (!IsValidPhone(mobile.GetString(), 11, FALSE)) {
        QueueMessage("请填写正确的手机号码,以便我们的工作人员及时与你联系");
        m_phone.SetFocus();
        return false;
    }
    CString mail = Trimmed(&m_mail);
    if (!IsValidEmail(mail.GetString(), 0)) {
        QueueMessage("请填写正确的邮箱地址,以便我们的工作人员及时与你联系");
        m_mail.SetFocus();
        return false;
    }
    CString feedback = Trimmed(&m_description);
    if (feedback.IsEmpty()) {
        QueueMessage("请您留下宝贵的意见和建议.");
        m_description.SetFocus();
        return false;
    }
    // Both numbers travel in one field, joined by a full-width comma, which differs from the ASCII
    // comma taken out of the feedback and mail below.
    const CString telephone = fixed + "，" + mobile;
    feedback = Replaced(Replaced(feedback, ";", " "), ",", " ");
    // Here the separators are dropped without a blank, unlike in SubmitReservation: "a;b" becomes
    // "ab".
    mail = Replaced(Replaced(mail, ";", ""), ",", "");
    SendText(m_advice.BuildText(GetInfoServiceTable().GetAccount().departNo, GetLoginUser().GetString(),
                                static_cast<int>(item), feedback.GetString(), telephone.GetString(),
                                mail.GetString(), 1),
             m_advice.GetFunctionNo());
    return true;
}

// Every message waits its turn: a later one never replaces one not yet shown.
void CDlgTwZiXunInfo::QueueMessage(const CString& text) {
    m_messages.push_back(text);
    // One post goes with each queued text. Posting lets the calling handler finish, including its
    // change of focus, before the modal box opens.
    PostMessage(kShowMessage, 1, 0);
}

void CDlgTwZiXunInfo::ShowNextMessage() {
    if (m_messages.empty()) return;
    const CString text = m_messages.front();
    // The text leaves the queue before the box is shown: MessageBox runs its own message loop, and
    // another kShowMessage arriving meanwhile would otherwise show the same text again.
    m_messages.pop_front();
    CString caption;
    GetWindowText(caption);
    ::MessageBox(m_hWnd, text.GetString(), caption.GetString(), MB_ICONINFORMATION);
}

// Returns once the dialog is closed. OnInitDialog runs inside DoModal and reads both values, so
// they are set before it; a negative preselected number asks for no particular entry.
void RunFirmInfoDialog(CWnd* parent, int mode, int preselected) {
    CDlgTwZiXunInfo dialog(parent);
    dialog.m_nMode = mode;
    dialog.m_nPreselected = preselected;
    dialog.DoModal();
}
