/*
 * Plays the channel with a settable handle and result, and keeps a copy of each accepted send for
 * later inspection.
 */
#include "frames/standin/LocalChannel.h"

namespace standin {

namespace {
DWORD g_handle = 0;
int g_result = 1;
std::vector<LocalChannelCall> g_calls;
std::vector<int> g_tray;
}  // namespace

DWORD LocalChannelHandle() { return g_handle; }

void SetLocalChannel(DWORD handle, int result) {
    g_handle = handle;
    g_result = result;
}

int LocalChannelSend(DWORD handle, const LocalChannelRecord* record, int number) {
    // A send refused here returns 0 and leaves no record.
    if (!handle || !record) return 0;
    LocalChannelCall call;
    call.handle = handle;
    call.code = record->m_wCode;
    call.value = record->m_dwValue;
    call.length = record->m_dwLength;
    call.extra = record->m_dwExtra;
    // Copying by length keeps zero bytes inside the data; with a null pointer data stays empty
    // while length keeps the record's value.
    if (record->m_pData) call.data.assign(static_cast<const char*>(record->m_pData), record->m_dwLength);
    call.number = number;
    g_calls.push_back(std::move(call));
    return g_result;
}

std::vector<LocalChannelCall>& LocalChannelCalls() { return g_calls; }

void SetTrayActivity(int activity) { g_tray.push_back(activity); }
std::vector<int>& TrayActivities() { return g_tray; }

}  // namespace standin
