// The publishing window's lower half: the requests for this user's
// published items, the server's answers (lists, content, attachments, the
// submission reply and the "Action=" texts), the title list with its states
// and colours, loading a chosen item back into the form, voiding and the
// refresh.
#include <algorithm>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/InfoRequests.h"
#include "app/InfoServiceTable.h"
#include "app/PacketRecords.h"
#include "app/ProfileHelpers.h"
#include "app/RequestSerial.h"
#include "comm/RequestSending.h"
#include "info/InfoSend.h"
#include "info/service/GradeCatalogue.h"
#include "platform/ByteReader.h"
#include "platform/ui/MessageBox.h"

namespace {

// A text answer is recognised by this type and matched by window key alone; IsAnswerForMe does not
// look for a noted request behind it.
constexpr WORD kTextAnswer = 0x0C0A;
constexpr WORD kListRequest = 0x0502;
constexpr WORD kContentRequest = 0x0503;
constexpr WORD kAttachmentRequest = 0x0507;
constexpr WORD kMultiPacket = 0x8FFE;
// Byte offsets in an answer: the window key at 4, the declared data size at 416, the data itself
// from 420.
constexpr size_t kKeyOffset = 4, kLengthOffset = 416, kDataOffset = 420;
constexpr size_t kTextOffset = 20;  // a text answer's lines follow its head
constexpr size_t kListHead = 16;
constexpr const char* kServiceSection = "资讯类别";
constexpr const char* kServiceTree = "ServiceTree.ini";

// A received count of 0 falls back to the total, and a count above the total is cut to it: 0 of
// 500 gives 500, and so does 600 of 500.
size_t ReceivedLength(const CommNotify& record) {
    const DWORD received = record.m_dwReceived ? record.m_dwReceived : record.m_dwTotal;
    return std::min(received, record.m_dwTotal);
}

// Cuts at each "\r\n" and keeps empty parts, so n breaks give n + 1 lines: "a\r\nb" yields "a" and
// "b". An empty text yields one empty line, so the result always has a first element.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The number of the line "errorno=N" (name in any case); 0 without one.
int ErrorNumber(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const size_t equal = line.find('=');
        if (equal == std::string::npos) continue;
        CString name(line.substr(0, equal).c_str());
        // The first matching line decides. A value that is not a number reads as 0, which
        // OnTextAnswer treats like a missing line.
        if (name.Trim().CompareNoCase("errorno") == 0) return std::atoi(line.c_str() + equal + 1);
    }
    return 0;
}

// Takes the text before the first bar: "a|b|c" gives "a". Without a bar, find returns npos and
// substr keeps the whole value.
CString FirstPart(const std::string& value) {
    const size_t bar = value.find('|');
    return CString(value.substr(0, bar).c_str());
}

}  // namespace

// A COLORREF is laid out 0x00BBGGRR, so 0x0000FF is red and 0xFF7F00 a blue. The order of the
// tests is the precedence: an item both returned and voided gets the voided colour. Negative
// states match no bit test and take the last colour.
COLORREF CInfoSend::RowColor(int32_t state) {
    if (state == 0) return 0xFF7F3F;
    if (state > 0 && (state & kStateVoided)) return 0x00C8C8;
    if (state > 0 && (state & kStateReviewed)) return 0x64FF00;
    if (state > 0 && (state & kStateReturned)) return 0x0000FF;
    return 0xFF7F00;
}

// The length test covers the four key bytes before they are read. m_requests is asked only when
// the key matches, so answers for other windows never reach it. Answers other than text must also
// fit a request that was noted when it was sent.
bool CInfoSend::IsAnswerForMe(const BYTE* answer, size_t length, WORD type) {
    if (length < kKeyOffset + 4 || LoadUnaligned<uint32_t>(answer + kKeyOffset) != m_key) return false;
    return type == kTextAnswer || m_requests.Takes(answer, length);
}

