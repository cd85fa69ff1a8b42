// What the browse dialog does when a title is selected: the content request,
// the read mark, the content answer and the news pages fetched over HTTP.
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/DirectoryTable.h"
#include "app/InfoRequests.h"
#include "app/InfoServiceTable.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/ui/InfoPageView.h"
#include "comm/ServicePacket.h"
#include "data/DataBuffer.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "info/DlgZiDuroDataBrowse.h"
#include "info/service/DlgDownloadAttachFile.h"
#include "info/service/DlgTwZiXunInfo.h"
#include "info/service/InfoText.h"
#include "info/DlgZiDuroDataBrowseListed.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/Http.h"
#include "platform/Time.h"

namespace {
// Brings the content of a selected title to the view by one of two ways. OnEntryMessage leads to
// OnSelected, which sends a request; OnCommData later matches the answer by the dialog's key and
// the noted requests, and shows it as text or through a file. News pages instead come from a
// worker thread: it leaves the page in the shared NewsFetch under its lock and posts a message,
// after which OnNewsPageReady fills the list through ShowItems. From then on a selected news title
// shows a stored body without any request.
constexpr WORD kContentRequest = 0x0503;
// Positions in an answer: the dialog's key at 4, the declared data length at 416 and the data from
// 420 on, so a shorter answer cannot be read.
constexpr int kKeyOffset = 4, kLengthOffset = 416, kDataOffset = 420;
// A news page larger than this is neither kept nor shown.
constexpr int64_t kLargestNewsPage = 16 << 20;
constexpr UINT kNewsPageReady = WM_APP + 0x2A1;
constexpr int16_t kReadReportFunction = 20096;
// The values SendReadReport passes must keep the order of the field names here: index number,
// date, service number, title.
constexpr const char* kReadReportTemplate = "4,1,l_index_no,l_send_date,l_service_no,vc_zx_title,%d,%s,%d,%s,";

// The page shown instead of an item the trader's grade may not read.
constexpr const char* kUpgradeSource = "Send_UpdateGrade.ini";
constexpr const char* kUpgradePage = "UpdateGradeTip.htm";
constexpr const char* kUpgradeNotice = "对不起，目前您没有权限查看该信息。\r\n可以通过提升会员等级获得相应权限。\r\n";
constexpr const char* kUpgradeSeparator = "<DIV>  </DIV>\r\n<DIV>  </DIV>\r\n<DIV>  </DIV>";
constexpr const char* kUpgradeDefaultBody = "<DIV>KomHTML_Replace_Name_List</DIV>";
constexpr const char* kUpgradeDefaultFile =
    "<DIV><STRONG><a href=\"KomHTML_Replace_Info_Href\"><font color=\"red\">KomHTML_Replace_Info</font></a><STRONG></DIV>";

// The number of bytes that may be read. A received count of 0 means the total is used, and a count
// above the total is cut to it: 600 received of 500 gives 500.
size_t ReceivedLength(const CommNotify& answer) {
    const DWORD received = answer.m_dwReceived ? answer.m_dwReceived : answer.m_dwTotal;
    return std::min(received, answer.m_dwTotal);
}

// The news fetch: at most one runs; the page waits here for the GUI thread.
// At the program's end a running fetch is stopped and waited for, so that it
// never outlives what it uses.
struct NewsFetch {
    // Guards url, window, page and ready, which the worker and the GUI thread both use. The stop
    // flag is atomic instead, because the running transfer polls it without the lock.
    std::mutex lock;
    CString url;  // empty: no fetch runs
    HWND window = nullptr;
    std::string page;
    bool ready = false;
    std::thread worker;
    std::atomic<bool> stopping{false};
    ~NewsFetch() {
        // Must be set before the join, which would otherwise last as long as the transfer does.
        stopping = true;
        if (worker.joinable()) worker.join();
    }
};
NewsFetch& News() {
    static NewsFetch fetch;
    return fetch;
}

// Runs on the worker thread. It gets its own copy of the address and only a window handle, so it
// never touches the dialog object, which may be gone before the page arrives.
void FetchNewsPage(std::string url, HWND window) {
    http::HttpRequest request;
    request.url = url;
    request.headers = {"Cache-Control: no-cache", "Pragma: no-cache"};
    request.bodyCap = static_cast<size_t>(kLargestNewsPage);
    // Stops the transfer as soon as the announced length is over the cap. An unannounced length is
    // not stopped here, and bodyCap limits it.
    request.progress = [](uint64_t, int64_t announced) { return announced <= kLargestNewsPage; };
    request.stopRequested = [] { return News().stopping.load(); };
    const http::HttpResponse response = http::Perform(request);
    // A page without a Content-Length runs to the end of the connection,
    // within the same cap.
    const bool shown = response.Ok() && response.status == 200 && response.contentLength <= kLargestNewsPage &&
                       response.body.size() <= static_cast<size_t>(kLargestNewsPage);
    std::lock_guard<std::mutex> guard(News().lock);
    if (shown) {
        // With a Content-Length only that many bytes are kept: 100 announced and 120 read leaves
        // the first 100.
        News().page = response.contentLength >= 0 ? response.body.substr(0, static_cast<size_t>(response.contentLength))
                                                  : response.body;
        News().ready = true;
        News().window = window;
        // Posted and not sent: the lock is held here and the GUI thread's handler needs it in
        // TakeNewsPage, so a sent message would leave both threads waiting for each other.
        if (::IsWindow(window)) ::PostMessage(window, kNewsPageReady, 0, 0);
    }
    // Done after a failure as well, since a filled url would block every later fetch. The window
    // is not told of a failure.
    News().url.Empty();
}
}  // namespace

