/*
 * Builds the fixed-size alarm record and turns it into bytes and back by copying its memory whole,
 * so any change to the packed members changes the wire format.
 */
#include "app/AlarmHitMessage.h"

#include <cstring>

#include "platform/ByteReader.h"
#include "platform/GbkText.h"

AlarmHitMessage::AlarmHitMessage() { std::memset(this, 0, sizeof(*this)); }

void AlarmHitMessage::Fill(const StockCode& code, std::string_view condition, std::string_view time,
                           std::string_view price, LONG flag, const WORD values[2]) {
    m_code = code;
    gbk::CopyToField(m_szCondition, sizeof(m_szCondition), condition, false);
    gbk::CopyToField(m_szTime, sizeof(m_szTime), time, false);
    gbk::CopyToField(m_szPrice, sizeof(m_szPrice), price, false);
    m_lFlag = flag;
    // A null values pointer is accepted and stores two zeros.
    m_wValues[0] = values ? values[0] : 0;
    m_wValues[1] = values ? values[1] : 0;
}

std::string AlarmHitMessage::Encode() const {
    // The record is packed little-endian, so its bytes are the wire form.
    return std::string(reinterpret_cast<const char*>(this), sizeof(*this));
}

bool AlarmHitMessage::Decode(const void* data, size_t length, AlarmHitMessage& out) {
    ByteReader reader(data, length);
    // Read into a local first, so out keeps its old content when the data is too short. Bytes
    // after the record are ignored.
    AlarmHitMessage msg;
    if (!reader.ReadBytes(&msg, sizeof(msg))) return false;
    out = msg;
    return true;
}
