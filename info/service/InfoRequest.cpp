/*
 * Turns a function's parameters into request text, wraps that text for sending, and turns answer
 * bytes back into a table of strings. FormatText makes the text, InfoServicePacket puts the
 * 19-byte head before it and WrapInfoPayload adds the 24-byte prefix outside that. ParseAnswer
 * goes the other way: it checks the head, splits the fields, matches the column names with the
 * expected ones and fills the rows. The table getters depend on m_hasAnswer, which a parse clears
 * first and sets again only when rows arrived.
 */
#include "info/service/InfoRequest.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/DataBuffer.h"
#include "info/service/InfoText.h"
#include "info/service/InputValidators.h"
#include "platform/ByteReader.h"
#include "platform/GbkText.h"

namespace {

constexpr int kPrefixSize = 24;
constexpr WORD kInfoRequestType = 0x0C0A;

}  // namespace

CInfoRequest::CInfoRequest(int16_t function, std::vector<std::string> columns)
    : m_function(function), m_columns(std::move(columns)) {
    // Until a parse maps the columns, expected column k is taken to be answer column k.
    for (size_t i = 0; i < m_columns.size(); ++i) m_map.push_back(static_cast<int>(i));
}

int CInfoRequest::ColumnCount() const {
    if (!m_hasAnswer || m_rows.empty()) return -1;
    return static_cast<int>(m_rows.front().size());
}

int CInfoRequest::RowCount() const { return m_hasAnswer ? static_cast<int>(m_rows.size()) : -1; }

int CInfoRequest::GetColumn(int column, std::vector<std::string>& out) const {
    // These failures return before out is cleared, so the caller's old contents are still in it
    // after -1.
    if (!m_hasAnswer || column < 0 || column >= ColumnCount()) return -1;
    out.clear();
    for (const auto& row : m_rows) out.push_back(column < static_cast<int>(row.size()) ? row[column] : std::string());
    return static_cast<int>(out.size());
}

int CInfoRequest::GetRow(int row, std::vector<std::string>& out) const {
    if (!m_hasAnswer || row < 0 || row >= RowCount()) return -1;
    out = m_rows[row];
    return static_cast<int>(out.size());
}

std::string CInfoRequest::GetCell(int row, int column) const {
    if (!m_hasAnswer || row < 0 || column < 0 || row >= static_cast<int>(m_rows.size())) return {};
    const auto& values = m_rows[row];
    return column < static_cast<int>(values.size()) ? values[column] : std::string();
}

int CInfoRequest::AnswerColumn(int k) const {
    return k >= 0 && k < static_cast<int>(m_map.size()) ? m_map[k] : -1;
}

void CInfoRequest::Clear() {
    // The error code, error text and column map stay as they were.
    m_hasAnswer = 0;
    m_rows.clear();
}

int CInfoRequest::Fail(const std::string& text) {
    m_errorText = text;
    return 0;
}

