// The information service's packets: its requests are a text template filled
// with values, fields separated by 0x01, behind a 19-byte head; its answers
// carry a table of rows in the same text form behind a 16-byte head with a
// check value (optionally inside a "2003" envelope).
//
// Row text: field 0 the number of columns C, field 1 the number of rows R,
// then C column names, then R rows of C values. The decoded table maps each
// column name to its values in row order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

class DataBuffer;

#pragma pack(push, 1)
// The head of the service text in requests and answers.
struct ServiceRequestHead {
    uint8_t m_byOne = 1;
    uint8_t m_byZero = 0;
    uint16_t m_wOne = 1;
    int16_t m_nFunction = 0;  // in an answer -30000 marks a validation block
    uint32_t m_dwMarker = 0x08080808;
    uint8_t m_byZero2 = 0;
    uint32_t m_dwTextLength = 0;
    int32_t m_nResult = 0;  // 0 in requests; in answers 0 is success
};
// In front of every answer. The length is in network byte order.
struct ServiceHead {
    uint32_t m_dwFirst;
    uint32_t m_dwLength;
    uint32_t m_dwSecond;
    uint32_t m_dwCheck;
};
#pragma pack(pop)
static_assert(sizeof(ServiceRequestHead) == 19);
static_assert(sizeof(ServiceHead) == 16);

// The request type of service packets, and the size of the head in front.
constexpr WORD kServiceRequestType = 0x0C0A;
constexpr int kServiceWrapHeadSize = 24;
// Function code of an answer whose text follows a 528-byte validation block.
constexpr int16_t kServiceValidationFunction = -30000;
constexpr int kServiceValidationTextOffset = 563;

using ServiceColumns = std::map<std::string, std::vector<std::string>>;

// With asStored the two words as they lie in the packet, else both are first
// read from network byte order: (a rotated left 19) XOR (b rotated left 25).
uint32_t ServiceHeadCheckValue(uint32_t a, uint32_t b, bool asStored);

// Splits text at every 0x01 into fields (cleared first); empty fields inside
// are kept, an empty piece after the last separator is not. The count.
int SplitServiceFields(std::string_view text, std::vector<std::string>& fields);

// A 19-byte head (function, text length, result 0) and the text, as a
// terminated buffer; the length (text + 19), 0 when nothing could be made.
int WrapServiceRequest(int16_t function, std::string_view text, DataBuffer& out);
// The service packet behind a 24-byte request head: type 0x0C0A at 0, key
// at 4, the total length in the 16-bit field at 16, the service packet's
// length at 20. The total length, 0 for an empty or too long packet.
int WrapServiceRequestPacket(const DataBuffer& service, DataBuffer& out, DWORD key);

// Fills the template's placeholders (%d, %s, %c: the letter after each "%")
// with the values in one pass, so a "%" inside a value is kept as it is; the
// pieces after the last value are dropped. Then CR LF go, commas become
// 0x01, and the text is wrapped twice (above). Needs one value at least and
// fewer values than the template has pieces at "%"; 0 otherwise.
int BuildServiceRequest(const std::vector<std::string>& values, std::string_view templ, DataBuffer& out, DWORD key,
                        int16_t function);
// The filled request text alone (before wrapping); false as above.
bool FillServiceTemplate(const std::vector<std::string>& values, std::string_view templ, std::string& text);

// Checks an answer's envelope and heads and decodes its rows into columns.
// 0 or the answer's result code on success; on failure (error text set):
// -1 envelope under 8 bytes; -2 "Worning!!!!" envelope length wrong; -3
// "数据Tcp头长度错误" under 16 bytes after it; -4 "数据头校验错误" check value;
// -5 "数据包Packet数据长度错误" the length at 4 under 19, or heads or text
// longer than the packet; -10 "验证(-30000)长度错误" a validation block
// without text; then as DecodeRowsAnswer.
int CheckServiceAnswer(ServiceColumns& columns, const BYTE* packet, int length, std::string& error);
// Decodes the row text. -99 with fewer than two fields (the error text
// becomes the first one when there is one), -1 for under one column and
// -99 when the rows do not fill the fields (both "行列返回错误！"). Then the
// head's result: 0, or the code with the first "error_info" value as the
// error text.
int DecodeRowsAnswer(ServiceColumns& columns, const ServiceRequestHead& head, std::string_view text,
                     std::string& error);

// Replaces status with the text's "name=value" items (separated by "|"; the
// names trimmed, the values 64-bit numbers). 0 without a map, else 1.
int ApplyCoinStatusText(std::string_view text, std::map<std::string, int64_t>* status);
