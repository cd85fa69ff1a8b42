/*
 * Builds service requests out of a template and a list of values, and takes service answers apart
 * into named columns. On the way out FillServiceTemplate makes the text, WrapServiceRequest puts
 * the request head before it and WrapServiceRequestPacket adds the outer head; BuildServiceRequest
 * runs the three and returns 0 if one fails. On the way in CheckServiceAnswer tests envelope,
 * head, check value and lengths in that order, then passes the text to DecodeRowsAnswer. Both
 * directions separate fields with byte 1.
 */
#include "comm/ServicePacket.h"

#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "data/DataBuffer.h"
#include "platform/ByteReader.h"

namespace {

constexpr const char* kEnvelope = "2003";
constexpr int kEnvelopeSize = 8;
constexpr int kTextOffset = static_cast<int>(sizeof(ServiceHead) + sizeof(ServiceRequestHead));
constexpr const char* kRowsError = "行列返回错误！";

uint32_t FromNetwork(uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(v);
    return v;
}

int Fail(std::string& error, const char* text, int code) {
    error = text;
    return code;
}

std::string TrimBlanks(std::string_view s) {
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(blanks) - first + 1));
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    // The rest is added even when empty, so n separators give n + 1 pieces. They are views into
    // text and live no longer than it.
    pieces.push_back(text.substr(start));
    return pieces;
}

// One placeholder's piece ("d,", "s\r\n" ...) with its value.
void AppendFilled(std::string& text, std::string_view piece, const std::string& value) {
    const char type = piece.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(piece[0])));
    switch (type) {
    case 'D': text += std::to_string(value.empty() ? 0 : std::atoi(value.c_str())); break;
    case 'S': text += value; break;
    case 'C': text += value.empty() ? '0' : value[0]; break;
    default:  // not a placeholder: the "%" stays, the value is not used
        text += '%';
        text += piece;
        return;
    }
    text += piece.substr(1);
}

}  // namespace

uint32_t ServiceHeadCheckValue(uint32_t a, uint32_t b, bool asStored) {
    if (!asStored) {
        a = FromNetwork(a);
        b = FromNetwork(b);
    }
    // For a = b = 1 as stored, 1 rotated by 19 is 0x00080000, by 25 it is 0x02000000, and the XOR
    // is 0x02080000.
    return std::rotl(a, 19) ^ std::rotl(b, 25);
}

int SplitServiceFields(std::string_view text, std::vector<std::string>& fields) {
    fields.clear();
    for (std::string_view piece : SplitAt(text, '\x01')) fields.emplace_back(piece);
    // Drops just the one empty piece after a closing separator; empty fields further in keep their
    // places.
    if (!fields.empty() && fields.back().empty()) fields.pop_back();
    return static_cast<int>(fields.size());
}

int WrapServiceRequest(int16_t function, std::string_view text, DataBuffer& out) {
    if (text.size() > static_cast<size_t>(INT32_MAX) - sizeof(ServiceRequestHead) - 1) return 0;
    const int length = static_cast<int>(text.size() + sizeof(ServiceRequestHead));
    char* data = out.AllocText(length);
    if (!data) return 0;
    ServiceRequestHead head;
    head.m_nFunction = function;
    head.m_dwTextLength = static_cast<uint32_t>(text.size());
    std::memcpy(data, &head, sizeof head);
    if (!text.empty()) std::memcpy(data + sizeof head, text.data(), text.size());
    return length;
}

int WrapServiceRequestPacket(const DataBuffer& service, DataBuffer& out, DWORD key) {
    const int serviceLength = service.GetLength();
    const int total = serviceLength + kServiceWrapHeadSize;
    // The total travels in a 16-bit field.
    if (serviceLength <= 0 || !service.GetData() || total > 0xFFFF) return 0;
    uint8_t* data = out.Alloc(total);
    if (!data) return 0;
    StoreUnaligned<uint16_t>(data, kServiceRequestType);
    StoreUnaligned<uint32_t>(data + 4, key);
    StoreUnaligned<uint16_t>(data + 16, static_cast<uint16_t>(total));
    StoreUnaligned<int32_t>(data + 20, serviceLength);
    std::memcpy(data + kServiceWrapHeadSize, service.GetData(), static_cast<size_t>(serviceLength));
    return total;
}

bool FillServiceTemplate(const std::vector<std::string>& values, std::string_view templ, std::string& text) {
    const std::vector<std::string_view> pieces = SplitAt(templ, '%');
    // There is one piece more than there are percent signs, so this refuses more values than
    // signs. Fewer are accepted, and the text then ends after the last value's piece.
    if (values.empty() || values.size() >= pieces.size()) return false;
    text.assign(pieces[0]);
    for (size_t i = 0; i < values.size(); ++i) AppendFilled(text, pieces[i + 1], values[i]);
    std::string cleaned;
    cleaned.reserve(text.size());
    // "%d,%s" plus CR LF, filled with 7 and ab, arrives here as "7,ab" CR LF and leaves as 7, byte
    // 1, ab. The pass covers the values too, and a lone CR or LF stays.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        cleaned += text[i] == ',' ? '\x01' : text[i];
    }
    text = std::move(cleaned);
    return true;
}