// Returns 1 when this window has taken the answer and 0 when it is not for it. The submission
// reply is tested first because it is matched by m_submissionPending, not by key. The rest pass
// IsAnswerForMe and then go by type to their handlers.
LRESULT CInfoSend::OnCommData(const CommNotify* record) {
    if (!record || record->m_state != kCommDataComplete || !record->m_pData) return 0;
    const size_t length = ReceivedLength(*record);
    const BYTE* answer = record->m_pData;
    if (length < 2) return 0;
    const WORD type = LoadUnaligned<WORD>(answer);
    if (type == kSubmitPacketType) {
        // Only a window that submitted clears its form.
        if (!m_submissionPending) return 0;
        m_submissionPending = false;
        m_titleBox.SetWindowText("");
        if (m_editor) m_editor->RunCommand(kEmptyDocumentCommand);
        ClearAttachments();
        return 1;
    }
    if (!IsAnswerForMe(answer, length, type)) return 0;
    if (type == kTextAnswer) {
        if (length > kTextOffset)
            OnTextAnswer(reinterpret_cast<const char*>(answer + kTextOffset), length - kTextOffset);
        return 1;
    }
    if (type < 0x0501 || type > 0x0507 || length < kDataOffset) return 0;
    const int32_t declared = LoadUnaligned<int32_t>(answer + kLengthOffset);
    // The length test above keeps this unsigned subtraction from wrapping. An answer of 1000 bytes
    // may declare at most 580; a negative or larger size is dropped, though the answer still
    // counts as taken.
    if (declared < 0 || static_cast<size_t>(declared) > length - kDataOffset) return 1;
    const BYTE* data = answer + kDataOffset;
    if (type == 0x0501 || type == kListRequest) {
        OnListAnswer(data, declared, -1);
    } else if (type == kContentRequest) {
        OnContentAnswer(data, declared);
    } else if (type == kAttachmentRequest) {
        OnAttachmentAnswer(data, declared);
        // While m_chain is 1, each attachment answer triggers the request for the next row, so
        // files are fetched one at a time. With three attachments, answer 0 requests row 1, answer
        // 1 requests row 2, and answer 2 ends the chain and resets m_nextRow. A request that
        // cannot be sent also ends it.
        if (m_chain == 1) {
            ++m_nextRow;
            const int count = m_loadedEntry ? m_loadedEntry->AttachmentCount() : 0;
            if (m_nextRow < count && m_nextRow < m_attachmentList.GetItemCount()) {
                m_attachmentList.SetItemState(m_nextRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                m_chain = RequestAttachment(m_nextRow) ? 1 : 0;
            } else {
                m_chain = 0;
                m_nextRow = 0;
            }
        }
    }
    return 1;
}

// Needs at least four lines: the first names the action, the fourth holds the data, and an
// "errorno" line must give 1 or more. A reply that fails this leaves the ranks, departments and
// columns as they were.
void CInfoSend::OnTextAnswer(const char* text, size_t length) {
    // The text need not be terminated, so it ends at the first zero byte or at the end of the
    // packet.
    const std::string whole(text, strnlen(text, length));
    const std::vector<std::string> lines = SplitLines(whole);
    if (lines.size() < 4 || ErrorNumber(lines) < 1) return;
    std::string action;
    std::vector<std::string> keys, values;
    ParseActionText(lines[3], action, keys, values);
    const CString first = CString(lines[0].c_str()) + "\r\n";
    if (first.CompareNoCase("Action=getrankinfo\r\n") == 0) {
        m_ranks.clear();
        for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
            m_ranks.emplace_back(keys[i].c_str(), values[i].c_str());
    } else if (first.CompareNoCase("Action=getdepartment\r\n") == 0) {
        m_departments.clear();
        m_departmentBox.ResetContent();
        for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
            const int32_t number = std::atoi(keys[i].c_str());
            m_departments[number] = FirstPart(values[i]);
            // The number travels as item data, so later code can identify a department without
            // relying on its row.
            const int row = m_departmentBox.AddString(m_departments[number].GetString());
            m_departmentBox.SetItemData(row, static_cast<DWORD_PTR>(number));
        }
        // The selection is made after all rows are in, since in a sorting box a later insert can
        // shift the earlier ones.
        for (int row = 0; row < m_departmentBox.GetCount(); ++row)
            if (static_cast<int32_t>(m_departmentBox.GetItemData(row)) == m_department) m_departmentBox.SetCurSel(row);
    } else if (first.CompareNoCase("Action=getservicedetail\r\n") == 0) {
        m_columns.clear();
        for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
            // An entry needs at least three bars to count as a column: "a|b|c|d" is kept with the
            // name "a", "a|b|c" is skipped. A repeated number overwrites the earlier name.
            if (std::count(values[i].begin(), values[i].end(), '|') < 3) continue;
            m_columns[std::atoi(keys[i].c_str())] = FirstPart(values[i]);
        }
        FillColumnsFromServices();
        SaveServiceTree();
    }
}

