/*
 * Packs the login name and password into a request and passes it to the plug-in of connection 1.
 * SendAccountRequest looks up the connection first, so without one the caller's record stays
 * untouched; BuildAccountRequest then fills that record in place and copies it behind the header.
 * The plug-in receives the request as a registry handle inside a parameter block, not as a
 * pointer.
 */
#include "comm/AccountRequest.h"

#include <algorithm>
#include <cstring>

#include "app/RequestHeader.h"
#include "app/RequestSerial.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "comm/RequestSending.h"
#include "platform/ByteReader.h"
#include "platform/HandleRegistry.h"

namespace {

constexpr WORD kAccountRequestType = 0x010C;
constexpr LONG kAccountRequestKey = 0x1000119;
constexpr int kAccountNameField = 64;
constexpr int kAccountOptionsMode = 512;

// Copies text into a zero-terminated field of size bytes.
void WriteField(BYTE* field, const CString& text, int size) {
    std::memset(field, 0, static_cast<size_t>(size));
    // Longer text is cut to size - 1 bytes, so the last zero from the memset survives: a 70-byte
    // name keeps 63 bytes in a 64-byte field.
    std::memcpy(field, text.GetString(), static_cast<size_t>(std::min(text.GetLength(), size - 1)));
}

}  // namespace

std::vector<BYTE> BuildAccountRequest(BYTE* record, int length, int value) {
    if (!record || length < 2 * kAccountNameField) return {};
    WriteField(record, GetLoginUser(), kAccountNameField);
    WriteField(record + kAccountNameField, GetLoginPassword(), kAccountNameField);
    RequestHeader header{};
    header.m_wType = kAccountRequestType;
    header.m_byIndex = static_cast<uint8_t>(NextRequestSerial(0));
    header.m_lKey = kAccountRequestKey;
    // The count is in units of 8 bytes: the shortest record accepted, 128 bytes, gives 16.
    header.m_nCount = static_cast<int16_t>(length / 8);
    header.m_nOption = static_cast<int16_t>(value);
    std::vector<BYTE> request(sizeof header + static_cast<size_t>(length) + 8, 0);
    std::memcpy(request.data(), &header, sizeof header);
    std::memcpy(request.data() + sizeof header, record, static_cast<size_t>(length));
    return request;
}

int SendAccountRequest(BYTE* record, int length, int value) {
    CCommManager* manager = GetCommManager();
    CCommConnection* connection = manager ? manager->GetConnection(1) : nullptr;
    if (!connection) return 0;
    std::vector<BYTE> request = BuildAccountRequest(record, length, value);
    if (request.empty()) return 0;
    const uint32_t handle = handles::Register(request.data());
    BYTE parameters[40] = {};
    StoreUnaligned<uint32_t>(parameters + 4, handle);
    StoreUnaligned<uint32_t>(parameters + 8, 2);
    StoreUnaligned<uint32_t>(parameters + 12, static_cast<uint32_t>(request.size()));
    const int result = connection->ShowOptions(kAccountOptionsMode, 0, parameters);
    // The handle stands for the local vector's buffer, so it must go before the vector is
    // destroyed on return.
    handles::Release(handle);
    return result;
}
