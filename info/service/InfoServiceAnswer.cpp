/*
 * Decides what a window should do with an answer record, peeling off one layer at a time.
 * PayloadOf checks the event and the 20-byte prefix, CheckInfoAnswer compares the key, and
 * CheckInfoPayload goes through the envelope, the packet head and the answer head. The verdict
 * starts as Drop and changes only at the end of a path, so a failed check simply returns.
 */
#include "info/service/InfoServiceAnswer.h"

#include <cstring>

#include "app/PacketRecords.h"
#include "comm/ServicePacket.h"
#include "info/service/InfoRequest.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kPrefixSize = 20;
constexpr int kEnvelopeSize = 8;
constexpr int kPacketHeadSize = 16;
constexpr int kValidationBlock = 547;

// Text of at most length bytes, ending at the first zero byte.
std::string TextAt(const BYTE* data, int length) {
    if (!data || length <= 0) return {};
    const char* text = reinterpret_cast<const char*>(data);
    return std::string(text, strnlen(text, static_cast<size_t>(length)));
}

// The payload of a complete 0x0C0A answer record; null when there is none.
const BYTE* PayloadOf(const CommNotify* record, int& length) {
    length = 0;
    if (!record || record->m_state != kCommDataComplete || !record->m_pData) return nullptr;
    const int received = static_cast<int>(record->m_dwReceived);
    if (received < kPrefixSize || LoadUnaligned<uint16_t>(record->m_pData) != kServiceRequestType) return nullptr;
    const int32_t size = LoadUnaligned<int32_t>(record->m_pData + 16);
    if (size < 0 || size > received - kPrefixSize) return nullptr;
    length = size;
    return record->m_pData + kPrefixSize;
}

}  // namespace

uint32_t InfoAnswerKey(const CommNotify* record) {
    int length = 0;
    return PayloadOf(record, length) ? LoadUnaligned<uint32_t>(record->m_pData + 4) : 0;
}

InfoAnswer CheckInfoAnswer(const CommNotify* record, uint32_t key) {
    int length = 0;
    const BYTE* payload = PayloadOf(record, length);
    // Key 0 is refused because InfoAnswerKey uses it to mean no answer.
    if (!payload || key == 0 || LoadUnaligned<uint32_t>(record->m_pData + 4) != key) return {};
    return CheckInfoPayload(payload, length);
}

InfoAnswer CheckInfoPayload(const BYTE* payload, int length) {
    InfoAnswer answer;
    if (!payload || length < 0) return answer;
    if (length >= 4 && std::memcmp(payload, "2003", 4) == 0) {
        if (length < kEnvelopeSize) return answer;
        // A wrong length only raises the warning: with 108 bytes present, 100 is expected here.
        // The flag can be set even when the verdict stays Drop.
        answer.lengthWarning = static_cast<int64_t>(LoadUnaligned<uint32_t>(payload + 4)) != length - kEnvelopeSize;
        payload += kEnvelopeSize;
        length -= kEnvelopeSize;
    }
    if (length < kPacketHeadSize) return answer;
    const ServiceHead packetHead = LoadUnaligned<ServiceHead>(payload);
    if (ServiceHeadCheckValue(packetHead.m_dwLength, packetHead.m_dwSecond, true) != packetHead.m_dwCheck)
        return answer;
    // This length is stored with its bytes the other way round from the fields read below: bytes
    // 00 00 00 13 mean 19, the smallest value accepted.
    if (__builtin_bswap32(packetHead.m_dwLength) < static_cast<uint32_t>(kInfoHeadSize)) return answer;
    const BYTE* head = payload + kPacketHeadSize;
    const int rest = length - kPacketHeadSize;
    if (rest < kInfoHeadSize || head[1] != 1) return answer;
    const int32_t textLength = LoadUnaligned<int32_t>(head + 11);
    const int32_t result = LoadUnaligned<int32_t>(head + 15);
    if (textLength <= 0) return answer;
    answer.function = LoadUnaligned<int16_t>(head + 4);
    if (answer.function == kServiceValidationFunction) {
        if (result >= 0) {
            answer.verdict = InfoAnswer::Done;
            return answer;
        }
        // The message starts 547 bytes after the answer head begins; with exactly 547 bytes it is
        // empty.
        if (rest < kValidationBlock) return answer;
        answer.verdict = InfoAnswer::Message;
        answer.message = TextAt(head + kValidationBlock, rest - kValidationBlock);
        return answer;
    }
    if (textLength > rest - kInfoHeadSize) return answer;
    // Only negative results are plain messages. A positive one goes on to Parse, where ParseAnswer
    // reads it as an error table.
    if (result < 0) {
        answer.verdict = InfoAnswer::Message;
        answer.message = TextAt(head + kInfoHeadSize, textLength);
        return answer;
    }
    answer.verdict = InfoAnswer::Parse;
    // head points into the caller's payload and isn't a copy, so it has to be parsed while that
    // buffer still exists.
    answer.head = head;
    answer.length = rest;
    return answer;
}