// The item data set here is the service number that RequestTitleLists later reads back for each
// row, so the two must stay in step.
void CInfoSend::FillColumnsFromServices() {
    m_columnBox.ResetContent();
    for (const auto& [number, name] : m_columns) {
        const int row = m_columnBox.AddString(name.GetString());
        m_columnBox.SetItemData(row, static_cast<DWORD_PTR>(number));
    }
    if (m_columnBox.GetCount() > 0) m_columnBox.SetCurSel(0);
}

void CInfoSend::SaveServiceTree() {
    // With no columns the saved file is left untouched.
    if (m_columns.empty()) return;
    const CString file = GetDirectory(DIR_SETTING) + kServiceTree;
    WriteIniString(kServiceSection, nullptr, nullptr, file.GetString());
    for (const auto& [number, name] : m_columns) {
        CString key, value;
        key.Format("%d", number);
        // The doubled percent sign leaves a literal "%s" in the file. Column 7 is written under
        // key "7" as "7\7;7\%s".
        value.Format("%d\\%d;%d\\%%s", number, number, number);
        WriteIniString(kServiceSection, key.GetString(), value.GetString(), file.GetString());
    }
}

// Builds one request of the given type for a service. A list request passes no entry; content and
// attachment requests pass the item concerned, handed over as a local byte copy. m_key goes into
// the request, and IsAnswerForMe compares the answers with it. An empty result means there is
// nothing to send, and callers check for that.
std::vector<BYTE> CInfoSend::ItemRequest(WORD type, int serial, int32_t serviceNo, const InfoTitleEntry* entry) const {
    CString number;
    number.Format("%u", static_cast<unsigned>(serviceNo));
    BYTE bytes[sizeof(InfoTitleEntry)];
    if (entry) std::memcpy(bytes, entry, sizeof bytes);
    return MakeInfoTreeRequest(nullptr, serial, type, "", static_cast<int32_t>(m_key), entry ? bytes : nullptr,
                               kServiceSection, number.GetString(), kServiceTree);
}

BOOL CInfoSend::RequestTitleLists() {
    if (!HasServerConnection(kServerClassInfo)) {
        ShowMessage("没有连接网络！");
        return FALSE;
    }
    if (!m_columnBox.GetSafeHwnd()) {
        ShowMessage("找不到栏目列表!");
        return FALSE;
    }
    const int serial = NextRequestSerial(1);
    // The rows hold raw pointers into m_published, so they are removed before the entries they
    // point to.
    m_titleList.DeleteAllItems();
    m_published.Clear();
    std::vector<std::vector<BYTE>> requests;
    for (int row = 0; row < m_columnBox.GetCount(); ++row) {
        std::vector<BYTE> request =
            ItemRequest(kListRequest, serial, static_cast<int32_t>(m_columnBox.GetItemData(row)), nullptr);
        if (!request.empty()) requests.push_back(std::move(request));
    }
    // The title list has already been emptied when this returns, so FALSE does not mean the old
    // titles are still there.
    if (requests.empty()) return FALSE;
    // One packet carries a request per column: an 18-byte head with the type at 0 and the count at
    // 16, then a 16-bit size for each request, then the requests in the same order. Three requests
    // put their sizes at 18, 20 and 22 and the first request at 24.
    std::vector<BYTE> packet(18, 0);
    std::memcpy(packet.data(), &kMultiPacket, sizeof kMultiPacket);
    const int16_t count = static_cast<int16_t>(requests.size());
    std::memcpy(packet.data() + 16, &count, sizeof count);
    for (const auto& request : requests) {
        const int16_t size = static_cast<int16_t>(request.size());
        const BYTE* at = reinterpret_cast<const BYTE*>(&size);
        packet.insert(packet.end(), at, at + sizeof size);
    }
    for (const auto& request : requests) {
        // Noting the request is what lets IsAnswerForMe accept its answer later.
        m_requests.Note(request);
        packet.insert(packet.end(), request.begin(), request.end());
    }
    SendServerRequest(packet.data(), static_cast<int>(packet.size()), kSendAlsoLocal, kServerClassQuotes);
    return TRUE;
}