bool IsNewsFetchRunning() {
    std::lock_guard<std::mutex> guard(News().lock);
    return !News().url.IsEmpty();
}

void CDlgZiDuroDataBrowse::StartNewsFetch(const CString& url) {
    std::thread finished;
    {
        std::lock_guard<std::mutex> guard(News().lock);
        if (!News().url.IsEmpty() || url.IsEmpty()) return;
        // Setting the address under the lock claims the single place before the thread exists, so
        // a second call in between returns above.
        News().url = url;
        // The old thread object must be moved out and joined: assigning a new thread over a
        // joinable one ends the program.
        finished = std::move(News().worker);
    }
    // The last fetch has left its page: its thread only ends now.
    if (finished.joinable()) finished.join();
    try {
        std::thread worker(FetchNewsPage, url.str(), GetSafeHwnd());
        std::lock_guard<std::mutex> guard(News().lock);
        News().worker = std::move(worker);
    } catch (...) {
        // Starting a thread can throw. The claim is then given back, so that a later call can try
        // again.
        std::lock_guard<std::mutex> guard(News().lock);
        News().url.Empty();
    }
}

// The page a finished fetch left for this window.
static bool TakeNewsPage(HWND window, CString& page) {
    std::lock_guard<std::mutex> guard(News().lock);
    // A page meant for another window is left where it is.
    if (!News().ready || News().window != window) return false;
    page = CString(std::move(News().page));
    News().page.clear();
    // Each page is handed out once; a second message for it finds nothing.
    News().ready = false;
    return true;
}

// Finds the entry behind a row, with -1 for the selection mark, or null when there is no such row
// or no copy behind it. Records and plain entries keep their entry in the same place, and record
// comes back null for a plain one. The pointers lead into the dialog's own copies and hold only as
// long as those do.
const InfoTitleEntry* CDlgZiDuroDataBrowse::RowEntry(int row, int* kind, const InfoItemRecord** record) {
    int image = 0;
    if (!GetEntryKind(row, image)) return nullptr;
    if (row == -1) row = m_list.GetSelectionMark();
    const auto* listed = reinterpret_cast<const Listed*>(m_list.GetItemData(row));
    if (!listed) return nullptr;
    if (kind) *kind = image;
    if (record) *record = listed->isRecord ? &listed->record : nullptr;
    return &listed->record.Entry;
}

