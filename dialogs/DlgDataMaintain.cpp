/*
 * Edits the bars of a K-line page by hand and moves them between page, files and quote server.
 * ShowBar fills the boxes from one bar and remembers its index and buffer. ApplyEdit checks that
 * both still hold, builds a changed copy of the whole array, gives it to the page and forgets the
 * shown bar, so another edit needs a new ShowBar. Loading a file also replaces the whole array,
 * while the upload sends what the boxes hold and leaves the page alone. The page pointer can
 * change or go to null through the registered message, so the commands test it before use.
 */
#include "dialogs/DlgDataMaintain.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/NameTables.h"
#include "app/NumberFormat.h"
#include "app/ProfileIni.h"
#include "chart/regions/CutTechAnalysis.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "data/DataPaths.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kCaption = "数据维护";
constexpr const char* kFileFilter = "数据文件 (*.day;*.min;*.nmn)|*.day;*.min;*.nmn|所有文件 (*.*)|*.*||";
constexpr UINT kPriceEdits[4] = {CDlgDataMaintain::IDC_OPEN, CDlgDataMaintain::IDC_HIGH, CDlgDataMaintain::IDC_LOW,
                                 CDlgDataMaintain::IDC_CLOSE};
// Same order as kLabels in the template below, where one index picks both the label and its box;
// reorder them together.
constexpr UINT kValueEdits[7] = {CDlgDataMaintain::IDC_DATE,  CDlgDataMaintain::IDC_OPEN,   CDlgDataMaintain::IDC_HIGH,
                                 CDlgDataMaintain::IDC_LOW,   CDlgDataMaintain::IDC_CLOSE,  CDlgDataMaintain::IDC_VOLUME,
                                 CDlgDataMaintain::IDC_AMOUNT};
constexpr int kUploadHead = 308;
constexpr int kUploadTail = 17;

ResourceRegistrar s_dlgDataMaintainTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate t;
    t.id = CDlgDataMaintain::IDD;
    t.caption = "数据维护 （鼠标双击后面选中指定日期K线）";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    t.rect = RECT{0, 0, 300, 206};
    static const char* const kLabels[7] = {"日期：", "开盘：", "最高：", "最低：", "收盘：", "成交量：", "成交额："};
    for (int i = 0; i < 7; ++i) {
        // Rows are 16 units apart from 8 down: the date (i = 0) sits at y = 8, the amount (i = 6)
        // at y = 104.
        const int y = 8 + i * 16;
        t.items.push_back(DialogItem("Static", 0xFFFF, kLabels[i], kShown | SS_RIGHT, {6, y + 2, 36, 10}));
        t.items.push_back(DialogItem("Edit", kValueEdits[i], "", kEdit, {44, y, 80, 12}));
    }
    t.items.push_back(DialogItem("Static", CDlgDataMaintain::IDC_DATE_TEXT, "", kShown | SS_LEFT, {128, 10, 90, 10}));
    // The three edit buttons start disabled, because no bar is shown yet; ShowBar enables them and
    // ApplyEdit and DeleteAll disable them again.
    t.items.push_back(DialogItem("Button", CDlgDataMaintain::IDC_SAVE, "保存修改", kButton | WS_DISABLED, {134, 40, 70, 14}));
    t.items.push_back(DialogItem("Button", CDlgDataMaintain::IDC_INSERT, "插入数据", kButton | WS_DISABLED, {134, 58, 70, 14}));
    t.items.push_back(DialogItem("Button", CDlgDataMaintain::IDC_DELETE, "删除数据", kButton | WS_DISABLED, {134, 76, 70, 14}));
    t.items.push_back(DialogItem("Button", CDlgDataMaintain::IDC_SAVE_FILE, "保存到文件...", kButton, {222, 40, 70, 14}));
    t.items.push_back(DialogItem("Button", CDlgDataMaintain::IDC_LOAD_FILE, "从文件装入...", kButton, {222, 58, 70, 14}));
    t.items.push_back(DialogItem("Button", CDlgDataMaintain::IDC_DELETE_ALL, "全部删除", kButton, {222, 76, 70, 14}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "密码：", kShown | SS_RIGHT, {134, 108, 26, 10}));
    t.items.push_back(DialogItem("Edit", CDlgDataMaintain::IDC_PASSWORD, "", kEdit | ES_PASSWORD, {162, 106, 50, 12}));
    t.items.push_back(DialogItem("Button", CDlgDataMaintain::IDC_UPLOAD, "修改到服务器", kButton, {222, 105, 70, 14}));
    t.items.push_back(DialogItem("Static", 0xFFFF,
                                 "敬请注意：\r\n   1、 如果修改的数据供服务器使用，则建议下载数据后修改。\r\n"
                                 "   2、 数据修改后，必须\"保存到文件\"，否则为临时修改，下次打开时将不是修改后的结果。",
                                 kShown | SS_LEFT, {6, 126, 288, 52}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "退出", kButton, {242, 186, 50, 14}));
    RegisterDialogTemplate(std::move(t));
});