void CInfoSend::OnListAnswer(const BYTE* data, int length, int32_t) {
    // The first test keeps the unsigned subtraction in the second from wrapping. After the 16-byte
    // head only whole entries are accepted; a remainder rejects the entire answer.
    if (length < static_cast<int>(kListHead) || (length - kListHead) % sizeof(InfoTitleEntry) != 0) return;
    const size_t count = (static_cast<size_t>(length) - kListHead) / sizeof(InfoTitleEntry);
    for (size_t i = 0; i < count; ++i) {
        InfoTitleEntry entry;
        // Copied out because the entry's place in the packet need not be aligned.
        std::memcpy(&entry, data + kListHead + i * sizeof entry, sizeof entry);
        // Keeps only this user's items in the current department.
        if (!entry.HasServiceContent() || entry.GradeId != m_department || entry.PublisherNo != m_userNumber) continue;
        // The position is the index within this answer, counting skipped entries too: if 0 and 1
        // are filtered out, the next item still gets 2. OnVoidItem passes it on when voiding.
        m_published.Add(entry.ServiceNo, entry, static_cast<int32_t>(i));
    }
    SortAndFillTitleList(0, 1);
}

// Sorts everything in m_published, not just the latest answer, and rebuilds the rows from it. A
// descending value of 1 sorts downwards, anything else upwards. With nothing published it returns
// early, leaving both the rows and the notice alone.
void CInfoSend::SortAndFillTitleList(int column, int descending) {
    if (column < 0 || m_published.Size() == 0) return;
    auto key = [&](const PublishedEntry& item) {
        const InfoTitleEntry& e = *item.entry;
        CString text;
        switch (column) {
        case 0: text = FormatPublishedTitle(e); break;
        case 1: text = ReviewStateText(e.GradeFlag); break;
        case 2: text = ReturnStateText(e.GradeFlag); break;
        case 3: text = VoidStateText(e.GradeFlag); break;
        default: text = DepartmentNameOf(e.GradeId, m_departments); break;
        }
        // Only the first 63 characters count in the comparison. Items equal that far keep their
        // previous order, because the sort is stable.
        return text.Left(63);
    };
    // Ownership moves out of m_published here and back with Put below, so a return in between
    // would destroy the entries.
    std::vector<std::unique_ptr<PublishedEntry>> entries = m_published.Take();
    std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        const int order = std::strcmp(key(*a).GetString(), key(*b).GetString());
        return descending == 1 ? order > 0 : order < 0;
    });
    m_titleList.DeleteAllItems();
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const InfoTitleEntry& e = *entries[static_cast<size_t>(row)]->entry;
        m_titleList.InsertItem(row, FormatPublishedTitle(e).GetString(), e.AttachmentCount() > 0 ? 1 : 0);
        m_titleList.SetItemText(row, 1, ReviewStateText(e.GradeFlag).GetString());
        m_titleList.SetItemText(row, 2, ReturnStateText(e.GradeFlag).GetString());
        m_titleList.SetItemText(row, 3, VoidStateText(e.GradeFlag).GetString());
        m_titleList.SetItemText(row, 4, DepartmentNameOf(e.GradeId, m_departments).GetString());
        // The row borrows the entry's address. Moving the unique_ptrs back does not move the
        // objects, so the pointer stays valid until the entry itself is removed.
        m_titleList.SetItemData(row, reinterpret_cast<DWORD_PTR>(entries[static_cast<size_t>(row)].get()));
    }
    m_published.Put(std::move(entries));
    UpdateReturnedNotice();
}

