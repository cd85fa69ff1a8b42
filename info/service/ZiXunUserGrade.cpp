/*
 * Runs a modal wizard that loads a catalogue of grades and services, lets the user step through
 * pages and sends an application. Requests leave as text tagged with the window's handle; answers
 * return through WindowProc to OnCommData, which parses them into a request object and hands them
 * to the matching handler. The handlers fill the grade and service maps and the tables behind the
 * three lists, and post internal messages to show boxes or move to page 0. The grade list has to
 * be handled before the services, because the service matrix is sized and labelled from the grade
 * map. ShowPage alone decides which controls a page shows, and page 2 is the confirm-and-send
 * step, not a layout of its own.
 */
#include "info/service/ZiXunUserGrade.h"

#include "bars/dock/BizContnrDll.h"

#include <cstring>

#include "app/InfoServiceTable.h"
#include "app/MainProfile.h"
#include "app/ui/ProgramGlobals.h"
#include "dialogs/common/DlgAgreement.h"
#include "info/InfoServiceDialogHooks.h"
#include "comm/RequestSending.h"
#include "info/service/InfoServiceAnswer.h"
#include "info/service/InfoServiceSend.h"
#include "info/service/InfoText.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kGradeSection = "GradeAutoUpdatePrompt";
constexpr const char* kGradeKey = "AutoUpdatePrompt";
constexpr const char* kMessageCaption = "资讯等级申请协议";
constexpr const char* kAssetsMode = "日均资产（万元）";
constexpr const char* kMemberMode = "会员模式（元）";
// Position 0 is not offered in the period combo. Positions 1 to 3 equal both m_periodChoice and
// the fee columns of m_fees, so a change of order here must be made in HandleGrades too.
constexpr const char* kPeriods[] = {"一月", "季度", "半年", "一年"};
constexpr const char* kIntroduction =
    "Sorvik资讯服务由Brannoc证券面向全体投资者推出的证券投资资讯分级服务，您可以在允许的范围内申请相应的服务等级，"
    "一旦申请成功后即可浏览相应的资讯信息。";
constexpr const char* kLegend = "※:表示不提供此项服务  △:表示只能浏览资讯标题  ●:表示可以查看资讯内容";
// Column width in characters; it is multiplied by the measured width of "A", so with m_charWidth 7
// a column is 140 pixels wide.
constexpr int kColumnChars = 20;
constexpr int32_t kZolpetrIndexCode = 54;
// OnCommData returns 1 at once for a record with this key, before the record is checked or parsed.
constexpr uint32_t kHandledKey = 0x0C0A;

ResourceRegistrar s_ziXunUserGradeTemplate([] {
    using D = CZiXunUserGrade;
    DialogTemplate t;
    t.id = D::IDD;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.caption = "用户等级申请向导";
    t.faceName = "MS Shell Dlg";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 420, 262};
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    constexpr DWORD kCombo = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    auto add = [&](const char* kind, UINT id, const char* text, DWORD style, RECT place) {
        t.items.push_back(DialogItem(kind, id, text, style, place));
    };
    add("Static", D::IDC_PAGE_TITLE, "", kShown | SS_LEFT, {7, 7, 300, 10});
    add("Static", D::IDC_USER, "用户：", kShown | SS_LEFT, {7, 21, 110, 10});
    add("Static", D::IDC_NAME, "名称：", kShown | SS_LEFT, {120, 21, 130, 10});
    add("Static", D::IDC_CURRENT_GRADE, "您目前等级：", kShown | SS_LEFT, {255, 21, 158, 10});
    add("Static", D::IDC_HIGHEST_GRADE, "您可申请最高等级：", kShown | SS_LEFT, {7, 34, 240, 10});
    add("Button", D::IDC_AUTO_PROMPT, "自动升级提示", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {330, 33, 83, 12});
    // The three lists share one rectangle, so HideForPage hides them all before a page shows the
    // one it needs.
    add("SysListView32", D::IDC_SERVICES_LIST, "", kList, {7, 48, 406, 118});
    add("SysListView32", D::IDC_FEE_LIST, "", kList, {7, 48, 406, 118});
    add("SysListView32", D::IDC_CRITERIA_LIST, "", kList, {7, 48, 406, 118});
    add("Static", D::IDC_MODE_LABEL, "申请方式", kShown | SS_LEFT, {7, 174, 36, 10});
    add("ComboBox", D::IDC_MODE_COMBO, "", kCombo, {45, 172, 100, 80});
    add("Static", D::IDC_GRADE_LABEL, "申请等级", kShown | SS_LEFT, {155, 174, 36, 10});
    add("ComboBox", D::IDC_GRADE_COMBO, "", kCombo, {193, 172, 100, 80});
    add("ComboBox", D::IDC_PERIOD_COMBO, "", kCombo, {303, 172, 60, 80});
    add("Edit", D::IDC_PAGE_TEXT, "",
        kShown | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, {7, 190, 406, 44});
    add("Button", D::IDC_UPDATE, "更新信息", kButton, {7, 241, 50, 14});
    add("Button", D::IDC_RELOGIN, "重新登录", kButton, {62, 241, 50, 14});
    add("Button", D::IDC_PREVIOUS, "上一步", kButton, {198, 241, 50, 14});
    add("Button", D::IDC_NEXT, "下一步", kButton | BS_DEFPUSHBUTTON, {253, 241, 50, 14});
    // HideForPage hides this button and OnOK has an empty body; the application is sent through
    // IDC_NEXT, which page 1 relabels with the same text.
    add("Button", IDOK, "申请", kButton, {308, 241, 50, 14});
    add("Button", IDCANCEL, "退出", kButton, {363, 241, 50, 14});
    RegisterDialogTemplate(std::move(t));
});

