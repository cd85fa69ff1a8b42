/*
 * Draws one stock's quote as text and keeps it current from two kinds of answer. BuildRequests
 * asks for the quote; OnData takes either the reply to that request or a real-time answer, picks
 * out the stock's record and passes it to TakeBody. TakeBody copies the record's body into m_quote
 * and has the object redrawn, and DrawContent reads the prices back through Word and formats them
 * with Price. A stock record has to be set first, since OnData and DrawContent return at once
 * without one.
 */
#include "chart/special/DrawNewsQuote.h"

#include <algorithm>
#include <cstring>

#include "app/PacketRecords.h"
#include "app/SystemUtils.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"

namespace {

constexpr DWORD kStateTitleHidden = 0x10000000;
constexpr DWORD kStateCleared = 0x100 | 0x200 | 0x400 | 0x800;
constexpr int kFontBold = 2;
constexpr int kMargin = 10;
constexpr int kLineGap = 10;
// Widths in units of a measured letter A: 4 for a label, 7 for its value. The negative gap pulls
// the second pair 10 units towards the first.
constexpr int kLabelCells = 4, kValueCells = 7, kRowGap = -10;
constexpr int kNameBytes = 16;
constexpr COLORREF kNameGrey = RGB(150, 150, 150);
constexpr COLORREF kLabelGrey = RGB(100, 100, 100);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRise = RGB(255, 0, 0);
constexpr COLORREF kFall = RGB(0, 255, 0);
constexpr UINT kOneLine = DT_SINGLELINE | DT_NOPREFIX;

// Body words of the real-time record.
constexpr int kOpen = 0, kHigh = 4, kLow = 8, kLast = 12, kFirstPrice = 16, kSecondPrice = 20;

std::unique_ptr<CFont> MakeFont(const char* face, int size, int flags) {
    return std::unique_ptr<CFont>(CreateFontObject(face, size, flags));
}

// At most the first 16 bytes of the name, never half a double-byte character.
CString ShortName(const StockInfo& stock) {
    const CString name = stock.GetName();
    int cut = 0;
    while (cut < name.GetLength() && cut < kNameBytes) {
        // A byte from 0x81 up with another byte after it starts a two-byte character. With 15
        // single bytes before such a pair, 15 + 2 exceeds 16, so the cut stays at 15.
        const int step = (static_cast<BYTE>(name[cut]) >= 0x81 && cut + 1 < name.GetLength()) ? 2 : 1;
        if (cut + step > kNameBytes) break;
        cut += step;
    }
    return name.Left(cut);
}

}  // namespace

// The fonts are made once and live as long as the object, so painting only selects them.
CDrawNewsQuote::CDrawNewsQuote() {
    m_nameFont = MakeFont("楷体_GB2312", 24, kFontBold);
    m_firstPriceFont = MakeFont("Arial Black", 22, 0);
    m_secondPriceFont = MakeFont("Arial Black", 24, 0);
    m_changeFont = MakeFont("Arial Black", 22, 0);
    m_labelFont = MakeFont("楷体_GB2312", 20, kFontBold);
    m_valueFont = MakeFont("Arial Black", 18, 0);
    SetState(kStateTitleHidden);
    ClearState(kStateCleared);
}

// Defaulted here because the header only forward-declares CFont, and unique_ptr needs the complete
// type to delete it.
CDrawNewsQuote::~CDrawNewsQuote() = default;

// Naming CVqDrawObj calls its version directly and passes over any override in CDrawRTable.
int CDrawNewsQuote::SetRectOnHost(const CRect& rect, CVqView* host) { return CVqDrawObj::SetRectOnHost(rect, host); }

void CDrawNewsQuote::SetStock(const StockInfo* records, int count, CVqView* host) {
    if (!records) return;
    KeepStockRecords(records, count);
    m_rcPrev = m_rect;
    if (CVqView* target = HostOr(host)) target->RedrawObject(this);
}