void CInfoSend::UpdateReturnedNotice() {
    int returned = 0;
    // An exact comparison: an item with another bit set beside the returned one, such as a voided
    // one, is not counted.
    for (size_t i = 0; i < m_published.Size(); ++i) returned += m_published.At(i)->entry->GradeFlag == kStateReturned;
    CString text;
    if (returned > 0) {
        text.Format("存在退回资讯  [个数:%d]", returned);
        m_noticeColor = 0x0000FF;
    } else {
        text = "没有退回资讯.";
        m_noticeColor = 0xFF7F3F;
    }
    if (m_returnedNotice.GetSafeHwnd()) {
        m_returnedNotice.SetWindowText(text);
        m_returnedNotice.Invalidate();
    }
}

void CInfoSend::SelectRoleText(const CString& role) {
    CString wanted = role;
    wanted.Remove(' ');
    // Cleared first, so a role that matches no row leaves the box without a selection.
    m_roleBox.SetCurSel(-1);
    for (int row = 0; row < m_roleBox.GetCount(); ++row) {
        CString text;
        m_roleBox.GetLBText(row, text);
        if (text == wanted) m_roleBox.SetCurSel(row);
    }
}

// The meaning of value depends on the code: for 22 it is an attachment row, otherwise the address
// of a PublishedEntry taken from a title row. Choosing an item empties the form, requests the
// content and fills in title and stars at once; OnContentAnswer supplies the rest.
void CInfoSend::OnListMessage(WPARAM code, LPARAM value) {
    if (code == 22) {
        RequestAttachment(static_cast<int>(value));
        return;
    }
    // RequestFirstAttachment moves the focus to the attachment list, and this code is ignored
    // while the focus is there, so the loaded item is kept.
    if (code == 24 && ::GetFocus() == m_attachmentList.GetSafeHwnd()) return;
    const auto* chosen = reinterpret_cast<const PublishedEntry*>(value);
    m_selected = PublishedEntry{};
    if (!chosen || !m_published.FindByEntry(chosen->entry.get())) {
        m_loadedEntry = nullptr;
        return;
    }
    // A non-zero chain keeps RequestAttachment from opening a local file while the item is being
    // loaded.
    m_chain = 1;
    m_reason.SetWindowText("");
    m_titleBox.SetWindowText("");
    if (m_editor) m_editor->RunCommand(kEmptyDocumentCommand);
    ClearAttachments();
    ResetTrailer(m_author);
    ResetTrailer(m_editorTrailer);
    SelectRoleText(TrailerRoleText(m_author));
    SetDlgItemText(IDC_NAME, "");
    m_selected.serviceNo = chosen->serviceNo;
    // m_selected gets its own copy of the entry, while m_loadedEntry below points at the one in
    // m_published.
    m_selected.entry = std::make_unique<InfoTitleEntry>(*chosen->entry);
    m_selected.position = chosen->position;
    // Null for an item without attachments, which makes OnContentAnswer skip the attachment rows
    // and RequestAttachment refuse to ask the server.
    m_loadedEntry = chosen->entry->AttachmentCount() > 0 ? chosen->entry.get() : nullptr;
    const std::vector<BYTE> request =
        ItemRequest(kContentRequest, NextRequestSerial(1), chosen->serviceNo, chosen->entry.get());
    if (!request.empty()) {
        m_requests.Note(request);
        SendRequestAuto(request.data(), static_cast<int>(request.size()), 0, -1);
    }
    CString title = chosen->entry->TitleText();
    const int bracket = title.Find(']');
    // Skips the bracket and the character after it: in "[ab] xyz" the bracket is at 3, and the
    // title starts at 5 with "xyz".
    if (bracket > 0) title = title.Mid(bracket + 2);
    m_titleBox.SetWindowText(title);
    for (int row = 0; row < m_starBox.GetCount(); ++row)
        if (static_cast<int32_t>(m_starBox.GetItemData(row)) == chosen->entry->StarMask) m_starBox.SetCurSel(row);
}