int CInfoRequest::ParseAnswer(const BYTE* head, int length) {
    // Reset before any check, so a failed parse can't leave the previous table readable. Old rows
    // may remain in m_rows, but the getters refuse them while this is 0.
    m_hasAnswer = 0;
    m_errorCode = 0;
    m_errorText.clear();
    if (!head || length < kInfoHeadSize || LoadUnaligned<int16_t>(head + 4) != m_function)
        return Fail("无效,或者功能号错误!!");
    const int32_t textLength = LoadUnaligned<int32_t>(head + 11);
    const int32_t result = LoadUnaligned<int32_t>(head + 15);
    // The text must lie inside the bytes received.
    if (textLength < 0 || textLength > length - kInfoHeadSize) return Fail("数据包Packet数据长度错误");
    std::vector<std::string> fields;
    const int n = SplitInfoText(std::string_view(reinterpret_cast<const char*>(head) + kInfoHeadSize,
                                                 static_cast<size_t>(textLength)),
                                fields, std::string_view("\x01", 1));
    char incomplete[64];
    std::snprintf(incomplete, sizeof incomplete, "%d 待解析的数据不完整!!", m_function);
    // A table needs at least its two counts. A lone field is taken as the server's plain message,
    // with the head's result as the error code.
    if (n < 2) {
        m_errorCode = result;
        if (n == 1) m_errorText = fields[0];
        if (m_errorText.empty()) m_errorText = incomplete;
        return 0;
    }
    if (result != 0) {
        // An error table: error_no, error_info and one row.
        if (n < 6) {
            m_errorCode = result;
            return Fail(incomplete);
        }
        // With two columns and one row the fields are 2, 1, error_no, error_info, code, text, so
        // the code is at index 4 and the text at 5.
        m_errorCode = std::atoi(fields[4].c_str());
        return Fail(fields[5]);
    }
    const int64_t cols = std::atoll(fields[0].c_str());
    const int64_t rows = std::atoll(fields[1].c_str());
    // The counts, names and values must use up every field: 2 columns and 3 rows need n = 10,
    // since 2 * 3 == 10 - 2 - 2. Limiting both counts to n keeps the indexes below inside fields.
    if (cols < 0 || rows < 0 || cols > n || rows > n || cols * rows != static_cast<int64_t>(n) - cols - 2)
        return Fail("数据分解完成,传回数据个数和行列不匹配");
    m_rows.clear();
    m_map.assign(m_columns.size(), 0);
    size_t matches = 0;
    for (int64_t j = 0; j < cols; ++j) {
        // Columns may come in any order, and unknown names are skipped. If expected column 2
        // arrives first, m_map[2] becomes 0 and Value(row, 2) reads answer column 0.
        const int g = FindStringNoCase(m_columns, fields[static_cast<size_t>(j) + 2], 0);
        if (g < 0) continue;
        m_map[g] = static_cast<int>(j);
        ++matches;
    }
    if (matches != m_columns.size()) return Fail("返回表结构,和内部存储表格不匹配");
    if (cols > 0 && rows > 0) {
        m_rows.resize(static_cast<size_t>(rows));
        for (int64_t k = 0; k < rows; ++k) {
            auto& row = m_rows[static_cast<size_t>(k)];
            row.reserve(static_cast<size_t>(cols));
            // Values start behind the counts and names: with 2 columns, row 1, column 0 is field
            // (1 + 1) * 2 + 0 + 2 = 6.
            for (int64_t l = 0; l < cols; ++l) row.push_back(std::move(fields[static_cast<size_t>((k + 1) * cols + l + 2)]));
        }
    }
    // A table without rows still returns 1 but leaves HasAnswer() at 0, so success doesn't mean
    // there is a row to read.
    if (rows > 0 && !m_rows.empty()) m_hasAnswer = 1;
    return 1;
}

std::string CInfoRequest::FormatText(const char* templ, ...) {
    va_list args, copy;
    va_start(args, templ);
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, templ, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), templ, args);
        text.resize(static_cast<size_t>(size));
    }
    va_end(args);
    for (size_t i = 0; i < text.size(); i += gbk::CharLength(text, i))
        if (text[i] == ',') text[i] = '\x01';
    return text;
}

int InfoServicePacket(const std::string& text, int16_t function, uint32_t key, DataBuffer& out) {
    if (text.empty() || text.size() > static_cast<size_t>(INT32_MAX) - kInfoHeadSize) return 0;
    const int32_t length = static_cast<int32_t>(text.size()) + kInfoHeadSize;
    uint8_t* data = out.Alloc(length);
    if (!data) return 0;
    std::memset(data, 0, static_cast<size_t>(length));
    data[0] = 1;
    data[2] = 1;
    StoreUnaligned<int16_t>(data + 4, function);
    StoreUnaligned<uint32_t>(data + 6, key);
    StoreUnaligned<int32_t>(data + 11, static_cast<int32_t>(text.size()));
    std::memcpy(data + kInfoHeadSize, text.data(), text.size());
    return length;
}

int WrapInfoPayload(const DataBuffer& payload, DataBuffer& out, uint32_t key) {
    const int32_t size = payload.GetLength();
    if (size <= 0 || !payload.GetData() || size > INT32_MAX - kPrefixSize) return 0;
    const int32_t total = size + kPrefixSize;
    uint8_t* data = out.Alloc(total);
    if (!data) return 0;
    std::memset(data, 0, static_cast<size_t>(total));
    StoreUnaligned<uint16_t>(data, kInfoRequestType);
    StoreUnaligned<uint32_t>(data + 4, key);
    // Only the low 16 bits fit: a 70000-byte payload gives total 70024 and stores 4488 here. The
    // full payload length follows at offset 20.
    StoreUnaligned<uint16_t>(data + 16, static_cast<uint16_t>(total & 0xFFFF));
    StoreUnaligned<int32_t>(data + 20, size);
    std::memcpy(data + kPrefixSize, payload.GetData(), static_cast<size_t>(size));
    return total;
}