// Works on its own copy of the text, so the caller's string stays as it was and calls can be
// chained, one marker after another.
CString Replaced(CString text, const char* what, const std::string& with) {
    text.Replace(what, with.c_str());
    return text;
}

// The byte 0x03 stands for a line end in the incoming text; an edit control needs CR LF instead.
// "a", 0x03, "b" becomes "a\r\nb", and other bytes pass unchanged.
std::string LineBreaks(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\x03') out += "\r\n";
        else out += c;
    }
    return out;
}

// The first item "3|number|name" of a 0x02-separated list; false without one.
bool GradeItem(const std::string& list, std::string& number, std::string& name) {
    std::vector<std::string> items;
    SplitInfoText(list, items, std::string_view("\x02", 1));
    for (const std::string& item : items) {
        // A new vector for each item, so fields of a skipped item cannot mix with those of the
        // next.
        std::vector<std::string> parts;
        // With the items "1|2|A" and "3|4|B" the first is passed over for its leading 1, and the
        // second yields number "4" and name "B". Without a match both outputs keep what the caller
        // had in them.
        if (SplitInfoText(item, parts, "|") == 3 && parts[0] == "3") {
            number = parts[1];
            name = parts[2];
            return true;
        }
    }
    return false;
}

// Not an owner: OnInitDialog sets it and the destructor clears it. The object can outlive its
// window, which is why Current() also tests the window.
CZiXunUserGrade* g_current = nullptr;

CCommManager*& GradeConnection() {
    static CCommManager* manager = nullptr;
    return manager;
}

}  // namespace

// The map is empty because commands, notifications and the custom messages are taken in the
// virtual overrides OnCommand, OnNotify and WindowProc.
BEGIN_MESSAGE_MAP(CZiXunUserGrade, CNuvBaseDialog)
END_MESSAGE_MAP()

CZiXunUserGrade::CZiXunUserGrade(CWnd* parent) : CNuvBaseDialog(IDD, parent) {
    // The business container, when its library is there, lends the wizard
    // two of its values for the wizard's life.
    CBizContnrDll& container = GetBizContnrDll();
    if (!container.Load("BizContnr.dll")) return;
    // The pointer is stored in the shared container object, where the destructor looks at it to
    // decide whether the values are to be put back.
    container.m_pContainer = container.GetContainer(0);
    if (!container.m_pContainer) return;
    m_containerValue = container.m_values[2];
    m_containerWord = container.m_nWord;
}

CZiXunUserGrade::~CZiXunUserGrade() {
    CBizContnrDll& container = GetBizContnrDll();
    if (container.m_pContainer) {
        // Writes back what the constructor read, so changes made to these two values while the
        // wizard was open are undone.
        container.m_values[2] = m_containerValue;
        container.m_nWord = m_containerWord;
    }
    if (UserGradeWindowSlot() == m_hWnd) UserGradeWindowSlot() = nullptr;
    // Cleared only while it still points here, so that destroying one wizard cannot drop another
    // that has registered since.
    if (g_current == this) g_current = nullptr;
}

CZiXunUserGrade* CZiXunUserGrade::Current() { return g_current && ::IsWindow(g_current->m_hWnd) ? g_current : nullptr; }

INT_PTR CZiXunUserGrade::ShowModal(CCommManager* manager, int openMode) {
    GradeConnection() = manager;
    // The dialog lives on the stack for the length of DoModal, so catalogue, choices and waiting
    // messages start empty at each opening. The open mode has to be set before DoModal, which does
    // not return until the wizard closes.
    CZiXunUserGrade dialog;
    dialog.m_openMode = openMode;
    return dialog.DoModal();
}

// An id other than the fee or criteria list falls back to the services list, so a wrong id is not
// reported.
CListCtrl& CZiXunUserGrade::List(UINT id) {
    if (id == IDC_FEE_LIST) return m_feeList;
    if (id == IDC_CRITERIA_LIST) return m_criteriaList;
    return m_servicesList;
}

std::string CZiXunUserGrade::FirstApplicableLine() const {
    const std::string& text = GetInfoServiceTable().GetAccount().applicableGrades;
    // The account text holds the name, a CR LF and the number, as HandleIndex writes it: "B\r\n4"
    // gives "B". Without a line break find returns npos and the whole text comes back; "\r\n4"
    // gives an empty name.
    return text.substr(0, text.find("\r\n"));
}