// Splits the content into body, attachments and the two trailers and fills the form from them. The
// earlier trailers and attachments are dropped first so that nothing from another item remains. An
// empty answer changes nothing.
void CInfoSend::OnContentAnswer(const BYTE* data, int length) {
    if (length <= 0) return;
    ResetTrailer(m_author);
    ResetTrailer(m_editorTrailer);
    ClearAttachments();
    CString body;
    std::vector<PublishAttachment> parsed;
    ParsePublishedContent(m_loadedEntry, reinterpret_cast<const char*>(data), static_cast<size_t>(length), body, parsed,
                          &m_author, &m_editorTrailer);
    if (m_loadedEntry) {
        for (PublishAttachment& attachment : parsed) {
            auto held = std::make_unique<PublishAttachment>(std::move(attachment));
            const int row = m_attachmentList.InsertItem(m_attachmentList.GetItemCount(), AttachmentRowText(*held), 0);
            m_attachmentList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            // Row and vector index must stay equal, since RequestAttachment and OnAttachmentAnswer
            // use one number for both; hence each row is added at the end along with its element.
            m_attachments.push_back(std::move(held));
        }
        RenumberAttachmentRows();
        RequestFirstAttachment();
    }
    SelectRoleText(TrailerRoleText(m_author));
    CString name = m_author.NameText();
    name.Remove(' ');
    name.Remove('\x01');
    SetDlgItemText(IDC_NAME, name);
    if (m_editor) m_editor->SetHtml(body.GetString());
}

BOOL CInfoSend::RequestFirstAttachment() {
    if (m_attachmentList.GetItemCount() < 1) return FALSE;
    // Raised before the focus and selection change, so a request made in response to them cannot
    // open a file; the result of the real request then sets the final value.
    m_chain = 1;
    m_nextRow = 0;
    m_attachmentList.SetFocus();
    for (int row = 0; row < m_attachmentList.GetItemCount(); ++row) m_attachmentList.SetItemState(row, 0, LVIS_SELECTED);
    m_attachmentList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_chain = RequestAttachment(0) ? 1 : 0;
    return m_chain;
}

// Opens an attachment that is already here, or asks the server for it. TRUE means only that a
// request went out, so opening a local file returns FALSE as well. The chain callers use this
// result to decide whether an answer is to be awaited.
BOOL CInfoSend::RequestAttachment(int row) {
    if (row < 0 || row >= m_attachmentList.GetItemCount() || row >= static_cast<int>(m_attachments.size())) return FALSE;
    PublishAttachment& attachment = *m_attachments[static_cast<size_t>(row)];
    if (m_chain == 0 && !attachment.IsRemote() && !attachment.bytes.empty()) {
        const int dot = attachment.name.ReverseFind('.');
        // The text after the last dot: "a.b.txt" gives "txt", and a name without a dot gives an
        // empty extension.
        const CString extension = dot >= 0 ? attachment.name.Mid(dot + 1) : CString();
        SaveTempAndOpen(extension.GetString(), attachment.bytes.data(), attachment.bytes.size(), nullptr);
        return FALSE;
    }
    if (!m_loadedEntry) return FALSE;
    const int number = attachment.Number();
    // Attachment numbers start at 1, so number 1 reads AttachmentIds[0] below.
    if (number < 1 || number > m_loadedEntry->AttachmentCount() || !m_published.FindByEntry(m_loadedEntry)) return FALSE;
    InfoTitleEntry copy = *m_loadedEntry;
    CString file;
    file.Format("%s%i", m_loadedEntry->ContentFolder().GetString(), m_loadedEntry->AttachmentIds[number - 1]);
    // The request names the file in the entry's ContentFile field, as folder followed by id. Only
    // the copy is changed, so the listed entry keeps its own value. The name is cut to the field's
    // size, and the cleared field pads a shorter one with zeros.
    std::memset(copy.ContentFile, 0, sizeof copy.ContentFile);
    std::memcpy(copy.ContentFile, file.GetString(), strnlen(file.GetString(), sizeof copy.ContentFile));
    const std::vector<BYTE> request =
        ItemRequest(kAttachmentRequest, NextRequestSerial(0), m_loadedEntry->ServiceNo, &copy);
    if (request.empty()) return FALSE;
    m_requests.Note(request);
    SendRequestAuto(request.data(), static_cast<int>(request.size()), 0, -1);
    // The answer goes to this row, whatever is selected when it comes.
    m_requestedRow = row;
    return TRUE;
}