// The packet is the return value; the two lists stay untouched. OnData tests for the same 0x0201,
// so the two must change together.
RequestPacket CDrawNewsQuote::BuildRequests(int serial, RequestStockList&, RequestPacketList&) {
    return MakeStockRequest(0x0201, serial);
}

void CDrawNewsQuote::TakeBody(const BYTE* record, int bodySize, CVqView* host) {
    // At most 145 - 32 = 113 bytes fit behind the offset. A shorter body overwrites only its own
    // length and leaves the later bytes as they were.
    const int size = std::clamp(bodySize, 0, kQuoteBytes - kBodyOffset);
    std::memcpy(m_quote.data() + kBodyOffset, record + kRealtimeRecordHead, static_cast<size_t>(size));
    m_rcPrev = m_rect;
    if (CVqView* target = HostOr(host)) target->RedrawObject(this);
}

void CDrawNewsQuote::OnData(const CommNotify* answer, CVqView* host) {
    const int length = UsableAnswerLength(answer);
    const StockInfo* stock = GetStockRecord();
    if (length < 0 || !stock) return;
    const BYTE* data = answer->m_pData;
    const BYTE* end = data + length;
    if (IsAnswerType(data, 0)) {
        const BYTE* record = nullptr;
        if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return;
        int bodySize = 0;
        // Only a record that lies wholly inside the answer.
        if (NextAnswerRecord(record, end, &bodySize, nullptr) == record) return;
        TakeBody(record, bodySize, host);
        return;
    }
    if (!IsSameStock(answer, nullptr) || LoadUnaligned<WORD>(data) != 0x0201) return;
    // The reply holds a 16-bit record count at offset 16 and the records from offset 20. A
    // negative count skips the loop.
    const int count = LoadUnaligned<int16_t>(data + 16);
    const BYTE* position = data + 20;
    for (int i = 0; i < count && position < end; ++i) {
        int bodySize = 0;
        const BYTE* next = NextAnswerRecord(position, end, &bodySize, nullptr);
        // A position that does not advance means no further record can be taken; going on would
        // read the same one again.
        if (next == position) return;
        const StockCode code = LoadUnaligned<StockCode>(position);
        if (IsSameStockCode(&code, &stock->m_code)) {
            TakeBody(position, bodySize, host);
            return;
        }
        position = next;
    }
}

// Offsets count from the start of the body: kSecondPrice reads bytes 52 to 55 of m_quote. The
// buffer starts zeroed, so before the first record every word is 0.
int32_t CDrawNewsQuote::Word(int offset) const {
    return LoadUnaligned<int32_t>(m_quote.data() + kBodyOffset + offset);
}

// Needs a stock record, because unit and decimals come from its code; DrawContent checks for one
// before any call.
CString CDrawNewsQuote::Price(LONG value) const {
    const StockInfo* stock = GetStockRecord();
    char out[64] = {};
    const char* text = FormatPrice(value, 0, GetPriceUnitOfCode(&stock->m_code),
                                   static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code)), out, sizeof(out), 0);
    // The sign goes: the text after the first character.
    return CString(text && *text ? text + 1 : "");
}

void CDrawNewsQuote::DrawLabelRow(CDC* dc, CRect& row, const CRect& area, int cellWidth, const char* label1,
                                  LONG value1, const char* label2, LONG value2) {
    // Centres both pairs as one block. With a cell width of 12 the block is 22 * 12 - 10 = 254
    // wide, so in an area of 300 it starts 23 from the left.
    int left = area.left + (area.Width() - ((kLabelCells + kValueCells) * 2 * cellWidth + kRowGap)) / 2;
    // Draws one label and value and advances left, which is captured by reference, so the second
    // call continues where the first ended.
    auto cell = [&](const char* label, LONG value) {
        dc->SelectObject(m_labelFont.get());
        dc->SetTextColor(kLabelGrey);
        CRect text(left, row.top, row.right, row.bottom);
        dc->DrawText(CString(label), &text, kOneLine);
        left += kLabelCells * cellWidth;
        dc->SelectObject(m_valueFont.get());
        dc->SetTextColor(kBlack);
        text = CRect(left, row.top - 3, row.right, row.bottom - 3);
        dc->DrawText(Price(value), &text, kOneLine);
        left += kValueCells * cellWidth;
    };
    cell(label1, value1);
    left += kRowGap;
    cell(label2, value2);
}