// Windows gives the same number to everyone who registers this string, so the sender and this
// window agree without a shared constant. The number is known only at run time and cannot be a
// case label.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

// A missing control reads as empty text, which the number conversions of the callers turn into 0.
CString TextOf(const CWnd* dialog, UINT id) {
    CString text;
    if (CWnd* control = dialog->GetDlgItem(static_cast<int>(id))) control->GetWindowText(text);
    return text.Trim();
}

// The stock the page shows (its code in the page's own record).
const StockInfo* PageStock(const CCutTechAnalysis& page) { return page.GetStockRecord(); }

// Writes the low bytes of value first, so 0x0403 in two bytes becomes 03 04. It overwrites in
// place and does not grow the string: at + bytes must lie within it.
void PutLE(std::string& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// On false, out is left as it was. The folder names end in a backslash because ProposeFile puts
// them straight behind a path.
bool BarFilePeriodOf(int periodCode, BarFilePeriod& out) {
    switch (periodCode) {
    case 1: out = {kDataMinuteBars, "一分钟\\"}; return true;
    case 2: out = {kDataFiveMinuteBars, "五分钟\\"}; return true;
    case 6: out = {kDataDayBars, "日线\\"}; return true;
    default: return false;
    }
}

// Codes 3 to 5 share type 48 with code 2, and 7 and 8 share type 16 with 6, so only the multiplier
// tells them apart: code 4 gives 48 and 6, code 2 gives 48 and 0. On false both outputs keep their
// old values.
bool UploadPeriodOf(int periodCode, uint16_t& dataType, uint16_t& multiplier) {
    static constexpr struct {
        int code;
        uint16_t type, multiplier;
    } kPeriods[] = {{1, 192, 0}, {2, 48, 0}, {3, 48, 3}, {4, 48, 6}, {5, 48, 12}, {6, 16, 0}, {7, 16, 7}, {8, 16, 30}};
    for (const auto& p : kPeriods)
        if (p.code == periodCode) {
            dataType = p.type;
            multiplier = p.multiplier;
            return true;
        }
    return false;
}

std::string BuildBarUploadPacket(uint32_t key, uint16_t dataType, uint16_t multiplier, int32_t password,
                                 const StockCode& code, const std::vector<BarRecord>& bars) {
    const size_t barBytes = bars.size() * sizeof(BarRecord);
    // The string starts out all zero, so the gaps between the fields and the tail need no writing
    // of their own.
    std::string packet(kUploadHead + barBytes + kUploadTail, '\0');
    PutLE(packet, 0, 0x0403, 2);
    PutLE(packet, 4, key, 4);
    PutLE(packet, 16, 298, 2);
    PutLE(packet, 20, 2, 2);
    PutLE(packet, 22, dataType, 4);
    PutLE(packet, 34, static_cast<uint32_t>(password), 4);
    PutLE(packet, 40, multiplier, 2);
    // The code is copied as raw bytes and has to end before offset 304, where the length field
    // starts.
    std::memcpy(packet.data() + 46, &code, sizeof code);
    // Counts the bar bytes alone, without head or tail. The field takes offsets 304 to 307 and so
    // closes the 308-byte head; the bars follow at once.
    PutLE(packet, 304, static_cast<uint32_t>(barBytes), 4);
    if (barBytes) std::memcpy(packet.data() + kUploadHead, bars.data(), barBytes);
    return packet;
}

// Null or unreadable text gives 0, and a unit of zero or less counts as 1. "12.34" at unit 100
// becomes 1234. The product is checked before rounding, so infinities, NaN and values that would
// not fit in 32 bits also give 0.
int32_t PriceFromText(const char* text, int unit) {
    const double value = std::atof(text ? text : "") * (unit > 0 ? unit : 1);
    if (!std::isfinite(value) || std::fabs(value) > 2147483646.0) return 0;
    return static_cast<int32_t>(std::llround(value));
}

namespace {

// Looks the connection up afresh on each call and returns null unless it is connected, so no
// caller keeps a pointer to a connection that has since gone.
CCommConnection* MainQuoteConnection() {
    CCommManager* manager = GetCommManager();
    CProfileIni ini;
    CCommConnection* connection = manager ? manager->GetConnection(ini.GetSiteMainServerClass()) : nullptr;
    return connection && connection->IsConnected() ? connection : nullptr;
}

}  // namespace

// Returns a reference to one shared object, so assigning to its members changes the route for
// every window. The default send looks up the connection again, since it may drop while the
// confirmation box of UploadBar is open.
CDlgDataMaintain::UploadLink& CDlgDataMaintain::Link() {
    static UploadLink link{[] { return MainQuoteConnection() != nullptr; },
                           [](const void* data, int length) {
                               CCommConnection* connection = MainQuoteConnection();
                               return connection && connection->Send(data, static_cast<DWORD>(length)) != 0;
                           }};
    return link;
}

CDlgDataMaintain::CDlgDataMaintain(CCutTechAnalysis* page, CWnd* parent, HWND* slot)
    : CNuvBaseDialog(IDD, parent), m_pPage(page), m_pSlot(slot) {}

// The dialog must come from the heap, as PostNcDestroy deletes it. OnInitDialog, and with it the
// first ShowBar, runs inside Create, before *slot is set.
CDlgDataMaintain* CDlgDataMaintain::Open(CCutTechAnalysis* page, CWnd* parent, HWND* slot) {
    auto* dialog = new CDlgDataMaintain(page, parent, slot);
    CWnd* owner = parent ? parent->GetTopLevelParent() : nullptr;
    if (!dialog->Create(IDD, owner)) {
        delete dialog;
        return nullptr;
    }
    if (slot) *slot = dialog->GetSafeHwnd();
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

// The slot is written here, so the HWND it points to must outlive the window. Deleting comes last,
// as no member may be touched after it.
void CDlgDataMaintain::PostNcDestroy() {
    OnDialogDestroyed();
    if (m_pSlot && *m_pSlot) *m_pSlot = nullptr;
    delete this;
}

BOOL CDlgDataMaintain::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    ShowBar(-1);
    m_bModified = false;
    return TRUE;
}

LRESULT CDlgDataMaintain::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CompileDataMessage()) {
        if (!lParam) {
            // The page is going away, so the pointer is dropped before the window is torn down.
            // DestroyWindow ends in PostNcDestroy, which deletes this object; nothing after it may
            // use a member.
            m_pPage = nullptr;
            DestroyWindow();
            return 0;
        }
        // A new page makes the remembered bar and unsaved typing meaningless, so the flag is
        // cleared and the boxes are filled from the new page's cursor bar.
        m_pPage = reinterpret_cast<CCutTechAnalysis*>(lParam);
        m_bModified = false;
        ShowBar(-1);
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

BOOL CDlgDataMaintain::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == EN_CHANGE) {
        // Only the trader's typing counts; text set by the program arrives while m_bFilling is
        // true. The range test relies on the ids from open to amount running from 1158 to 1163
        // without a gap; the date box, 10132, lies outside it.
        if (!m_bFilling && id >= IDC_OPEN && id <= IDC_AMOUNT) m_bModified = true;
        return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
    switch (id) {
    case IDC_SAVE: ApplyEdit(kChange); return TRUE;
    case IDC_INSERT: ApplyEdit(kInsert); return TRUE;
    case IDC_DELETE: ApplyEdit(kRemove); return TRUE;
    case IDC_LOAD_FILE: LoadFromFile(); return TRUE;
    case IDC_SAVE_FILE: SaveToFile(); return TRUE;
    case IDC_DELETE_ALL: DeleteAll(); return TRUE;
    case IDC_UPLOAD: UploadBar(); return TRUE;
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

CBarBuffer* CDlgDataMaintain::Buffer() const { return m_pPage ? m_pPage->m_pMainBuffer : nullptr; }

void CDlgDataMaintain::Tell(const char* text) {
    ::MessageBox(GetSafeHwnd(), text, kCaption, MB_OK | MB_ICONINFORMATION);
}

void CDlgDataMaintain::EnableEditButtons(BOOL enable) {
    for (UINT id : {IDC_SAVE, IDC_INSERT, IDC_DELETE})
        if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(enable);
}

// Setting the text raises EN_CHANGE just as typing does, so m_bFilling must cover every call or an
// emptied box would count as an edit.
void CDlgDataMaintain::ClearEdits() {
    m_bFilling = true;
    for (UINT id : kValueEdits) SetDlgItemText(static_cast<int>(id), "");
    SetDlgItemText(IDC_DATE_TEXT, "");
    m_bFilling = false;
}

void CDlgDataMaintain::ShowBar(int index) {
    if (!m_pPage) return;
    if (index == -1) index = m_pPage->GetCursorBar();
    CBarBuffer* buffer = Buffer();
    if (!buffer || buffer->m_nBarCount <= 0 || !buffer->GetBars() || index < 0 || index >= buffer->m_nBarCount) {
        // An index of -1 makes ApplyEdit return at once, so a bar shown earlier cannot be changed
        // by mistake.
        m_nShown = -1;
        return;
    }
    EnableEditButtons(TRUE);
    m_nShown = index;
    // Kept only to be compared: ApplyEdit refuses when the page has changed to another buffer,
    // where the same index would mean a different bar.
    m_pShownBuffer = buffer;
    const BarRecord bar = buffer->GetBars()[index];
    if (!GetFrameDataSink()) return;
    const int unit = GetPriceUnitOfCode(&buffer->m_code);
    const int decimals = GetPriceDecimalsEx(&buffer->m_code);
    m_bFilling = true;
    SetDlgItemText(IDC_DATE, CString::Formatted("%.f", static_cast<double>(bar.m_dwDate)));
    SetDlgItemText(IDC_DATE_TEXT, FormatBarTime(bar.m_dwDate, m_pPage->GetPeriodCode(), 1));
    const int32_t prices[4] = {bar.m_nOpen, bar.m_nHigh, bar.m_nLow, bar.m_nClose};
    for (int i = 0; i < 4; ++i) {
        const CString text = FormatSignedLongText(prices[i], 0, unit, static_cast<SHORT>(decimals), 0);
        SetDlgItemText(static_cast<int>(kPriceEdits[i]), text.IsEmpty() ? text : text.Mid(1));
    }
    SetDlgItemText(IDC_VOLUME, CString::Formatted("%.0f", static_cast<double>(bar.m_dwVolume)));
    // The amount is held in thousands: a stored 5 shows as 5000. BarFromEditBoxes divides by 1000
    // again.
    SetDlgItemText(IDC_AMOUNT, CString::Formatted("%.0f", static_cast<double>(bar.m_nAmount) * 1000.0));
    m_bFilling = false;
}

BarRecord BarFromEditBoxes(const CWnd* dialog, int unit) {
    using D = CDlgDataMaintain;
    // Fields without a box stay zero; they are not carried over from the bar that was shown.
    BarRecord bar{};
    bar.m_dwDate = static_cast<uint32_t>(std::strtoul(TextOf(dialog, D::IDC_DATE).GetString(), nullptr, 10));
    bar.m_nOpen = PriceFromText(TextOf(dialog, D::IDC_OPEN).GetString(), unit);
    bar.m_nHigh = PriceFromText(TextOf(dialog, D::IDC_HIGH).GetString(), unit);
    bar.m_nLow = PriceFromText(TextOf(dialog, D::IDC_LOW).GetString(), unit);
    bar.m_nClose = PriceFromText(TextOf(dialog, D::IDC_CLOSE).GetString(), unit);
    const double volume = std::atof(TextOf(dialog, D::IDC_VOLUME).GetString());
    const double amount = std::atof(TextOf(dialog, D::IDC_AMOUNT).GetString()) / 1000.0;
    // Out of range values become 0, because converting a double that does not fit the integer type
    // is undefined. Fractions are cut, not rounded: a volume of 1234.9 gives 1234, and an amount
    // of 5999 is stored as 5.
    bar.m_dwVolume = volume > 0 && volume < 4294967295.0 ? static_cast<uint32_t>(volume) : 0;
    bar.m_nAmount = std::fabs(amount) < 2147483647.0 ? static_cast<int32_t>(amount) : 0;
    return bar;
}

BarRecord CDlgDataMaintain::BarFromEdits(int unit) const { return BarFromEditBoxes(this, unit); }

void CDlgDataMaintain::ApplyEdit(EditKind kind) {
    // Change and insert need something typed since the bar was shown; a delete does not use the
    // boxes and needs only a shown bar.
    if (m_nShown < 0 || (kind != kRemove && !m_bModified)) return;
    CBarBuffer* buffer = Buffer();
    if (!buffer || buffer != m_pShownBuffer || !buffer->GetBars() || m_nShown >= buffer->m_nBarCount) return;
    if (!GetFrameDataSink()) return;
    const BarRecord edited = BarFromEdits(GetPriceUnitOfCode(&buffer->m_code));
    const BarRecord* bars = buffer->GetBars();
    // The work is done on a copy, since the page takes a whole new array and its own bars must
    // stay intact until then. With three bars and index 1 shown, an insert puts the new bar at 1
    // and moves the old one to 2; a delete leaves two bars.
    std::vector<BarRecord> made(bars, bars + buffer->m_nBarCount);
    const auto at = made.begin() + m_nShown;
    switch (kind) {
    case kChange: *at = edited; break;
    case kInsert: made.insert(at, edited); break;
    case kRemove: made.erase(at); break;
    }
    m_pPage->ReplaceMainBars(made.data(), static_cast<int>(made.size()));
    // After an insert or delete the old index may point at another bar, so the trader has to pick
    // one again.
    m_nShown = -1;
    m_bModified = false;
    ClearEdits();
    EnableEditButtons(FALSE);
}

// The caller must have checked m_pPage. Only an unsuitable period is told to the trader; a missing
// buffer or a path without a folder part returns false silently.
bool CDlgDataMaintain::ProposeFile(const char* refusal, CString& folder, CString& name, uint16_t& dataType) {
    BarFilePeriod period;
    if (!BarFilePeriodOf(m_pPage->GetPeriodCode(), period)) {
        Tell(refusal);
        return false;
    }
    dataType = period.dataType;
    const CBarBuffer* buffer = Buffer();
    if (!buffer) return false;
    const CString root = GetDirectory(DIR_MODIFIED_DATA);
    const CString path = BuildDataFilePath(&buffer->m_code, dataType, kPathOrdinary, root.GetString(), nullptr);
    const int cut = path.ReverseFind('\\');
    if (path.IsEmpty() || cut < 0) return false;
    folder = path.Left(cut + 1) + period.folder;
    name = path.Mid(cut + 1);
    // Made before the dialog opens, so that the proposed starting folder exists.
    files::CreateFolderTree(folder.view());
    return true;
}

void CDlgDataMaintain::LoadFromFile() {
    if (!m_pPage) return;
    CString folder, name;
    uint16_t dataType = 0;
    if (!ProposeFile("只有一分钟、五分钟、日线才能够装入！", folder, name, dataType)) return;
    CFileDialog chooser(TRUE, nullptr, name.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileFilter, this);
    // The dialog keeps a bare pointer into folder, which must therefore stay unchanged until
    // DoModal returns.
    chooser.m_ofn.lpstrInitialDir = folder.GetString();
    if (chooser.DoModal() != IDOK) return;
    // Read only: a file the trader may not change still loads.
    std::string bytes;
    if (!files::ReadAll(chooser.GetPathName().view(), bytes)) {
        Tell("文件不存在！");
        return;
    }
    if (bytes.empty()) return;
    // A bar file is nothing but BarRecords end to end, so a length that is not a whole multiple of
    // the record size cannot be one. This is the only check made on the contents.
    if (bytes.size() % sizeof(BarRecord) != 0) {
        Tell("无效的文件格式！");
        return;
    }
    CBarBuffer* buffer = Buffer();
    StockInfo* stock = buffer ? FindStockOrCurrent(&buffer->m_code, false) : nullptr;
    if (!stock) {
        Tell("无此代码！");
        return;
    }
    std::vector<BarRecord> bars(bytes.size() / sizeof(BarRecord));
    std::memcpy(bars.data(), bytes.data(), bytes.size());
    // The bars are the page's stock's: the file names none.
    for (BarRecord& bar : bars) bar.m_dwExtraHandle = 0;
    // The stock is set first and the bars last, so that the loaded bars are the final thing put
    // into the page.
    m_pPage->ChangeStock(stock);
    m_pPage->ReplaceMainBars(bars.data(), static_cast<int>(bars.size()));
    m_nShown = -1;
}

void CDlgDataMaintain::SaveToFile() {
    if (!m_pPage) return;
    CString folder, name;
    uint16_t dataType = 0;
    if (!ProposeFile("只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！", folder, name, dataType)) return;
    const CBarBuffer* buffer = Buffer();
    if (!buffer || buffer->m_nBarCount <= 0 || !buffer->GetBars()) return;
    CFileDialog chooser(FALSE, nullptr, name.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileFilter, this);
    chooser.m_ofn.lpstrInitialDir = folder.GetString();
    if (chooser.DoModal() != IDOK) return;
    // Writes the array as it lies in memory, with no header, which is the layout LoadFromFile
    // reads back.
    const std::string_view bytes(reinterpret_cast<const char*>(buffer->GetBars()),
                                 static_cast<size_t>(buffer->m_nBarCount) * sizeof(BarRecord));
    // Replaced whole: a failed write keeps the old file.
    if (!atomicfile::WriteFile(chooser.GetPathName().view(), bytes))
        Tell(CString::Formatted("文件保存失败：%s", chooser.GetPathName().GetString()).GetString());
}

void CDlgDataMaintain::DeleteAll() {
    if (!m_pPage) return;
    BarFilePeriod period;
    if (!BarFilePeriodOf(m_pPage->GetPeriodCode(), period)) {
        Tell("只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！");
        return;
    }
    const CBarBuffer* buffer = Buffer();
    if (!buffer || buffer->m_nBarCount <= 0) return;
    // Passes an empty root where ProposeFile passes the modified-data directory, and adds no
    // period folder, so the path differs from the one proposed for saving.
    const CString path = BuildDataFilePath(&buffer->m_code, period.dataType, kPathOrdinary, "", nullptr);
    if (!path.IsEmpty()) files::DeleteFile(path.view());
    m_pPage->ReplaceMainBars(nullptr, 0);
    m_nShown = -1;
    ClearEdits();
    EnableEditButtons(FALSE);
    // Reload comes after the file is deleted and the page emptied; run earlier, it could still
    // find the old local file.
    m_pPage->Reload();
}

void CDlgDataMaintain::UploadBar() {
    if (!m_pPage) return;
    if (m_pPage->GetPeriodCode() == 9) {
        Tell("多周期数据不能上传!");
        return;
    }
    const StockInfo* stock = PageStock(*m_pPage);
    // Uses the page's stock first, then the code of its buffer, then an empty code. The code also
    // decides the price unit used to read the boxes.
    const StockCode code = stock ? stock->m_code : (Buffer() ? Buffer()->m_code : StockCode{});
    const BarRecord bar = BarFromEdits(GetPriceUnitOfCode(&code));
    UploadLink& link = Link();
    if (!link.connected || !link.connected()) {
        Tell("没有连接服务器，请关闭重新打开!");
        return;
    }
    // The second button, No, is the default, so pressing Enter by habit does not send anything.
    if (::MessageBox(GetSafeHwnd(), "您执行了修改服务器数据的操作，确认是否继续?", kCaption,
                   MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2) != IDYES)
        return;
    uint16_t dataType = 0, multiplier = 0;
    if (!UploadPeriodOf(m_pPage->GetPeriodCode(), dataType, multiplier)) return;
    const CString password = TextOf(this, IDC_PASSWORD);
    if (password.IsEmpty()) {
        Tell("密码不能为空");
        return;
    }
    const std::string packet =
        BuildBarUploadPacket(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), dataType, multiplier,
                             static_cast<int32_t>(std::strtol(password.GetString(), nullptr, 10)), code, {bar});
    if (!link.send || !link.send(packet.data(), static_cast<int>(packet.size())))
        Tell("没有连接服务器，请关闭重新打开!");
}