void CInfoSend::OnAttachmentAnswer(const BYTE* data, int length) {
    const int row = m_requestedRow;
    // Reset at once, so an answer that no request preceded finds -1 and is dropped.
    m_requestedRow = -1;
    if (row < 0 || row >= static_cast<int>(m_attachments.size()) || row >= m_attachmentList.GetItemCount()) return;
    PublishAttachment& attachment = *m_attachments[static_cast<size_t>(row)];
    attachment.bytes.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + length);
    attachment.size = static_cast<uint32_t>(length);
    // With the remote bit cleared and bytes present, the next RequestAttachment outside a chain
    // opens the file instead of fetching it again.
    attachment.numberFlags &= static_cast<BYTE>(~PublishAttachment::kRemote);
    // The attachment with this name carries the reason for a return, so its content is also shown
    // in the reason box.
    if (attachment.name.CompareNoCase(kReturnedInfoFile) == 0 && m_reason.GetSafeHwnd()) {
        m_reason.SetTextColor(0x0000FF);
        m_reason.SetWindowText(CString(std::string_view(attachment.bytes.data(), attachment.bytes.size())));
    }
    // Replaces the row's text and switches its image from 0, set on insertion, to 1 now that the
    // file has arrived.
    LVITEM item{LVIF_TEXT | LVIF_IMAGE, row, 0, 0, 0, nullptr, 0, 1, 0, 0};
    const CString text = AttachmentRowText(attachment);
    item.pszText = const_cast<char*>(text.GetString());
    m_attachmentList.SetItem(&item);
    RenumberAttachmentRows();
}

// Returns the address that SortAndFillTitleList stored in the row. m_published keeps ownership, so
// the pointer must not be held across a refresh.
PublishedEntry* CInfoSend::SelectedPublished() const {
    const int row = m_titleList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return nullptr;
    return reinterpret_cast<PublishedEntry*>(m_titleList.GetItemData(row));
}

void CInfoSend::OnVoidItem() {
    PublishedEntry* item = SelectedPublished();
    if (!item || !item->entry) return;
    // Any one of these three bits blocks voiding, so an item cannot be voided twice.
    if (item->entry->GradeFlag & (kStateReviewed | kStateLocked | kStateVoided)) {
        ShowMessage("不能修改该资讯!!");
        return;
    }
    // Set before sending, so the entry handed to SendVoidPacket already carries the voided bit.
    // The row is updated straight away, without waiting for an answer.
    item->entry->GradeFlag |= kStateVoided;
    SendVoidPacket(item->entry.get(), item->position, 0);
    const int row = m_titleList.GetNextItem(-1, LVNI_SELECTED);
    m_titleList.SetItemText(row, 3, VoidStateText(item->entry->GradeFlag).GetString());
}

void CInfoSend::OnAutoRefresh() {
    if (IsDlgButtonChecked(IDC_AUTO_REFRESH)) {
        // The window key doubles as the timer id, so KillTimer below must use the same value.
        // Switching refresh on also ticks the auto-load box; switching it off leaves that box as
        // it is.
        SetTimer(m_key, kRefreshPeriod);
        m_timerRunning = true;
        CheckDlgButton(IDC_AUTO_LOAD, 1);
    } else {
        if (m_timerRunning) KillTimer(m_key);
        m_timerRunning = false;
    }
}

void CInfoSend::OnRefresh() {
    // Clearing here empties the list even when RequestTitleLists stops early for want of a
    // connection. Rows go before entries, because they point into them.
    m_titleList.DeleteAllItems();
    m_published.Clear();
    RequestTitleLists();
}