BOOL CZiXunUserGrade::OnInitDialog() {
    // Binds the list members to the controls made from the template; the style calls below and the
    // later table filling work through these members.
    m_servicesList.SubclassDlgItem(IDC_SERVICES_LIST, this);
    m_feeList.SubclassDlgItem(IDC_FEE_LIST, this);
    m_criteriaList.SubclassDlgItem(IDC_CRITERIA_LIST, this);
    CNuvBaseDialog::OnInitDialog();
    // The window is made known before Update sends the first request, so Current() already finds
    // the wizard when answers start to arrive.
    UserGradeWindowSlot() = m_hWnd;
    g_current = this;
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(GetFont());
        // Measured in the dialog's own font, and at least 1 so that the columns never get a width
        // of zero. The old font goes back into the device context before it is released.
        m_charWidth = std::max(1, static_cast<int>(dc.GetTextExtent(CString("A")).cx));
        dc.SelectObject(old);
    }
    const CInfoServiceTable::Account& account = GetInfoServiceTable().GetAccount();
    // A mode still unknown in the account (-1) adds no entry here; HandleUser fills the combo once
    // the user's answer has come.
    FillModeCombo(account.assetMode == 1, account.memberMode == 1);
    if (CComboBox* periods = Combo(IDC_PERIOD_COMBO)) {
        // Starts at 1, so selection 0 is kPeriods[1]. That is why ShowApplyPage adds 1 to the
        // selection before it uses it as an index.
        for (int k = 1; k <= 3; ++k) periods->AddString(kPeriods[k]);
        periods->SetCurSel(0);
    }
    m_departNo = account.departNo;
    m_departText = std::to_string(m_departNo);
    m_currentGrade = std::atoi(account.gradeNo.c_str());
    // Nothing fills the account's user number before an answer does: the
    // quote login's user stands in.
    m_userNo = account.userNo.empty() ? std::string(GetLoginUser().GetString()) : account.userNo;
    SetDlgItemText(IDC_USER, ("用户：" + m_userNo).c_str());
    SetDlgItemText(IDC_NAME, ("名称：" + account.userName).c_str());
    SetDlgItemText(IDC_CURRENT_GRADE, ("您目前等级：" + account.gradeName).c_str());
    const std::string highest = FirstApplicableLine();
    SetDlgItemText(IDC_HIGHEST_GRADE, ("您可申请最高等级：" + highest).c_str());
    SelectGradeNamed(highest);
    for (CListCtrl* list : {&m_servicesList, &m_feeList, &m_criteriaList})
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    CenterWindow();
    // The setting is stored inverted: 0 means the box is checked. A missing key also reads as 0,
    // so the prompt is on by default.
    const int prompt = GetPrivateProfileInt(kGradeSection, kGradeKey, 0, GetMainProfilePath().GetString());
    CheckDlgButton(IDC_AUTO_PROMPT, prompt == 0 ? BST_CHECKED : BST_UNCHECKED);
    // The matrix is still empty at this point, so page -1 stays and shows the download text until
    // OnInternal switches to page 0.
    m_page = -1;
    ShowPage(m_page);
    Update();
    // Kept as the title of the confirmation boxes in ShowApplyPage and OnCancel.
    GetWindowText(m_caption);
    return TRUE;
}

void CZiXunUserGrade::FillModeCombo(bool assets, bool members) {
    CComboBox* modes = Combo(IDC_MODE_COMBO);
    if (!modes) return;
    modes->ResetContent();
    int last = -1;
    if (assets) {
        last = modes->AddString(kAssetsMode);
        // The mode travels as item data because the position depends on what is offered: with
        // membership alone, position 0 carries mode 2. Readers must use the data, not the
        // selection index.
        modes->SetItemData(last, 1);
    }
    if (members) {
        last = modes->AddString(kMemberMode);
        modes->SetItemData(last, 2);
    }
    // The entry added last is selected, so membership wins when both modes are offered. With
    // neither, the combo stays empty, m_mode becomes -1 and ShowApplyPage refuses.
    if (last >= 0) modes->SetCurSel(last);
}

void CZiXunUserGrade::SendText(const std::string& text, int16_t function) {
    // The handle sent here is the same value that OnCommData gives to CheckInfoAnswer when an
    // answer arrives.
    SendInfoServiceText(text.c_str(), function, HandleFromHwnd(m_hWnd));
}

void CZiXunUserGrade::SendGradeList() {
    // Uses m_departNo as it stands, so HandleUser must store the user's number before it calls
    // this. The answer is parsed back into the same m_gradeList object.
    SendText(m_gradeList.BuildText(m_departNo, 0, '0', 3, "", 0), m_gradeList.GetFunctionNo());
}

void CZiXunUserGrade::SendServices() {
    SendText(m_gradeServices.BuildText(m_departNo, 0, 0, 0, "", 0), m_gradeServices.GetFunctionNo());
}

void CZiXunUserGrade::SendIndex(float value) {
    // A local object is enough: nothing of the request is kept, and OnCommData parses the answer
    // into another local one.
    CRankIndexRequest index;
    SendText(index.BuildText(m_departNo, m_userNo, value), index.GetFunctionNo());
}

void CZiXunUserGrade::Update() {
    // Posted, not called, so the index request leaves once control is back in the message loop,
    // after the request sent below.
    Post(5);
    // With the application modes unknown the user's account is asked first
    // (its answer fills the mode combo and asks for the grade list);
    // without modes nobody could apply.
    const CInfoServiceTable::Account& account = GetInfoServiceTable().GetAccount();
    if (account.assetMode == -1 || account.memberMode == -1) {
        SendText(m_user.BuildText(m_userNo), m_user.GetFunctionNo());
        return;
    }
    SendGradeList();
}

// Messages queue in order: a later one never replaces one not yet shown.
void CZiXunUserGrade::Post(int kind, const CString& text) {
    // The posted message carries just the kind, so the text has to be in the queue before it.
    // Kinds 1 and 3 add one text for one message, which lets ShowNextMessage take one text per
    // call; kinds 4 and 5 have no text.
    if (kind == 1 || kind == 3) m_messages.push_back({text, kind});
    PostMessage(kInternal, static_cast<WPARAM>(kind), 0);
}

std::deque<CString> CZiXunUserGrade::WaitingMessages() const {
    std::deque<CString> texts;
    for (const Waiting& w : m_messages) texts.push_back(w.text);
    return texts;
}

