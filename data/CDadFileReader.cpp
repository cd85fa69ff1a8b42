/*
 * Reads day bars per stock out of install files of two layouts: one with 32-byte heads and 32-byte
 * records, and a tagged one with 28-byte heads and 30-byte records. Open sets the sizes, then
 * walks the file once and notes where each stock's data lies; ReadBars and ReadRecords30 later
 * fetch one stock's data through ReadEntryData and convert it. The derived reader replaces the
 * steps that depend on the layout, while the walk and the file access are common. Results lie in
 * buffers shared by the readers and guarded by no lock, so use them on one thread and before the
 * next read.
 */
#include "data/CDadFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/BarTime.h"
#include "app/NumericUtil.h"
#include "data/InstallJobRecord.h"
#include "data/MarketType.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {

constexpr size_t kWindowSize = 64 * 1024;
constexpr int32_t kEntryMarker = -1;

// The buffers shared by every reader of the process.
std::vector<BarRecord>& SharedBars() {
    static std::vector<BarRecord> bars;
    return bars;
}
std::vector<uint8_t>& SharedEntryData() {
    static std::vector<uint8_t> data;
    return data;
}
std::vector<uint8_t>& SharedRecords30() {
    static std::vector<uint8_t> records;
    return records;
}

// Local dates of .dad times: the same times come back stock after stock, so
// each is worked out once.
int CachedDateOf(int32_t time) {
    // The clearing below bounds the memory when a file brings very many different times; the dates
    // are then simply worked out again. A time of 0 or less gives date 0.
    static std::unordered_map<int32_t, int> cache;
    auto it = cache.find(time);
    if (it != cache.end()) return it->second;
    if (cache.size() > 200000) cache.clear();
    const int date = time > 0 ? TimeToDateNumber(time) : 0;
    cache.emplace(time, date);
    return date;
}