LRESULT CDlgZiDuroDataBrowse::OnEntryMessage(WPARAM code, LPARAM data) {
    if (code == 24) {
        if (m_owningPage && m_owningPage->GetParent()) m_owningPage->SetFocus();
        return 0;
    }
    // Answers which template the dialog was made from. This stands before the display mode checks,
    // so the answer does not depend on the mode.
    if (code == IDD_EMBEDDED) return static_cast<LRESULT>(m_templateId);
    // From here the display mode decides before the notice code does: in mode 0 with the list
    // shown, any remaining notice brings up the upgrade page.
    if (m_displayMode == 0 && m_listShown) {
        ShowUpgradePage(1);
        return 0;
    }
    if (m_displayMode == kShowNewsPage) {
        const auto* listed = reinterpret_cast<const Listed*>(data);
        // The body came with the page, so nothing is requested. The index is checked against the
        // stored texts before use.
        if (listed && listed->newsIndex >= 0 && listed->newsIndex < static_cast<int>(m_newsTexts.size())) {
            CString title = listed->record.Entry.TitleText();
            SetCaption(title.TrimLeft());
            ShowContentText(m_newsTexts[static_cast<size_t>(listed->newsIndex)]);
        }
        return 1;
    }
    if (code != 21 && code != 0x203) return 0;
    OnSelected(data);
    return 0;
}

void CDlgZiDuroDataBrowse::ShowUpgradePage(int show) {
    if (show != 1) {
        ShowContentText("");
        LayoutControls();
        return;
    }
    std::vector<std::string> lines;
    CString body;
    if (ReadTextLines(lines, (GetDirectory(DIR_SETTING) + kUpgradeSource).GetString(), kUpgradeDefaultFile)) {
        for (const std::string& line : lines) body += line.c_str();
    } else {
        body = kUpgradeDefaultBody;
    }
    CString page = CString(kUpgradeNotice) + kUpgradeSeparator + body;
    CString link;
    // Gives "&ZIDUROQUICKUPDATE&,-1" as the link's target.
    link.Format("&%s&,%i", "ZIDUROQUICKUPDATE", -1);
    // The longer mark must be replaced first. KomHTML_Replace_Info is its beginning, and the other
    // order would turn the link's target into "马上升级_Href".
    page.Replace("KomHTML_Replace_Info_Href", link);
    page.Replace("KomHTML_Replace_Info", "马上升级");
    const CString path = GetDirectory(DIR_HTML) + kUpgradePage;
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return;
    file.Write(page.GetString(), static_cast<UINT>(page.GetLength()));
    // The view opens the page by its path, so the file must be complete and closed by then.
    file.Close();
    if (IInfoPageView* content = ContentView()) content->NuvOpenIE2(path.GetString(), 1);
    LayoutControls();
}

void CDlgZiDuroDataBrowse::OnSelected(LPARAM data) {
    // Any value but 1 empties the view, so the previous item's content does not stand under the
    // new title while the answer is on its way.
    ShowUpgradePage(0);
    // Attachments belong to one selection. They are dropped before the checks below, so a
    // selection that fails cannot leave the previous item's links working.
    m_attachmentEntry = nullptr;
    m_attachments.clear();
    auto* listed = reinterpret_cast<Listed*>(data);
    int kind = 0;
    if (!listed || !GetEntryKind(-1, kind)) return;
    InfoTitleEntry& entry = listed->record.Entry;
    InfoPath path = m_path;
    const StockCode* code = m_stock ? &m_stock->m_code : nullptr;
    // A record brings its own code and path, and skips the read report, the read mark and the
    // image change, which apply to plain entries only.
    if (listed->isRecord) {
        code = &listed->record.Code;
        path = InfoPath::FromRecord(listed->record);
    } else {
        // Remembered for two later steps: OnCommData parses the answer with it, and OpenAttachment
        // does nothing without it.
        if (entry.HasServiceContent() && entry.AttachmentCount() > 0) m_attachmentEntry = &entry;
        // Readings the trader made are reported; the dialog's own selections are not.
        if (entry.HasServiceContent() && m_entryIndex.count(listed) && GetInfoServiceTable().ReadReportSwitch() == 1 &&
            m_programmaticSelection == 0)
            SendReadReport(entry);
        if (entry.Kind == InfoTitleEntry::kServiceKind) {
            const CString line = FormatPublishedTitle(entry);
            // The formatted title line is the mark's key. The map keeps a title that is selected
            // again from being saved a second time.
            if (!m_readMarks.count(line.str())) {
                SaveReadMark(line, entry.ServiceNo, "");
                m_readMarks[line.str()] = entry.ServiceNo;
            }
            // The row is looked up by its copy, and the image is changed only when the copy is
            // still in the list.
            const int row = FindRow(listed);
            const int today = timeutil::LocalDateNumber(timeutil::NowSeconds());
            if (row >= 0) {
                LVITEM item{};
                item.mask = LVIF_IMAGE;
                item.iItem = row;
                // An entry dated before today gets image 5, one of today or later image 3.
                item.iImage = entry.Date < today ? kImageOldRead : kImageTodayRead;
                m_list.SetItem(&item);
            }
        }
    }
    SetCaption(entry.TitleText());
    SendContentRequest(entry, code, path);
}