void CZiXunUserGrade::OnInternal(int kind) {
    switch (kind) {
    case 1:
    case 3: ShowNextMessage(); break;
    case 4:
        // Both the services and the index handler post kind 4, so the order of their answers does
        // not matter. If the services come first the states are 2 and 1 and nothing happens; the
        // index then makes them 2 and 2 and page 0 appears.
        if (m_servicesLoaded == 2 && m_indexState == 2) {
            m_page = 0;
            ShowPage(m_page);
        }
        break;
    case 5:
        // State 1 means asked and 2 answered. Going back to 1 before sending holds page 0 back
        // until HandleIndex has run.
        m_indexState = 1;
        SendIndex(-1.0f);
        break;
    default: break;
    }
}

void CZiXunUserGrade::ShowNextMessage() {
    if (m_messages.empty()) return;
    // Copied and removed before the box opens: MessageBox runs its own message loop, so another
    // internal message can re-enter this method while the box is up. The nested call then takes
    // the next text instead of showing this one again.
    const Waiting next = m_messages.front();
    m_messages.pop_front();
    ::MessageBox(m_hWnd, next.text.GetString(), kMessageCaption,
                 next.kind == 3 ? MB_ICONQUESTION : MB_ICONINFORMATION);
}

LRESULT CZiXunUserGrade::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The communication messages are compared with if, not switch, because their numbers are
    // variables and not compile-time constants.
    if (message == g_uMsgCommData) return OnCommData(reinterpret_cast<const CommNotify*>(lParam));
    if (message == kInternal) {
        OnInternal(static_cast<int>(wParam));
        return 0;
    }
    if (message == g_uMsgZolpetr) {
        // Code 54 carries an index value (a double at 8) to apply with.
        const auto* record = reinterpret_cast<const BYTE*>(lParam);
        // wParam is taken as the record's length: a 4-byte code at 0 and an 8-byte double at 8
        // need 8 + 8 = 16 bytes. The null and length tests come first so that nothing is read from
        // a missing or short record, and the unaligned loads make no demand on its address.
        if (record && wParam >= 16 && LoadUnaligned<int32_t>(record) == kZolpetrIndexCode) {
            m_indexState = 1;
            SendIndex(static_cast<float>(LoadUnaligned<double>(record + 8)));
        }
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

LRESULT CZiXunUserGrade::OnCommData(const CommNotify* record) {
    if (InfoAnswerKey(record) == kHandledKey) return 1;
    const InfoAnswer answer = CheckInfoAnswer(record, HandleFromHwnd(m_hWnd));
    if (answer.verdict == InfoAnswer::Drop) return 0;
    // The length warning does not depend on the verdict: it may be queued ahead of the answer's
    // own message, and an answer with a warning is still parsed when the verdict says so.
    if (answer.lengthWarning) Post(1, "Worning!!!!");
    if (answer.verdict == InfoAnswer::Message) Post(1, answer.message.c_str());
    if (answer.verdict != InfoAnswer::Parse) return 0;
    // Declared outside the switch because request may point to it until HandleIndex has returned.
    CRankIndexRequest index;
    CInfoRequest* request = nullptr;
    const char* prefix = "";
    // The function number picks the request object that receives the answer. The prefix names the
    // step for the error text; a number not listed is ignored.
    switch (answer.function) {
    case 20056: request = &m_user, prefix = "验证用户..."; break;
    case 20012: request = &m_gradeList, prefix = "验证等级..."; break;
    case 20037: request = &m_gradeServices, prefix = "获取资讯对应服务..."; break;
    case 20030: request = &m_apply, prefix = "申请等级..."; break;
    case 20111: request = &index, prefix = "计算日均资产:"; break;
    default: return 0;
    }
    // Two kinds of failure are kept apart: here the answer could not be parsed, while below it was
    // parsed but carries an error code.
    if (!request->ParseAnswer(answer.head, answer.length)) {
        // The step's name is put in front only when there is no error code. A failed grade list
        // with code 0 shows "验证等级..." and then the error text; with another code the error text
        // stands alone.
        Post(1, CString(request->GetErrorCode() == 0 ? prefix : "") + request->GetErrorText().c_str());
        if (request == &m_apply) {
            // ShowApplyPage leaves the Previous and Next buttons disabled after sending, so a
            // failed application has to lead back to a page that enables Next.
            m_page = 0;
            ShowPage(m_page);
        }
        return 0;
    }
    if (request->GetErrorCode() != 0) {
        Post(1, request->GetErrorText().c_str());
        if (request == &m_apply) {
            // A refused application returns to page 0 through kind 4, so the index must have been
            // answered as well for the page to change.
            m_servicesLoaded = 2;
            Post(4);
        }
        return 0;
    }
    // The handler is chosen by the object's address, so it always matches the request that was
    // just parsed.
    if (request == &m_user) HandleUser();
    else if (request == &m_gradeList) HandleGrades();
    else if (request == &m_gradeServices) HandleServices();
    else if (request == &m_apply) HandleApplication();
    else HandleIndex(index);
    return 0;
}

void CZiXunUserGrade::HandleUser() {
    using U = CUserInfoRequest;
    if (m_user.RowCount() <= 0) {
        // An answer without rows does not end the loading: the grade list is asked for with the
        // department number already held.
        SendGradeList();
        return;
    }
    m_userNo = m_user.Value(0, U::UserNo);
    m_departText = m_user.Value(0, U::DepartNo);
    SetDlgItemText(IDC_USER, ("用户：" + m_userNo).c_str());
    SetDlgItemText(IDC_NAME, ("  名称：" + m_user.Value(0, U::UserName)).c_str());
    // Reset to the bare label first, so that an answer without a current grade does not leave an
    // older name on show.
    SetDlgItemText(IDC_CURRENT_GRADE, "您目前等级：");
    m_departNo = std::atoi(m_departText.c_str());
    std::string number, name;
    if (GradeItem(m_user.Value(0, U::RankNo), number, name)) {
        m_currentGrade = std::atoi(number.c_str());
        SetDlgItemText(IDC_CURRENT_GRADE, ("您目前等级：" + name).c_str());
    }
    const CInfoServiceTable::Account& account = GetInfoServiceTable().GetAccount();
    // The answer's flags are used just while the account still has a mode unknown; otherwise the
    // combo filled in OnInitDialog is kept.
    if (account.assetMode == -1 || account.memberMode == -1)
        FillModeCombo(m_user.Value(0, U::ZbApplication) == "1", m_user.Value(0, U::VipApplication) == "1");
    SendGradeList();
}

void CZiXunUserGrade::HandleGrades() {
    using R = CRankListRequest;
    const int rows = m_gradeList.RowCount();
    // An answer without rows leaves the earlier grades and tables as they are, and the services
    // are requested all the same.
    if (m_gradeList.ColumnCount() > 0 && rows > 0) {
        m_grades.clear();
        const size_t n = static_cast<size_t>(rows);
        // Row 0 is the heading and grade r sits in row r + 1, hence one row more than the answer
        // has: 5 grades make 6 rows.
        m_criteria.assign(n + 1, std::vector<std::string>(4));
        m_fees.assign(n + 1, std::vector<std::string>(4));
        m_criteria[0] = {"等级", "指标类型", "最小值", "最大值"};
        m_fees[0] = {"等级", "季度", "半年", "一年"};
        for (int r = 0; r < rows; ++r) {
            const std::string name = m_gradeList.Value(r, R::RankName);
            const uint32_t number = static_cast<uint32_t>(std::atoi(m_gradeList.Value(r, R::RankNo).c_str()));
            // Keyed by grade number, while the record keeps the answer's row r as its index;
            // HandleServices uses that index to place the grade in the matrix.
            m_grades[number] = GradeRecord(r, name, std::atoi(m_gradeList.Value(r, R::RankTs).c_str()),
                                           LineBreaks(m_gradeList.Value(r, R::Agreement)));
            const std::string type = m_gradeList.Value(r, R::IndexType);
            m_criteria[r + 1] = {name, type == "1" ? "日均资产" : type == "2" ? "日均交易量" : "",
                                 m_gradeList.Value(r, R::IndexMin), m_gradeList.Value(r, R::IndexMax)};
            // The three fees are stored in the order 2, 1 and unnumbered to match the headings set
            // above (quarter, half year, year). ShowApplyPage reads them by m_periodChoice, so
            // headings, fees and kPeriods must stay in step.
            m_fees[r + 1] = {name, m_gradeList.Value(r, R::RankFee2), m_gradeList.Value(r, R::RankFee1),
                             m_gradeList.Value(r, R::RankFee)};
        }
        // Without a named highest grade, the grade numbered on the second line.
        int preselect = -1;
        const std::string& applicable = GetInfoServiceTable().GetAccount().applicableGrades;
        const size_t lineEnd = applicable.find("\r\n");
        if (FirstApplicableLine().empty() && lineEnd != std::string::npos) {
            // Adding 2 steps over the CR LF: for "\r\n3" the break is at 0 and the number is read
            // from position 2, giving grade 3.
            const auto found = m_grades.find(static_cast<uint32_t>(std::atoi(applicable.c_str() + lineEnd + 2)));
            if (found != m_grades.end()) preselect = found->second.m_index;
        }
        FillGradeCombo(m_grades, Combo(IDC_GRADE_COMBO), preselect, 1);
        const std::vector<int> widths(4, kColumnChars * m_charWidth);
        ShowTableInList(&m_criteriaList, m_criteria, &widths, -1, 1);
        ShowTableInList(&m_feeList, m_fees, &widths, -1, 1);
    }
    // Sent last, because HandleServices builds its matrix from the m_grades filled above.
    SendServices();
}

void CZiXunUserGrade::HandleServices() {
    using S = CRankServiceRequest;
    const int rows = std::max(0, m_gradeServices.RowCount());
    // Rows that pass the filter are remembered for a second pass, since the matrix can be sized
    // only after all services are known.
    std::vector<int> counted;
    for (int r = 0; r < rows; ++r) {
        // Rows whose site field is not exactly one character long count neither as a service nor
        // as a cell.
        if (m_gradeServices.Value(r, S::ServiceSite).size() != 1) continue;
        counted.push_back(r);
        const uint32_t service = static_cast<uint32_t>(std::atoi(m_gradeServices.Value(r, S::ServiceNo).c_str()));
        const int32_t grade = std::atoi(m_gradeServices.Value(r, S::RankNo).c_str());
        const auto found = m_services.find(service);
        // A service listed for several grades keeps the name and text of its first row and gathers
        // the grade numbers as bits: 1 and 2 give 3.
        if (found != m_services.end()) found->second.m_value |= grade;
        else
            m_services[service] = GradeRecord(static_cast<int32_t>(m_services.size()),
                                              m_gradeServices.Value(r, S::ServiceName), grade,
                                              m_gradeServices.Value(r, S::ServiceContent));
    }
    // Every cell starts as "not offered", and the rows below overwrite those they name. 3 grades
    // and 5 services make 4 rows by 6 columns, heading row and column included.
    m_matrix.assign(m_grades.size() + 1, std::vector<std::string>(m_services.size() + 1, "※"));
    m_matrix[0][0] = "等级";
    for (const auto& [number, record] : m_services)
        if (static_cast<size_t>(record.m_index) + 1 < m_matrix[0].size()) m_matrix[0][record.m_index + 1] = record.m_name;
    for (const auto& [number, record] : m_grades)
        if (static_cast<size_t>(record.m_index) + 1 < m_matrix.size()) m_matrix[record.m_index + 1][0] = record.m_name;
    m_browsable.clear();
    for (const int r : counted) {
        const auto grade = m_grades.find(static_cast<uint32_t>(std::atoi(m_gradeServices.Value(r, S::RankNo).c_str())));
        const auto service =
            m_services.find(static_cast<uint32_t>(std::atoi(m_gradeServices.Value(r, S::ServiceNo).c_str())));
        if (grade == m_grades.end() || service == m_services.end()) continue;
        const bool readable = std::atoi(m_gradeServices.Value(r, S::Title).c_str()) == 1;
        // A title value of 1 means the contents may be read; any other value leaves the service
        // with titles only.
        m_matrix[grade->second.m_index + 1][service->second.m_index + 1] = readable ? "●" : "△";
        if (!readable) continue;
        // Keyed by the grade's name, because ShowApplyPage looks it up with the text of the grade
        // combo. Services with titles only have been skipped, so the agreement lists just the
        // readable ones.
        std::string& entry = m_browsable[grade->second.m_name];
        if (!entry.empty()) entry += "\r\n";
        entry += service->second.m_name + ":" + service->second.m_text;
    }
    const std::vector<int> widths(m_matrix[0].size(), kColumnChars * m_charWidth);
    ShowTableInList(&m_servicesList, m_matrix, &widths, -1, 1);
    m_servicesLoaded = 2;
    Post(4);
}

void CZiXunUserGrade::HandleApplication() {
    CString text;
    // Uses the name stored when the application was sent, not the combo, whose selection may have
    // changed by the time the answer comes.
    text.Format("恭喜您已成功升级%s等级，下次登录时自动生效。", m_chosenGrade.c_str());
    Post(3, text);
    m_applied = 1;
}

void CZiXunUserGrade::HandleIndex(CRankIndexRequest& index) {
    std::string number, name;
    if (index.RowCount() > 0 && GradeItem(index.Value(0, CRankIndexRequest::ApplicateRank), number, name)) {
        // Name first, number second: FirstApplicableLine and the preselection in HandleGrades
        // depend on this order. Number "4" and name "B" are stored as "B\r\n4".
        GetInfoServiceTable().GetAccount().applicableGrades = name + "\r\n" + number;
        SetDlgItemText(IDC_HIGHEST_GRADE, ("您可申请最高等级：" + name).c_str());
        SelectGradeNamed(name);
    }
    // Set even when the answer names no grade, so an empty result does not keep page 0 from
    // showing.
    m_indexState = 2;
    Post(4);
}

// Without a match, or with an empty name, the present selection stays. The grade combo may still
// be empty when the index answer comes first, and then this does nothing.
void CZiXunUserGrade::SelectGradeNamed(const std::string& name) {
    CComboBox* grades = Combo(IDC_GRADE_COMBO);
    if (!grades || name.empty()) return;
    for (int i = 0; i < grades->GetCount(); ++i) {
        CString text;
        grades->GetLBText(i, text);
        if (text == name.c_str()) {
            grades->SetCurSel(i);
            return;
        }
    }
}

CString CZiXunUserGrade::ItemText(UINT id) {
    CString text;
    GetDlgItemText(id, text);
    return text;
}

void CZiXunUserGrade::HideForPage() {
    constexpr UINT kHidden[] = {IDC_SERVICES_LIST, IDC_FEE_LIST,   IDC_CRITERIA_LIST, IDC_GRADE_COMBO,
                                IDC_MODE_COMBO,    IDC_PERIOD_COMBO, IDC_MODE_LABEL,  IDC_GRADE_LABEL,
                                IDC_UPDATE,        IDC_RELOGIN,      static_cast<UINT>(IDOK)};
    for (UINT id : kHidden)
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
}

bool CZiXunUserGrade::ShowPage(int page) {
    // A step past the last page wraps to 0, and m_page is corrected along with the local value so
    // that the next step starts from the page really shown.
    if (page < -1 || page > 2) page = m_page = 0;
    CWnd* previous = GetDlgItem(IDC_PREVIOUS);
    CWnd* next = GetDlgItem(IDC_NEXT);
    // Both buttons start disabled and a page enables those it allows. Page 2 enables neither, so
    // no second application can be started with them while an answer is awaited.
    if (previous) previous->EnableWindow(FALSE);
    if (next) next->EnableWindow(FALSE);
    if (page == 2) return ShowApplyPage();
    HideForPage();
    auto show = [this](UINT id) {
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_SHOW);
    };
    if (page == -1) {
        // An empty matrix means that no services answer has been handled yet. Once there is one,
        // page -1 turns into page 0.
        if (m_matrix.empty()) {
            show(IDC_SERVICES_LIST);
            SetDlgItemText(IDC_PAGE_TITLE, "正在下载...等级对应服务明细表");
            if (next) next->SetWindowText("下一步");
            SetDlgItemText(IDC_PAGE_TEXT, "正在下载相应数据.请耐心等待.....");
            return true;
        }
        page = m_page = 0;
    }
    if (page == 0) {
        show(IDC_SERVICES_LIST);
        SetDlgItemText(IDC_PAGE_TITLE, "等级对应服务明细表");
        if (next) {
            next->SetWindowText("下一步");
            next->EnableWindow(TRUE);
        }
        std::string text = std::string(kIntroduction) + "\r\n\r\n" + kLegend + "\r\n\r\n";
        for (const auto& [number, record] : m_services) text += record.m_name + ":\r\n\t" + record.m_text + "\r\n\r\n";
        SetDlgItemText(IDC_PAGE_TEXT, text.c_str());
        return true;
    }
    CComboBox* modes = Combo(IDC_MODE_COMBO);
    show(IDC_MODE_COMBO);
    // Makes sure a mode is selected whenever the combo has entries, since the table shown below
    // depends on it.
    if (modes && modes->GetCurSel() < 0 && modes->GetCount() > 0) modes->SetCurSel(0);
    show(IDC_MODE_LABEL);
    show(IDC_GRADE_LABEL);
    show(IDC_GRADE_COMBO);
    const int selection = modes ? modes->GetCurSel() : -1;
    // Read again on each showing, so after a change in the mode combo OnCommand needs only to show
    // page 1 once more.
    m_mode = selection >= 0 ? static_cast<int>(modes->GetItemData(selection)) : -1;
    if (m_mode == 1) {
        show(IDC_CRITERIA_LIST);
        SetDlgItemText(IDC_PAGE_TITLE, "等级对应佣金明细表");
    } else if (m_mode == 2) {
        show(IDC_PERIOD_COMBO);
        show(IDC_FEE_LIST);
        SetDlgItemText(IDC_PAGE_TITLE, "等级对应费用明细表");
    }
    if (next) {
        next->SetWindowText("申请");
        next->EnableWindow(TRUE);
    }
    if (previous) previous->EnableWindow(TRUE);
    if (modes) modes->SetFocus();
    return true;
}