int BuildServiceRequest(const std::vector<std::string>& values, std::string_view templ, DataBuffer& out, DWORD key,
                        int16_t function) {
    std::string text;
    if (!FillServiceTemplate(values, templ, text)) return 0;
    DataBuffer service;
    if (!WrapServiceRequest(function, text, service)) return 0;
    return WrapServiceRequestPacket(service, out, key);
}

int CheckServiceAnswer(ServiceColumns& columns, const BYTE* packet, int length, std::string& error) {
    if (!packet || length < 0) length = 0;
    ByteReader reader(packet, static_cast<size_t>(length));
    if (length >= 4 && std::memcmp(packet, kEnvelope, 4) == 0) {
        if (length < kEnvelopeSize) return -1;
        reader.Skip(4);
        // The stored length leaves out the 8 envelope bytes: a payload of 100 must arrive as 108.
        // The sum is taken in 64 bits so that a huge stored length can't wrap round.
        if (static_cast<int64_t>(reader.U32()) + kEnvelopeSize != length) return Fail(error, "Worning!!!!", -2);
        packet += kEnvelopeSize;
        length -= kEnvelopeSize;
    }
    if (length < static_cast<int>(sizeof(ServiceHead))) return Fail(error, "数据Tcp头长度错误", -3);
    const ServiceHead head = LoadUnaligned<ServiceHead>(packet);
    // The check value is taken over the words as they arrived; the length is turned to host order
    // just for the test below.
    if (ServiceHeadCheckValue(head.m_dwLength, head.m_dwSecond, true) != head.m_dwCheck)
        return Fail(error, "数据头校验错误", -4);
    constexpr const char* kLengthError = "数据包Packet数据长度错误";
    // Rules out a negative length - kTextOffset, which the unsigned comparison further down relies
    // on.
    if (FromNetwork(head.m_dwLength) < sizeof(ServiceRequestHead) || length < kTextOffset)
        return Fail(error, kLengthError, -5);
    const ServiceRequestHead request = LoadUnaligned<ServiceRequestHead>(packet + sizeof(ServiceHead));
    const char* base = reinterpret_cast<const char*>(packet);
    // This function's text starts at its own offset and runs to the end of the packet;
    // m_dwTextLength isn't consulted.
    if (request.m_nFunction == kServiceValidationFunction) {
        if (length <= kServiceValidationTextOffset) return Fail(error, "验证(-30000)长度错误", -10);
        return DecodeRowsAnswer(
            columns, request,
            std::string_view(base + kServiceValidationTextOffset, length - kServiceValidationTextOffset), error);
    }
    if (request.m_dwTextLength > static_cast<uint32_t>(length - kTextOffset)) return Fail(error, kLengthError, -5);
    return DecodeRowsAnswer(columns, request, std::string_view(base + kTextOffset, request.m_dwTextLength), error);
}

int DecodeRowsAnswer(ServiceColumns& columns, const ServiceRequestHead& head, std::string_view text,
                     std::string& error) {
    // The fields are column count, row count, names, then values row by row. With 2, 2, a, b, 1,
    // 2, 3, 4 the size test gives (8 - 2) / 2 = 3, the two rows plus the names; a receives 1 and
    // 3, b receives 2 and 4. The division rounds down, so up to columnCount - 1 surplus fields
    // pass unread.
    std::vector<std::string> fields;
    SplitServiceFields(text, fields);
    if (fields.size() < 2) {
        if (!fields.empty()) error = fields[0];
        return -99;
    }
    const int columnCount = std::atoi(fields[0].c_str());
    const int rowCount = std::atoi(fields[1].c_str());
    // Must come before the division by the column count.
    if (columnCount < 1) return Fail(error, kRowsError, -1);
    // A negative row count would leave the names short of their columns.
    if (rowCount < 0 || (fields.size() - 2) / static_cast<size_t>(columnCount) != static_cast<size_t>(rowCount) + 1)
        return Fail(error, kRowsError, -99);
    const size_t c = static_cast<size_t>(columnCount);
    // Pointers into columns are held while further names are inserted, so the container must keep
    // its values in place. A name given twice fills one list from both columns.
    std::vector<std::vector<std::string>*> lists(c);
    for (size_t i = 0; i < c; ++i) {
        auto& list = columns[fields[2 + i]];
        list.clear();
        lists[i] = &list;
    }
    for (size_t r = 0; r < static_cast<size_t>(rowCount); ++r)
        for (size_t i = 0; i < c; ++i) lists[i]->push_back(std::move(fields[2 + c * (r + 1) + i]));
    // The columns are filled by now even for a nonzero result, whose error text is the first
    // error_info value if there is one.
    if (head.m_nResult == 0) return 0;
    const auto info = columns.find("error_info");
    if (info != columns.end() && !info->second.empty()) error = info->second.front();
    return head.m_nResult;
}

int ApplyCoinStatusText(std::string_view text, std::map<std::string, int64_t>* status) {
    if (!status) return 0;
    status->clear();
    // "A = 1|B=2" gives A 1 and B 2. An item without "=" is passed over, a repeated name keeps its
    // last value, and a value that doesn't start with a number gives 0.
    for (std::string_view item : SplitAt(text, '|')) {
        if (item.empty()) continue;
        const std::vector<std::string_view> pair = SplitAt(item, '=');
        if (pair.size() >= 2) (*status)[TrimBlanks(pair[0])] = std::strtoll(std::string(pair[1]).c_str(), nullptr, 10);
    }
    return 1;
}