void CDlgZiDuroDataBrowse::SendReadReport(const InfoTitleEntry& entry) {
    DataBuffer packet;
    const int size = BuildServiceRequest({std::to_string(entry.IndexNo), std::to_string(entry.Date),
                                          std::to_string(entry.ServiceNo), entry.TitleText().str()},
                                         kReadReportTemplate, packet, m_key, kReadReportFunction);
    ++m_readReports;
    // Sent without being noted in m_requests, unlike a content request.
    if (size > 0) SendRequestAuto(packet.GetData(), size, 0, -1);
}

void CDlgZiDuroDataBrowse::SendContentRequest(const InfoTitleEntry& entry, const StockCode* code, const InfoPath& path) {
    const int serial = NextRequestSerial(1);
    BYTE bytes[sizeof(InfoTitleEntry)];
    std::memcpy(bytes, &entry, sizeof bytes);
    const std::vector<BYTE> packet =
        MakeInfoTreeRequest(code, serial, kContentRequest, path.PathKey.GetString(), static_cast<int32_t>(m_key), bytes,
                            path.ListName.GetString(), path.ListText.GetString(), path.TreeFile.GetString());
    // When no packet could be made, nothing is sent and the previous request stays recorded.
    if (packet.empty()) return;
    m_lastRequest = packet;
    // Noted before sending, so the answer is already expected whenever it arrives. OnCommData
    // accepts only what m_requests takes.
    m_requests.Note(packet);
    SendRequestAuto(packet.data(), static_cast<int>(packet.size()), kSendAlsoLocal, -1);
}

LRESULT CDlgZiDuroDataBrowse::OnCommData(WPARAM, LPARAM lParam) {
    const auto* record = reinterpret_cast<const CommNotify*>(lParam);
    if (!record || record->m_state != kCommDataComplete || !record->m_pData) return 0;
    const size_t length = ReceivedLength(*record);
    const BYTE* answer = record->m_pData;
    // The order matters: the length test comes first so that the fixed fields can be read, and the
    // key is compared before m_requests is asked. 0 tells the caller that the answer is not this
    // dialog's.
    if (length < kDataOffset || LoadUnaligned<uint32_t>(answer + kKeyOffset) != m_key || !m_requests.Takes(answer, length))
        return 0;
    IInfoPageView* const content = ContentView();
    if (!content || LoadUnaligned<WORD>(answer) != kContentRequest) return 1;
    // The declared length must lie inside what arrived, else the answer is dropped whole.
    const int32_t declared = LoadUnaligned<int32_t>(answer + kLengthOffset);
    // With 500 bytes received at most 80 can be data, so a declared 81 is refused. The subtraction
    // cannot wrap, because length is at least 420 here.
    if (declared < 0 || static_cast<size_t>(declared) > length - kDataOffset) return 1;
    const char* data = reinterpret_cast<const char*>(answer + kDataOffset);
    CString body;
    InfoSignatureTrailer author{}, editor{};
    // Also fills m_attachments, whose size and names OpenAttachment uses when a link is clicked.
    ParsePublishedContent(m_attachmentEntry, data, static_cast<size_t>(declared), body, m_attachments, &author, &editor);
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
    if (row < 0) return 0;
    const auto* listed = reinterpret_cast<const Listed*>(m_list.GetItemData(row));
    if (!listed) return 0;
    const InfoTitleEntry& entry = listed->record.Entry;
    // Content that is not from the information service is shown as text directly; the rest goes
    // through a file that the view opens.
    if (!entry.HasServiceContent()) {
        ShowContentText(body);
        return 1;
    }
    CString path;
    // The counter rises with each file, so a page still open in a view is not overwritten: after
    // "7.mht" comes number 8. The ending tells the two formats apart.
    path.Format("%s%d.%s", GetDirectory(DIR_HTML).GetString(), ContentFileCounter()++, entry.IsMhtContent() ? "mht" : "htm");
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return 1;
    file.Write(body.GetString(), static_cast<UINT>(body.GetLength()));
    file.Close();
    content->NuvOpenIE2(path.GetString(), 1);
    return 1;
}