bool CZiXunUserGrade::ShowApplyPage() {
    CComboBox* grades = Combo(IDC_GRADE_COMBO);
    CComboBox* periods = Combo(IDC_PERIOD_COMBO);
    CComboBox* modes = Combo(IDC_MODE_COMBO);
    const int gradeSel = grades ? grades->GetCurSel() : -1;
    const int periodSel = periods ? periods->GetCurSel() : -1;
    const int modeSel = modes ? modes->GetCurSel() : -1;
    // Choices count from 1, and -1 stands for none; period selection 1 becomes choice 2, the
    // half-year column of m_fees.
    m_gradeChoice = gradeSel >= 0 ? gradeSel + 1 : -1;
    m_periodChoice = periodSel >= 0 ? periodSel + 1 : -1;
    m_mode = modeSel >= 0 ? static_cast<int>(modes->GetItemData(modeSel)) : -1;
    // These refusals also protect the code below: past them a grade is selected and the mode is 1
    // or 2, so neither the grade nor the mode combo can be null. NextPage answers a false by going
    // back to page 1.
    if (m_mode == 1 && m_gradeChoice < 1) return false;
    if (m_mode == 2 && (m_gradeChoice < 1 || m_periodChoice < 1 || m_periodChoice > 3)) return false;
    if (m_mode != 1 && m_mode != 2) return false;
    CString gradeName;
    grades->GetLBText(gradeSel, gradeName);
    std::string fee;
    CString text;
    if (m_mode == 1) {
        text = Replaced("您选择的申请等级是：%%s1", "%%s1", gradeName.GetString());
    } else {
        // The fee is found by grade name, starting after the heading row. If no row matches it
        // stays empty, as it does in mode 1, and is sent like that.
        for (size_t r = 1; r < m_fees.size(); ++r)
            if (!m_fees[r].empty() && m_fees[r][0] == gradeName.GetString() &&
                static_cast<size_t>(m_periodChoice) < m_fees[r].size())
                fee = m_fees[r][static_cast<size_t>(m_periodChoice)];
        // No formatting function reads this text, so both percent signs belong to the marker and
        // are replaced together with it.
        text = "您选择的申请等级是：%%s1，缴费时间是%%s2，缴费金额为：%%s3";
        text = Replaced(text, "%%s1", gradeName.GetString());
        text = Replaced(text, "%%s2", kPeriods[m_periodChoice]);
        text = Replaced(text, "%%s3", fee);
    }
    SetDlgItemText(IDC_PAGE_TEXT, text.GetString());
    CString modeText;
    modes->GetLBText(modeSel, modeText);
    const CString question = Replaced("您选择的申请方式是：%%s", "%%s", modeText.GetString()) + "\r\n" + text;
    if (::MessageBox(m_hWnd, question.GetString(), m_caption.GetString(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
        return false;
    // The item data holds the grade number, the key of m_grades. The combo position would not do,
    // since it runs in another order.
    const uint32_t gradeNumber = static_cast<uint32_t>(grades->GetItemData(gradeSel));
    const auto record = m_grades.find(gradeNumber);
    // Cleared before a new attempt, so that Applied() does not report the success of an earlier
    // one.
    m_applied = 0;
    std::string agreement = record != m_grades.end() ? record->second.m_text : std::string();
    agreement += "\r\n\r\n";
    if (const auto browsable = m_browsable.find(gradeName.GetString()); browsable != m_browsable.end())
        agreement += "您可浏览的栏目列表为：\r\n" + browsable->second;
    CDlgAgreement box(this);
    if (box.Show(kMessageCaption, agreement.c_str()) != IDOK) {
        // A declined agreement returns to page 1 and reports true: the page has already been set
        // here, and a false would make NextPage step back once more.
        m_page = 1;
        ShowPage(m_page);
        return true;
    }
    m_chosenGrade = gradeName.GetString();
    // Mode 1 has no payment period and sends '1'; in mode 2 the choices 1 to 3 become '2' to '4',
    // so a quarter is sent as '2'.
    const int period = m_mode == 1 ? 0 : m_periodChoice;
    SendText(m_apply.BuildText(m_departNo, m_userNo, static_cast<char>('1' + period), fee, '3',
                               std::to_string(m_currentGrade), std::to_string(gradeNumber), '2',
                               static_cast<char>('0' + m_mode), 1),
             m_apply.GetFunctionNo());
    return true;
}

void CZiXunUserGrade::NextPage() {
    ++m_page;
    if (!ShowPage(m_page)) {
        // A refusal takes the counter back and shows the old page again, which is also what
        // re-enables the buttons that ShowPage disabled.
        --m_page;
        ShowPage(m_page);
    }
    // Repeated here because the index answer may have named the grade before the combo had any
    // entries.
    SelectGradeNamed(FirstApplicableLine());
}

void CZiXunUserGrade::PreviousPage() {
    // From page 1 this leads to 0. Page 0 leaves the Previous button disabled, so the button does
    // not lead back to the loading page.
    --m_page;
    ShowPage(m_page);
}

void CZiXunUserGrade::OnCancel() {
    if (::MessageBox(m_hWnd, "您确定退出申请？", m_caption.GetString(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
        IDYES)
        CNuvBaseDialog::OnCancel();
}

BOOL CZiXunUserGrade::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == CBN_SELCHANGE) {
        // The mode decides between the criteria and the fee list, so page 1 is laid out anew; on
        // other pages the change has no visible effect.
        if (id == IDC_MODE_COMBO && m_page == 1) ShowPage(1);
        if (id == IDC_GRADE_COMBO) OnGradeChosen();
        return TRUE;
    }
    if (code != BN_CLICKED) return CNuvBaseDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_PREVIOUS: PreviousPage(); return TRUE;
    case IDC_NEXT: NextPage(); return TRUE;
    case IDC_UPDATE: Update(); return TRUE;
    // Asks for the grade list, and through its answer the services, without a new index request.
    case IDC_RELOGIN: SendGradeList(); return TRUE;
    case IDC_AUTO_PROMPT:
        // Written at once when the box is clicked, in the inverted form that OnInitDialog reads:
        // checked is stored as 0.
        WritePrivateProfileString(kGradeSection, kGradeKey,
                                  IsDlgButtonChecked(IDC_AUTO_PROMPT) == BST_CHECKED ? "0" : "1",
                                  GetMainProfilePath().GetString());
        return TRUE;
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

// The grade combo lists the highest grade first, the tables the lowest.
void CZiXunUserGrade::OnGradeChosen() {
    CComboBox* grades = Combo(IDC_GRADE_COMBO);
    const int selection = grades ? grades->GetCurSel() : -1;
    if (selection < 0) return;
    // With 5 grades, combo entry 0 belongs to row 4 and entry 4 to row 0.
    const int row = grades->GetCount() - selection - 1;
    for (CListCtrl* list : {&m_criteriaList, &m_feeList}) {
        if (row < 0 || row >= list->GetItemCount()) continue;
        // Selecting a row raises a change notification that leads to OnListRow, which works out
        // the same combo entry and leaves it alone, so the two do not keep calling each other.
        list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list->EnsureVisible(row, FALSE);
    }
}

void CZiXunUserGrade::OnListRow(UINT id, int row, int column) {
    CComboBox* grades = Combo(IDC_GRADE_COMBO);
    if (!grades || row < 0) return;
    // The reverse of the sum in OnGradeChosen: with 5 grades, row 4 selects entry 0. A row beyond
    // the combo's entries gives a negative result and is ignored.
    const int entry = grades->GetCount() - row - 1;
    if (entry >= 0 && entry != grades->GetCurSel()) grades->SetCurSel(entry);
    CComboBox* periods = Combo(IDC_PERIOD_COMBO);
    // Column 0 holds the grade name, so fee column 1 selects period 0. A change of selection
    // passes -1 as the column and leaves the period as it is.
    if (id == IDC_FEE_LIST && column >= 1 && periods && periods->GetCount() >= column) periods->SetCurSel(column - 1);
}

BOOL CZiXunUserGrade::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Rows of the services list are not tied to the grade combo. The sender is checked before the
    // cast, because other controls send different structures.
    if (header && (header->idFrom == IDC_CRITERIA_LIST || header->idFrom == IDC_FEE_LIST)) {
        const auto* item = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // A click also tells the column, which picks the period; a selection made by keyboard
        // arrives just as a change. A change that removes the selection is passed over, and a
        // click outside the rows gives row -1, which OnListRow ignores.
        if (header->code == NM_CLICK) OnListRow(static_cast<UINT>(header->idFrom), item->iItem, item->iSubItem);
        else if (header->code == LVN_ITEMCHANGED && (item->uNewState & LVIS_SELECTED))
            OnListRow(static_cast<UINT>(header->idFrom), item->iItem, -1);
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}
