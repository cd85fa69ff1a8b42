// The process-wide switch of the server request senders: 1 (the start
// value) lets requests go out, 0 drops them. Code that opens many views at
// once (a page layout, a page document, a stock list into pages) holds a
// RequestSendingPause so the new views' requests are not sent one by one.
// Read and written on the GUI thread only.
#pragma once

#include <cstdint>

int32_t IsRequestSendingEnabled();
void EnableRequestSending(int32_t value);

// The same switch under the names its other users know it by.
inline int32_t ArePageRequestsEnabled() { return IsRequestSendingEnabled(); }
inline void SetPageRequestsEnabled(int32_t value) { EnableRequestSending(value); }
inline int32_t GetRequestEnable() { return IsRequestSendingEnabled(); }
inline void SetRequestEnable(int32_t value) { EnableRequestSending(value); }
inline int32_t IsRequestSendingOn() { return IsRequestSendingEnabled(); }
inline void SetRequestSendingOn(int32_t value) { EnableRequestSending(value); }

// Saves the switch, sets it to 0 and restores the saved value when the scope
// ends, also by an exception.
class RequestSendingPause {
public:
    RequestSendingPause() : m_saved(IsRequestSendingEnabled()) { EnableRequestSending(0); }
    ~RequestSendingPause() { EnableRequestSending(m_saved); }
    RequestSendingPause(const RequestSendingPause&) = delete;
    RequestSendingPause& operator=(const RequestSendingPause&) = delete;

private:
    int32_t m_saved;
};