LRESULT CDlgZiDuroDataBrowse::OnNewsPageReady() {
    CString page;
    // 0 when no page waits for this window, for instance because it was already taken.
    if (!TakeNewsPage(GetSafeHwnd(), page)) return 0;
    InfoShowArgs args;
    // The whole page text travels in listText; the mode tells ShowItems to take it as a news page.
    args.listText = page;
    args.mode = kShowNewsPage;
    ShowItems(args);
    return 1;
}

UINT NewsPageReadyMessage() { return kNewsPageReady; }

UINT ClickUrlMessage() {
    // Windows gives the same number to everyone who registers this string, so sender and dialog
    // agree without sharing a constant. The static keeps it after the first call.
    static const UINT message = ::RegisterWindowMessage("HTML_MSG_CLICKURL");
    return message;
}

LRESULT CDlgZiDuroDataBrowse::OnClickUrl(const char* url) {
    if (!url) return 1;
    int number = 0;
    switch (ParseInfoLink(url, number)) {
    case InfoLinkAction::Attachment: OpenAttachment(number); return 1;
    case InfoLinkAction::Upgrade: OnToolbarCommand(ID_UPGRADE_GRADE); return 1;
    case InfoLinkAction::Reservation: RunFirmInfoDialog(this, 2, number); return 1;
    case InfoLinkAction::None: break;
    }
    CString text(url);
    text.MakeUpper();
    // Reached when ParseInfoLink found no action. The result is 0 only for a link that contains
    // one of these words, in either case, and 1 for any other.
    const bool keyword = text.Find("ZIDUROATTATCH") >= 0 || text.Find("ZIDURORESERVATION") >= 0;
    return keyword ? 0 : 1;
}

int CDlgZiDuroDataBrowse::OpenAttachment(int index) {
    if (!m_attachmentEntry) return 0;
    CString name;
    int position = 0;
    // Until an answer has filled m_attachments the count passed is 0. position comes back as the
    // index used for the name below.
    if (!AttachmentServerName(*m_attachmentEntry, index, static_cast<int>(m_attachments.size()), name, position))
        return 0;
    // A copy is changed, because m_attachmentEntry points at the list's own entry, which must keep
    // its content file name.
    InfoTitleEntry copy = *m_attachmentEntry;
    std::memset(copy.ContentFile, 0, sizeof copy.ContentFile);
    // A name longer than 79 bytes is cut, and the field was zeroed first so that nothing of the
    // old name remains behind a shorter one.
    std::memcpy(copy.ContentFile, name.GetString(), std::min<size_t>(static_cast<size_t>(name.GetLength()), 79));
    m_lastAttachmentName = name;
    // The window shows the attachment's own name; the server knows it by the copy's.
    const CString shown = m_attachments[static_cast<size_t>(position)].name;
    return OpenAttachmentDownload(copy, m_stock ? &m_stock->m_code : nullptr, m_path, shown.GetString()) ? 1 : 0;
}
