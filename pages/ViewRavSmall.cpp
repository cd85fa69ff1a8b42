/*
 * Requests one stock's day records and folds each accepted answer into that stock's file on disk.
 * The registered key joins the two halves: BuildRequests writes it into the packet, and
 * DispatchAnswer drops an answer that carries another key. An accepted answer is parsed, merged
 * with the records already in the file and written back, and only after that is the embedding
 * window told. The start date from SetEmbedding goes into the request, so it has to be set before
 * the request is built.
 */
#include "pages/ViewRavSmall.h"

#include <cstring>
#include <ctime>

#include "app/DirectoryTable.h"
#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "pages/DayFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Dc.h"

IMPLEMENT_DYNCREATE(CViewRavSmall, CViewCutPage)

namespace {

constexpr WORD kDayRequestType = 0x0402;
constexpr size_t kDayRequestSize = 44;
constexpr WORD kDayBarUnit = 16;
constexpr SHORT kNameTextColour = 6;  // 名称文本

bool IsDayAnswerType(WORD type) { return type == 0x0400 || type == 0x0402 || type == 0x040D; }

// The packet is a plain byte buffer, so a field is stored without assuming alignment. Nothing
// checks the range: the offset plus the size of T must stay within the packet.
template <typename T>
void Put(RequestPacket& packet, size_t at, T value) {
    StoreUnaligned<T>(packet.data() + at, value);
}

}  // namespace

CViewRavSmall::CViewRavSmall() : m_key(handles::Register(this)) {}

CViewRavSmall::~CViewRavSmall() { handles::Release(m_key); }

void CViewRavSmall::SetEmbedding(HWND notify, char* nameBuffer, WPARAM wParam, int32_t startDate) {
    m_hNotify = notify;
    m_pNameBuffer = nameBuffer;
    m_notifyWParam = wParam;
    m_startDate = startDate;
}

CString CViewRavSmall::DayFilePath() const {
    return GetAppDirectory() + "LMEDATA\\" + DayFileName(const_cast<CViewRavSmall*>(this)->GetPageRequest().m_code);
}

int CViewRavSmall::ShowStockRecord(const StockInfo* stock, DWORD) {
    if (!stock) return 0;
    GetPageRequest().m_code = stock->m_code;
    Invalidate(FALSE);
    return 1;
}

RequestPacket CViewRavSmall::BuildRequests(int serial, RequestStockList&, RequestPacketList&) {
    const StockCode code = GetPageRequest().m_code;
    if (code.GetCode().IsEmpty()) return {};
    RequestPacket packet(kDayRequestSize, 0);
    Put<WORD>(packet, 0, kDayRequestType);
    // Only the low byte of the serial fits its field, so 256 goes out as 0.
    packet[2] = static_cast<BYTE>(serial);
    Put<DWORD>(packet, 4, m_key);
    std::memcpy(packet.data() + 8, &code, sizeof code);
    Put<WORD>(packet, 16, 3);
    Put<WORD>(packet, 20, 1);
    Put<WORD>(packet, 28, static_cast<WORD>(DayRequestCount(m_startDate, std::time(nullptr))));
    Put<WORD>(packet, 30, kDayBarUnit);
    std::memcpy(packet.data() + 32, &code, sizeof code);
    return packet;
}

LRESULT CViewRavSmall::DispatchAnswer(WPARAM, LPARAM lParam) {
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return 0;
    const uint8_t* data = notify->m_pData;
    const size_t length = notify->m_dwReceived;
    ByteReader head(data, length);
    const WORD type = head.U16();
    head.U16();
    const uint32_t key = head.U32();
    StockCode code{};
    head.ReadBytes(&code, sizeof code);
    if (!head.Ok() || key != m_key || !IsDayAnswerType(type)) return 0;
    std::vector<DayAnswerRecord> answer;
    if (!ParseDayAnswer(data, length, answer)) return 0;
    const int unit = GetPriceUnit(code.m_wMarket);
    // A price unit below 1 is replaced by 1000, so the merge never receives a zero divisor.
    const float divisor = static_cast<float>(unit < 1 ? 1000 : unit);
    const CString folder = GetAppDirectory() + "LMEDATA";
    files::CreateFolderTree(folder.view());
    const CString name = DayFileName(code);
    const CString path = folder + "\\" + name;
    const std::vector<DayFileRecord> merged = MergeDayRecords(ReadDayFile(path), answer, divisor);
    // A failed write leaves before the name is copied or the message posted, so the embedding
    // window hears only of files that were written.
    if (!WriteDayFile(path, merged)) return 0;
    // The buffer holds 25 bytes: the name is cut there and terminated.
    if (m_pNameBuffer) gbk::CopyToField(m_pNameBuffer, kNameBufferSize, name.view());
    // The message is posted, not sent, so the window reads the buffer later. The buffer must
    // outlive the message, and a second answer handled before then replaces the name in it.
    if (m_hNotify && ::IsWindow(m_hNotify))
        ::PostMessage(m_hNotify, g_uMsgCommData, m_notifyWParam, reinterpret_cast<LPARAM>(m_pNameBuffer));
    return static_cast<LRESULT>(merged.size());
}

void CViewRavSmall::OnDraw(CDC* pDC) {
    CRect content = GetContentRect();
    CString text;
    // The read stops at the buffer's size, so a name without a terminator cannot run past it.
    if (m_pNameBuffer)
        text = CString(std::string_view(m_pNameBuffer, strnlen(m_pNameBuffer, kNameBufferSize)));
    else
        text = GetPageRequest().m_code.GetCode();
    // The page's background first, the line over it.
    CViewCutPage::OnDraw(pDC);
    // In the name-text colour: the context's default black would vanish on
    // the dark page background.
    pDC->SetBkMode(TRANSPARENT);
    const CLineAttr* nameText = GetEnvironment()->FindColorItem(kNameTextColour);
    // The previous text colour is kept and put back after the line is drawn, as the caller goes on
    // using the context.
    const COLORREF colour = pDC->SetTextColor(nameText ? nameText->color : 0);
    pDC->DrawText(text, &content, DT_SINGLELINE | DT_RIGHT | DT_NOPREFIX);
    pDC->SetTextColor(colour);
}
