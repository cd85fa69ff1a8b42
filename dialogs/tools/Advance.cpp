/*
 * Sends the user's feedback from a small dialog to the server. OnSubmit joins the version text,
 * the checked kind, the local time and the typed text into one string; SendText has MakePacket put
 * a request header in front and passes the bytes on. m_strVersionText has to be set before the
 * dialog runs, as OpenFeedbackDialog does. The typed text is cleared only after a successful send,
 * and submitting leaves the dialog open.
 */
#include "dialogs/tools/Advance.h"

#include <cstring>

#include "app/ModuleVersions.h"
#include "app/RequestHeader.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kQuoteServerClass = 1;

const ResourceRegistrar s_advanceTemplate([] {
    using D = CAdvance;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "用户反馈";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 300, 252};
    const DWORD shown = WS_VISIBLE;
    const DWORD radio = shown | WS_TABSTOP | BS_AUTORADIOBUTTON;
    t.items = {
        DialogItem("Button", 0xFFFF, "说明(&R):", shown | BS_GROUPBOX, {7, 4, 286, 56}),
        DialogItem("Static", 0xFFFF, "首先,非常感谢您使用行情分析系统。希望他能成为您的好助手。", shown | SS_LEFT,
                   {14, 16, 272, 10}),
        DialogItem("Static", 0xFFFF,
                   "          如果您对本软件有任何建设和意见,我们都真诚的希望得到您的反馈信息,以便我们开发更加优秀的产品。谢谢！",
                   shown | SS_LEFT, {14, 30, 272, 26}),
        DialogItem("Button", 0xFFFF, "反馈类型(&T):", shown | BS_GROUPBOX, {7, 64, 286, 40}),
        DialogItem("Button", D::IDC_SUGGESTION, "我要建议", radio | WS_GROUP, {14, 76, 60, 10}),
        DialogItem("Button", D::IDC_OPINION, "我的意见", radio, {84, 76, 60, 10}),
        DialogItem("Button", D::IDC_BUG, "报告BUG", radio, {154, 76, 60, 10}),
        DialogItem("Button", D::IDC_NO_CONNECTION, "报告不能连接服务器", radio, {14, 89, 110, 10}),
        DialogItem("Button", 0xFFFF, "反馈内容(&C):", shown | BS_GROUPBOX, {7, 108, 286, 116}),
        DialogItem("Edit", D::IDC_TEXT, "",
                   shown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                   {14, 120, 272, 98}),
        DialogItem("Button", D::IDC_CLEAR, "重新输入", shown | WS_TABSTOP | BS_PUSHBUTTON, {125, 231, 50, 14}),
        DialogItem("Button", IDOK, "提交(&S)", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {184, 231, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消(&C)", shown | WS_TABSTOP | BS_PUSHBUTTON, {243, 231, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

struct Kind {
    UINT id;
    const char* text;
};
constexpr Kind kKinds[] = {
    {CAdvance::IDC_SUGGESTION, "我要建议\r\n"},
    {CAdvance::IDC_OPINION, "我的意见\r\n"},
    {CAdvance::IDC_BUG, "报告BUG\r\n"},
    {CAdvance::IDC_NO_CONNECTION, "报告不能连接服务器\r\n"},
};

// Local time with padded fields, for example "2001/02/03-04:05:06".
CString NowText() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return CString::Formatted("%04d/%02d/%02d-%02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                              t.wSecond);
}

}  // namespace

CAdvance::CAdvance(CWnd* parent) : AnswerableDialog(IDD, parent) {}

BOOL CAdvance::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // Presets the first kind, so a report has one even if the user touches no radio button.
    CheckRadioButton(IDC_SUGGESTION, IDC_NO_CONNECTION, IDC_SUGGESTION);
    return TRUE;
}

// IDOK is handled here and not passed on, so the base class does not close the dialog on submit;
// the user leaves it with cancel.
BOOL CAdvance::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case IDC_CLEAR: OnClear(); return TRUE;
        case IDOK: OnSubmit(); return TRUE;
        default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

void CAdvance::OnClear() {
    SetDlgItemText(IDC_TEXT, "");
    if (CWnd* edit = GetDlgItem(IDC_TEXT)) edit->SetFocus();
}

void CAdvance::OnSubmit() {
    CString kind;
    for (const Kind& each : kKinds) {
        if (IsDlgButtonChecked(each.id)) {
            kind = each.text;
            break;
        }
    }
    CString content;
    GetDlgItemText(IDC_TEXT, content);
    CWnd* edit = GetDlgItem(IDC_TEXT);
    if (content.IsEmpty()) {
        if (edit) edit->SetFocus();
        return;
    }
    // A report the server never gets must not look sent: the text stays.
    if (!GetActivePageHost(nullptr) || !HasServerConnection(kQuoteServerClass)) {
        MessageBox("由于没有连接服务器，无法完成此功能。", "用户反馈", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const CString text = m_strVersionText + "\r\n" + kind + NowText() + "\r\n" + content + "\r\n\r\n\r\n\r\n";
    // The extra 1 sends the string's terminating zero along with the text.
    if (!SendText(kFeedbackRequest, text.GetString(), text.GetLength() + 1)) {
        MessageBox("由于没有连接服务器，无法完成此功能。", "用户反馈", MB_OK | MB_ICONINFORMATION);
        return;
    }
    OnClear();
}

// Header followed by the data, padded with zeros to whole 8-byte units. For length 17, units is 2
// + 1 = 3, so 24 bytes follow the header, the last 7 of them zero. The header's m_lKey keeps the
// exact 17, from which the padding can be told apart. Null or empty data gives an empty packet.
std::vector<BYTE> CAdvance::MakePacket(WORD type, const void* data, int length) {
    if (length < 1 || !data) return {};
    const int units = length / 8 + (length % 8 ? 1 : 0);
    std::vector<BYTE> packet(sizeof(RequestHeader) + 8 * static_cast<size_t>(units), 0);
    RequestHeader head{};
    head.m_wType = type;
    head.m_lKey = length;
    head.m_nCount = static_cast<int16_t>(units);
    std::memcpy(packet.data(), &head, sizeof head);
    std::memcpy(packet.data() + sizeof head, data, static_cast<size_t>(length));
    return packet;
}

// The limit is 8 * 32767 = 262136 bytes, terminator included, which makes exactly 32767 units, the
// largest value an int16_t holds. True means SendServerRequest answered more than zero.
bool CAdvance::SendText(WORD type, const void* data, int length) {
    // The count is a 16-bit field: a longer text cannot be announced.
    if (length < 1 || length > 8 * 0x7FFF) return false;
    const std::vector<BYTE> packet = MakePacket(type, data, length);
    return SendServerRequest(packet.data(), static_cast<int>(packet.size()), 0, kQuoteServerClass) > 0;
}

CString CAdvance::ProgramVersionText() {
    // The executable under the name the scanner gives it ("<name>.exe").
    const std::string self = path::ExecutablePath();
    // One past the last separator, so the path splits into the folder with its separator and the
    // bare file name: for "C:\a\b.exe" cut is 5.
    const size_t cut = path::FindLastSeparator(self) + 1;
    std::vector<CString> entries;
    ListModuleVersions(self.substr(0, cut) + SystemModuleName(self.substr(cut)), entries, true);
    if (entries.empty()) return {};
    const CString& entry = entries.front();
    const int tab = entry.Find('\t');
    if (tab < 0) return entry;
    // Drops the tab and the three characters after it: "abc", a tab and "XYZ1.0" become "abc1.0",
    // with the tab at 3 and the rest taken from 7. An entry without a tab is returned whole above.
    return entry.Left(tab) + entry.Mid(tab + 4);
}

void OpenFeedbackDialog() {
    CAdvance dialog;
    dialog.m_strVersionText = CAdvance::ProgramVersionText();
    dialog.DoModal();
}
