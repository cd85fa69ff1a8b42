/*
 * Lists the login user's stored prompt records in a dialog and, on a double click, leads the
 * information tree page to the chosen one. FillList reads and sorts the records; m_records owns
 * them, and each list item holds a plain pointer to its own. OpenSelected follows that pointer,
 * checks the service grade, requests the titles of the record's column, leaves the record's index
 * in PendingInfoItemIndex and closes the dialog.
 */
#include "info/PimPrompList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/InfoServiceTable.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "info/InfoListShow.h"
#include "info/InfoTempFolder.h"
#include "info/service/DlgDownloadAttachFile.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr SHORT kInfoBackColor = 83;     // 资讯背景颜色
constexpr SHORT kInfoTextColor = 84;     // 资讯前景颜色
constexpr SHORT kInfoBrowseFont = 2009;  // 资讯浏览

// "NUV_GET_NUVMAIN" + 108 with 38 asks the frame for the grade application.
constexpr WPARAM kUserGradeRequest = 108;
constexpr LPARAM kUserGradePage = 38;

ResourceRegistrar s_pimPrompListTemplate([] {
    DialogTemplate t;
    t.id = CPimPrompList::IDD;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "MS Shell Dlg";
    t.pointSize = 8;
    t.rect = RECT{0, 0, 435, 194};
    t.items = {DialogItem("SysListView32", CPimPrompList::IDC_LIST, "",
                          WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                          {0, 0, 435, 194})};
    RegisterDialogTemplate(std::move(t));
});

CPimPrompList* g_current = nullptr;

// The list's small picture: a closed letter on white (white is the mask).
const ResourceRegistrar s_images([] {
    constexpr int kSize = 16;
    // The paper is slightly off white, so the white mask makes only the area around the letter
    // transparent.
    constexpr uint32_t kWhite = 0xFFFFFFFFu, kEdge = 0xFF2A4F8Au, kPaper = 0xFFFFF3C0u;
    std::vector<uint32_t> argb(kSize * kSize, kWhite);
    for (int y = 3; y <= 12; ++y)
        for (int x = 1; x <= 14; ++x) {
            const bool edge = y == 3 || y == 12 || x == 1 || x == 14;
            // The flap: two lines from the upper corners to the middle.
            const bool flap = y - 3 == x - 1 || y - 3 == 14 - x;
            // The flap lines start at columns 1 and 14 of row 3 and reach columns 7 and 8 in row
            // 9. Without the row limit they would cross and run on to the lower edge.
            argb[static_cast<size_t>(y) * kSize + x] = edge || (flap && y <= 9) ? kEdge : kPaper;
        }
    RegisterBitmapPixels(CPimPrompList::kImagesBitmap, kSize, kSize, std::move(argb));
});

}  // namespace

CPimPrompList::~CPimPrompList() {
    // Another dialog may have taken over g_current since, and its entry must survive this one.
    if (g_current == this) g_current = nullptr;
}

// The object can outlive its window, between the closing of the dialog and the destructor, so the
// window is tested as well.
CPimPrompList* CPimPrompList::Current() { return g_current && ::IsWindow(g_current->m_hWnd) ? g_current : nullptr; }

int& PendingInfoItemIndex() {
    // Holds -1 until a record is opened. The value outlives the dialog, and the returned reference
    // lets callers reset it.
    static int index = -1;
    return index;
}

BEGIN_MESSAGE_MAP(CPimPrompList, CNuvBaseDialog)
END_MESSAGE_MAP()