// Rounds a price to the nearest unit (a float such as 8.03 times 1000 lies
// just below 8030).
int32_t ScalePrice(float value, int unit) {
    // TruncateToInt32 cuts towards zero, so the half must carry the sign of the price: -12.6
    // becomes -13.1 and then -13.
    const double scaled = static_cast<double>(value) * unit;
    return TruncateToInt32(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

// Only the path's letters are folded, so the extension must be given in lower case.
bool HasExtensionOf(const CString& path, const char* extension) {
    const std::string_view p = path.view();
    const size_t n = std::strlen(extension);
    if (p.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = p[p.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}

CString FileNameOf(const CString& path) {
    const std::string_view p = path.view();
    const size_t cut = p.find_last_of("\\/");
    return CString(cut == std::string_view::npos ? p : p.substr(cut + 1));
}

}  // namespace

// Packs a stock into one number: the high byte of the market in bits 56-63, the code characters
// from the lowest byte up to the first zero. Market 0x1100 with "600000" gives 0x1100303030303036.
// The market's low byte is left out, so codes differing only there share an entry.
uint64_t DayDataEntryKey(const StockCode& code) {
    uint64_t key = static_cast<uint64_t>(code.m_wMarket & 0xFF00) << 48;
    for (size_t i = 0; i < sizeof(code.m_szCode) && code.m_szCode[i]; ++i)
        key |= static_cast<uint64_t>(static_cast<uint8_t>(code.m_szCode[i])) << (8 * i);
    return key;
}

CDadFileReader::~CDadFileReader() { CloseFile(); }

void CDadFileReader::CloseFile() {
    if (m_file) m_file->Close();
    m_file.reset();
    m_nFileLength = 0;
    // Marks the window as empty; otherwise ReadAt would serve the next file from this file's
    // bytes. The entries are not cleared here, but without an open file ReadEntryData returns null
    // for them.
    m_nWindowStart = -1;
}

// Returns 1 for an empty path (closed, no entries) and for a file that was opened and walked, even
// when the walk found nothing. Setting keepGoing to 0 ends the walk early; the entries found so
// far stay and the result is still 1.
int CDadFileReader::Open(const char* path, const std::atomic<int>* keepGoing) {
    CloseFile();
    const CString name(path ? path : "");
    if (name.IsEmpty()) {
        m_entries.clear();
        return 1;
    }
    if (!files::IsFile(name.view())) return 0;
    m_entries.clear();
    if (!HasExtensionOf(name, Extension())) return 0;
    m_file = std::make_unique<CFile>();
    if (!m_file->Open(name, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        m_file.reset();
        return 0;
    }
    // Must be known before PrepareSizes and MapEntries, because ReadAt refuses whatever reaches
    // past it.
    m_nFileLength = static_cast<int64_t>(m_file->GetLength());
    if (!PrepareSizes()) {
        CloseFile();
        return 0;
    }
    MapEntries(FileNameOf(name), keepGoing);
    return 1;
}

bool CDadFileReader::PrepareSizes() {
    m_wHeadSize = 32;
    m_wRecordSize = 32;
    return true;
}

bool CDfxFileReader::PrepareSizes() {
    uint32_t tag = 0;
    if (m_nFileLength < 16 || !ReadAt(0, &tag, sizeof tag) || tag != kDfxFileTag) return false;
    m_wHeadSize = 28;
    m_wRecordSize = 30;
    return true;
}

// Serves small reads from a 64 KB window that starts at the position asked for, so a forward walk
// in steps of a few bytes seldom touches the disk. A read that is not wholly inside the window
// reloads it: with the window at 0, 28 bytes at 65520 would end at 65548, past 65536, so the
// window moves to 65520. Larger reads go straight to the file.
bool CDadFileReader::ReadAt(int64_t pos, void* out, size_t size) {
    if (!m_file || pos < 0 || pos + static_cast<int64_t>(size) > m_nFileLength) return false;
    if (size <= kWindowSize) {
        if (m_nWindowStart < 0 || pos < m_nWindowStart ||
            pos + static_cast<int64_t>(size) > m_nWindowStart + static_cast<int64_t>(m_window.size())) {
            // At least size bytes, since the range was checked against the file length above.
            const int64_t want = std::min<int64_t>(static_cast<int64_t>(kWindowSize), m_nFileLength - pos);
            m_window.resize(static_cast<size_t>(want));
            m_file->Seek(pos, CFile::begin);
            if (m_file->Read(m_window.data(), static_cast<UINT>(want)) != static_cast<UINT>(want)) {
                // The window's bytes have been overwritten by now, so its old position must not be
                // used again.
                m_nWindowStart = -1;
                return false;
            }
            m_nWindowStart = pos;
        }
        std::memcpy(out, m_window.data() + (pos - m_nWindowStart), size);
        return true;
    }
    m_file->Seek(pos, CFile::begin);
    return m_file->Read(out, static_cast<UINT>(size)) == size;
}

bool CDadFileReader::ReadWord(int64_t pos, int32_t* out) { return ReadAt(pos, out, sizeof *out); }

// Finds the first marker on a 4-byte boundary, then goes from entry to entry. The first entry that
// cannot be measured, names no accepted code or does not end at a marker stops the walk; those
// before it stay mapped.
void CDadFileReader::MapEntries(const CString& name, const std::atomic<int>* keepGoing) {
    int64_t position = -1;
    int32_t word = 0;
    for (int64_t p = 0; p + 4 <= m_nFileLength; p += 4) {
        if (!ReadWord(p, &word)) break;
        if (word == kEntryMarker) {
            position = p;
            break;
        }
    }
    if (position < 0) return;
    InstallProgress progress;
    progress.m_nKind = 5;
    progress.m_nTotal = static_cast<LONG>(std::min<int64_t>(m_nFileLength, 0x7FFFFFFF));
    progress.m_strText = name;
    SendInstallProgress(progress);
    // The name goes out with the first message; the later ones carry positions.
    progress.m_strText = CString();
    const bool dad = m_wRecordSize == 32;
    while (position < m_nFileLength && (!keepGoing || keepGoing->load() != 0)) {
        const int64_t offset = position;
        const int64_t length = GetEntryLength(&position);
        StockCode code{};
        // GetEntryLength leaves the position alone when it fails, so no advance means no entry,
        // and leaving here also prevents an endless loop.
        if (position <= offset || !ParseEntryCode(offset, &code)) break;
        const int64_t next = offset + m_wHeadSize + length;
        int32_t marker = 0, following = 0;
        // A following marker confirms that the length was right. An entry with 32-byte records may
        // instead end exactly at the end of the file; the other layout needs a closing marker
        // there.
        const bool fits = m_nFileLength >= next && ReadWord(offset, &marker) && marker == kEntryMarker &&
                          ((dad && next == m_nFileLength) || (ReadWord(next, &following) && following == kEntryMarker));
        if (!fits) break;
        progress.m_nPosition = static_cast<LONG>(std::min<int64_t>(position, 0x7FFFFFFF));
        SendInstallProgress(progress);
        // When a stock occurs twice, the later entry replaces the earlier one.
        m_entries[DayDataEntryKey(code)] = Location{offset, length};
    }
}

int64_t CDadFileReader::GetEntryLength(int64_t* position) {
    int32_t word = 0;
    if (!position || !ReadWord(*position, &word) || word != kEntryMarker) return 0;
    // This layout stores no length, so the records are stepped over until one starts with the
    // marker or the file ends. The first step takes the head and one record together. An entry at
    // 16 with three records tests 80, 112 and 144, finds the marker at 144 and returns 96.
    int64_t step = m_wHeadSize + m_wRecordSize;
    while (*position + step < m_nFileLength && ReadWord(*position + step, &word) && word != kEntryMarker)
        step += m_wRecordSize;
    *position += step;
    return step - m_wHeadSize;
}

// Here the head gives the data length in bytes 24-27, so nothing is scanned. A length of 0 is
// accepted and mapped, but ReadEntryData returns null for it.
int64_t CDfxFileReader::GetEntryLength(int64_t* position) {
    uint8_t head[28];
    if (!position || !ReadAt(*position, head, sizeof head)) return 0;
    const int32_t marker = LoadUnaligned<int32_t>(head);
    const int32_t length = LoadUnaligned<int32_t>(head + 24);
    if (marker != kEntryMarker || length < 0 || *position + 28 + length > m_nFileLength) return 0;
    *position += 28 + length;
    return length;
}

// Takes the eight bytes after the marker, such as "SH600000", without trailing spaces and zeros. A
// result of 0 for another prefix ends the walk in MapEntries.
int CDadFileReader::ParseEntryCode(int64_t offset, StockCode* out) {
    char text[8];
    if (!out || !ReadAt(offset + 4, text, sizeof text)) return 0;
    size_t n = sizeof text;
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
    if (n < 2) return 0;
    // Clearing bit 0x20 turns a lower-case ASCII letter into its capital, so "sh" and "SH" are
    // alike.
    const char a = static_cast<char>(text[0] & ~0x20), b = static_cast<char>(text[1] & ~0x20);
    std::string code(text + 2, n - 2);
    MarketType market = 0;
    if (a == 'S' && b == 'H') {
        market = kMarketShanghai;
    } else if (a == 'S' && b == 'Z') {
        market = kMarketShenzhen;
        // Shenzhen codes may come without their two leading zeros: "2415" becomes "002415".
        if (code.size() < 6) code = "00" + code;
    } else {
        return 0;
    }
    out->Clear();
    out->m_wMarket = market;
    out->SetCodeText(code);
    return 1;
}

int CDfxFileReader::ParseEntryCode(int64_t offset, StockCode* out) {
    uint8_t head[28];
    if (!out || !ReadAt(offset, head, sizeof head)) return 0;
    // The head holds the code in the memory layout of StockCode, so it is copied without any check
    // of market or characters.
    std::memcpy(out, head + 4, sizeof(StockCode));
    return 1;
}

const CDadFileReader::Location* CDadFileReader::Find(const StockCode& code) const {
    auto it = m_entries.find(DayDataEntryKey(code));
    return it == m_entries.end() ? nullptr : &it->second;
}

// Loads one stock's data whole into the shared buffer, which the next call overwrites. Null when
// the stock has no entry, its length is 0, no file is open or the file ends too early.
const std::vector<uint8_t>* CDadFileReader::ReadEntryData(const StockCode& code) {
    const Location* location = Find(code);
    if (!location || location->length <= 0 || !m_file) return nullptr;
    auto& data = SharedEntryData();
    data.resize(static_cast<size_t>(location->length));
    m_file->Seek(location->offset + m_wHeadSize, CFile::begin);
    size_t done = 0;
    while (done < data.size()) {
        // Read takes a 32-bit count, so longer data is fetched in parts.
        const UINT part = static_cast<UINT>(std::min<size_t>(data.size() - done, 0x40000000));
        const UINT got = m_file->Read(data.data() + done, part);
        if (got == 0) return nullptr;
        done += got;
    }
    m_nWindowStart = -1;
    return &data;
}

// Converts 32-byte records: time, four float prices, volume and amount in the first 28 bytes; the
// last four are not used. Prices are multiplied by priceUnit, with 1 standing in for a unit of 0
// or less. Bytes after the last whole record are ignored.
ConvertedBars CDadFileReader::ReadBars(const DataRequest& request, int priceUnit) {
    const std::vector<uint8_t>* data = ReadEntryData(request.m_code);
    if (!data) return {};
    const int unit = priceUnit > 0 ? priceUnit : 1;
    const size_t n = data->size() / 32;
    if (n == 0) return {};
    const bool index = IsIndexType(request.m_code.m_wMarket);
    auto& bars = SharedBars();
    // Resets the fields that the loop does not set, as the buffer still holds the bars of an
    // earlier read.
    bars.assign(n, BarRecord{});
    const uint8_t* p = data->data();
    for (size_t i = 0; i < n; ++i, p += 32) {
        BarRecord& b = bars[i];
        b.m_dwDate = static_cast<uint32_t>(CachedDateOf(LoadUnaligned<int32_t>(p)));
        b.m_nOpen = ScalePrice(LoadUnaligned<float>(p + 4), unit);
        b.m_nHigh = ScalePrice(LoadUnaligned<float>(p + 8), unit);
        b.m_nLow = ScalePrice(LoadUnaligned<float>(p + 12), unit);
        b.m_nClose = ScalePrice(LoadUnaligned<float>(p + 16), unit);
        // Goes through 64 bits because a volume such as 3000000000 fits the unsigned field but not
        // a signed 32-bit number.
        b.m_dwVolume = static_cast<uint32_t>(TruncateToInt64(LoadUnaligned<float>(p + 20)));
        // Index records hold the amount as an integer, other stocks as a float; reading one as the
        // other would give a meaningless number.
        b.m_nAmount = index ? LoadUnaligned<int32_t>(p + 24) : TruncateToInt32(LoadUnaligned<float>(p + 24));
    }
    return {bars.data(), static_cast<int>(n)};
}

// These records already match the first 30 bytes of BarRecord, so they are copied as they are and
// the price unit is not applied.
ConvertedBars CDfxFileReader::ReadBars(const DataRequest& request, int) {
    const std::vector<uint8_t>* data = ReadEntryData(request.m_code);
    if (!data) return {};
    const size_t n = data->size() / 30;
    if (n == 0) return {};
    auto& bars = SharedBars();
    bars.assign(n, BarRecord{});
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(&bars[i], data->data() + i * 30, 30);
        // Set after the copy, so that nothing the 30 bytes may have put into these fields remains.
        bars[i].m_nExtra = kNoBarValue;
        bars[i].m_dwFlags = 0;
        bars[i].m_dwExtraHandle = 0;
    }
    return {bars.data(), static_cast<int>(n)};
}

// Shortens each 32-byte record to 30 bytes: the first 28 are kept, with the time replaced by its
// date number, and the last two stay zero. Prices remain unscaled floats, unlike in ReadBars.
// Null, with a count of 0, when there is no whole record.
const uint8_t* CDadFileReader::ReadRecords30(const StockCode& code, int* count) {
    if (count) *count = 0;
    const std::vector<uint8_t>* data = ReadEntryData(code);
    if (!data) return nullptr;
    const size_t n = data->size() / 32;
    auto& out = SharedRecords30();
    out.assign(n * 30, 0);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = data->data() + i * 32;
        std::memcpy(out.data() + i * 30, p, 28);
        StoreUnaligned<int32_t>(out.data() + i * 30, CachedDateOf(LoadUnaligned<int32_t>(p)));
    }
    if (count) *count = static_cast<int>(n);
    return n ? out.data() : nullptr;
}

const uint8_t* CDfxFileReader::ReadRecords30(const StockCode& code, int* count) {
    if (count) *count = 0;
    const std::vector<uint8_t>* data = ReadEntryData(code);
    if (!data) return nullptr;
    const size_t n = data->size() / 30;
    auto& out = SharedRecords30();
    // Drops a trailing partial record: 100 bytes give three records, 90 bytes. The dates are
    // passed on as stored.
    out.assign(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(n * 30));
    if (count) *count = static_cast<int>(n);
    return n ? out.data() : nullptr;
}