void CDrawNewsQuote::DrawContent(CDC* dc, int) {
    const StockInfo* stock = GetStockRecord();
    if (!dc || !stock) return;
    CRect area = m_rect;
    area.DeflateRect(kMargin, kMargin);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->GetTextColor();
    CFont* oldFont = dc->SelectObject(m_nameFont.get());

    dc->SetTextColor(kNameGrey);
    const CString name = stock->GetCode() + "  " + ShortName(*stock);
    const CSize nameSize = dc->GetTextExtent(name);
    CRect line(area.left, area.top, area.right - kMargin, area.top + nameSize.cy);
    dc->DrawText(name, &line, DT_RIGHT | kOneLine);
    int y = area.top + nameSize.cy + kLineGap + nameSize.cy / 2;

    // Without a frame data sink only the code and name line is drawn.
    if (GetFrameDataSink()) {
        // The two prices with "/" between them, the group centred.
        const CString first = Price(Word(kFirstPrice)), second = Price(Word(kSecondPrice));
        dc->SelectObject(m_firstPriceFont.get());
        const CSize firstSize = dc->GetTextExtent(first);
        dc->SelectObject(m_secondPriceFont.get());
        const CSize secondSize = dc->GetTextExtent(second);
        const CSize slashSize = dc->GetTextExtent(CString("/"));
        int x = area.left + (area.Width() - (firstSize.cx + secondSize.cx + 10)) / 2;
        dc->SetTextColor(kBlack);
        dc->SelectObject(m_firstPriceFont.get());
        CRect text(x, y, x + firstSize.cx, y + secondSize.cy);
        dc->DrawText(first, &text, kOneLine);
        dc->SelectObject(m_secondPriceFont.get());
        x += firstSize.cx + 2;
        text = CRect(x, y, x + slashSize.cx, y + secondSize.cy);
        dc->DrawText(CString("/"), &text, kOneLine);
        x += 10;
        text = CRect(x, y, x + secondSize.cx, y + secondSize.cy);
        dc->DrawText(second, &text, kOneLine);
        y += secondSize.cy + kLineGap;

        // The day's change in words.
        const LONG last = Word(kLast);
        // A last price of zero counts as no price; subtracting from it would show the whole
        // previous close as a fall.
        const LONG change = last > 0 ? last - stock->m_lPrevClose : 0;
        dc->SelectObject(m_changeFont.get());
        CString words;
        words.Format(change > 0 ? "Up %s On The Day" : "Down %s On The Day", Price(change).GetString());
        dc->SetTextColor(change > 0 ? kRise : kFall);
        const CSize changeSize = dc->GetTextExtent(words);
        // The line sits half its height below y. With a height of 20 it covers y + 10 to y + 30,
        // and y then moves on by 40, leaving a gap of 10.
        text = CRect(area.left, y + changeSize.cy / 2, area.right, y + changeSize.cy / 2 + changeSize.cy);
        dc->DrawText(words, &text, DT_CENTER | kOneLine);
        y += changeSize.cy + changeSize.cy / 2 + kLineGap;

        // 最高/最低, 开盘/昨收.
        const CSize a = dc->GetTextExtent(CString("A"));
        // The change font is still selected here, so its letter A sets both the row height and the
        // cell width of the table.
        CRect row(area.left, y, area.right, y + a.cy);
        DrawLabelRow(dc, row, area, a.cx, "最高", Word(kHigh), "最低", Word(kLow));
        row.OffsetRect(0, a.cy + kLineGap);
        DrawLabelRow(dc, row, area, a.cx, "开盘", Word(kOpen), "昨收", stock->m_lPrevClose);
    }
    // The fonts belong to this object and the device context to the caller, so the context gets
    // its former font, colour and mode back.
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}