CPimPrompList::CPimPrompList(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

BOOL CPimPrompList::OnInitDialog() {
    m_list.SubclassDlgItem(IDC_LIST, this);
    CNuvBaseDialog::OnInitDialog();
    g_current = this;
    CenterWindow();
    SetWindowText("信息列表");
    FillList();
    return TRUE;
}

void CPimPrompList::FillList() {
    m_list.SetExtendedStyle(0x100);
    m_list.SetImageStyle(21);
    CBitmap images;
    m_images.DeleteImageList();
    if (images.LoadBitmap(kImagesBitmap) && m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 3)) {
        m_images.Add(&images, RGB(255, 255, 255));
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    }
    // The information colours and font of the environment.
    if (CEnvironment* env = GetEnvironment()) {
        if (CLineAttr* back = env->FindColorItem(kInfoBackColor)) {
            m_list.SetBkColor(back->color);
            m_list.SetTextBkColor(back->color);
        }
        if (CLineAttr* text = env->FindColorItem(kInfoTextColor)) m_list.SetTextColor(text->color);
        // The list only borrows the font; the environment keeps owning it, so it must outlast its
        // use here.
        if (CEnvValueItem* font = env->FindFontItem(kInfoBrowseFont); font && font->font) m_list.SetFont(font->font.get());
    }
    // The items go before the records, because their data points into m_records.
    m_list.DeleteAllItems();
    m_records.clear();
    CRect client;
    GetClientRect(&client);
    m_list.InsertColumn(0, "标题列表", LVCFMT_LEFT, client.Width() - 20);
    // Without a page frame or a folder the dialog stays open with an empty list.
    if (!GetActivePageHost()) return;
    const CString folder = TempFolderFor(GetLoginUser().GetString(), 2);
    if (folder.IsEmpty()) return;
    const CString file = folder + "PrompList.dat";
    struct Row {
        CString text;
        std::unique_ptr<InfoPromptRecord> record;
    };
    std::vector<Row> rows;
    for (auto& record : ReadPromptList(file.GetString())) {
        // Both are packed decimal numbers: time 93005 splits into 9, 30 and 5 and is shown as
        // 09:30:05.
        const int date = record->Date(), time = record->Time();
        CString text;
        // The stamp comes first and is padded to fixed widths, so sorting the texts in descending
        // order puts the newest first. Titles decide only between equal times, and fully equal
        // rows keep their file order.
        text.Format("%4d年%02d月%02d日%02d:%02d:%02d  ", date / 10000, date / 100 % 100, date % 100, time / 10000,
                    time / 100 % 100, time % 100);
        text += record->Title();
        rows.push_back({text, std::move(record)});
    }
    // The list keeps itself sorted by its texts (GBK bytes), descending.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return std::strcmp(a.text.GetString(), b.text.GetString()) > 0; });
    for (Row& row : rows) {
        const int item = m_list.InsertItem(m_list.GetItemCount(), row.text.GetString(), 0);
        // Moving the unique_ptr or growing m_records leaves the record at its address, so this
        // pointer holds until m_records is cleared.
        m_list.SetItemData(item, reinterpret_cast<DWORD_PTR>(row.record.get()));
        m_records.push_back(std::move(row.record));
    }
}

BOOL CPimPrompList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_LIST && header->code == NM_DBLCLK) {
        OpenSelected();
        // The notification counts as handled even if OpenSelected found no selection or was
        // refused.
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

bool CPimPrompList::OpenSelected() {
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) return false;
    const auto* record = reinterpret_cast<const InfoPromptRecord*>(m_list.GetItemData(item));
    if (!record) return false;
    // A record with service 0 skips the grade check. After a refusal the dialog stays open,
    // whichever button was pressed.
    if (record->Service() != 0 && GetInfoServiceTable().IsServiceDenied(record->Service())) {
        // A grade too low for the item: offer the grade application.
        if (::MessageBox(GetSafeHwnd(), "您目前的级别已经不够看该条资讯，是否马上提升你的级别？", "提示",
                         MB_YESNO | MB_ICONQUESTION) == IDYES)
            if (CPageHostFrame* frame = GetActivePageHost())
                frame->PostMessage(g_uMsgGetNuvMain, g_uMsgGetNuvMain + kUserGradeRequest, kUserGradePage);
        return false;
    }
    InfoTreePageList clear;
    clear.mode = 2;
    OpenInfoTreePageList(clear);
    // The column's tree path and file pattern, for the title request.
    const CString name = PromptColumnKey(record->Path());
    // For the name "news" the entry is "news\news;news\%s". The "%s" is joined in as plain text
    // and stays in the stored value.
    const CString entry = name + "\\" + name + ";" + name + "\\%s";
    if (!name.IsEmpty()) {
        // Written before the title request, which refers to the entry by the same section and key.
        WritePrivateProfileString("_系统信息_", name.GetString(), entry.GetString(),
                                  (GetDirectory(DIR_SETTING) + "InfoTree.ini").GetString());
        // The column's titles come through the title-list window into the page.
        RequestInfoTitles("_系统信息_", name.GetString(), nullptr);
    }
    // Set before OnOK, so the index is in place once the dialog ends. This also happens when the
    // column name is empty and no titles were requested.
    PendingInfoItemIndex() = record->ItemIndex();
    OnOK();
    return true;
}
