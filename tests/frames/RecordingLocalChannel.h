// A local data channel that records what the frames send through it, put
// in place of the process-wide channel under a given store handle.
#pragma once

#include <string>
#include <vector>

#include "data/LocalDataChannel.h"

namespace framestest {

struct LocalChannelCall {
    DWORD handle = 0;
    WORD code = 0;
    DWORD value = 0;
    DWORD length = 0;
    DWORD extra = 0;
    std::string data;
};

class RecordingLocalChannel : public LocalDataChannel {
public:
    int SendData(DWORD handle, const LocalChannelRecord* record) override {
        if (!record) return 0;
        LocalChannelCall call{handle, record->m_wCode, record->m_dwValue, record->m_dwLength, record->m_dwExtra, {}};
        if (record->m_pData) call.data.assign(static_cast<const char*>(record->m_pData), record->m_dwLength);
        calls.push_back(std::move(call));
        return result;
    }
    int result = 1;
    std::vector<LocalChannelCall> calls;
};

inline RecordingLocalChannel& Recorder() {
    static RecordingLocalChannel recorder;
    return recorder;
}

// Handle 0: no local store and the process-wide channel back in place;
// otherwise the recorder under that handle, its sends giving result.
inline void SetLocalChannel(DWORD handle, int result) {
    SetLocalStoreHandle(handle);
    SetLocalDataChannel(handle ? &Recorder() : nullptr);
    Recorder().result = result;
}

inline std::vector<LocalChannelCall>& LocalChannelCalls() { return Recorder().calls; }

}  // namespace framestest
