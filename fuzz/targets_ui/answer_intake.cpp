// The frame's intake of whole answers from the network: any bytes, plain,
// compressed or split into nested parts, reach the routes only as answers
// that lie wholly inside the bytes given (or inside their inflated copy),
// and every route may read all of its answer.
//
// Input: the first byte chooses the connection flags; the rest is the
// packet as the channel hands it over.
#include <cstring>

#include "frames/AnswerIntake.h"
#include "fuzz/FuzzTarget.h"

namespace {

class RecordingIntake : public CAnswerIntake {
public:
    int routed = 0;

protected:
    bool ConnectionName(DWORD, CString& name) override {
        name = "test";
        return true;
    }
    int TakePendingClass() override { return -1; }
    void StartReconnectTimer(int serverType) override { FUZZ_CHECK(IsServerTypeCode(serverType)); }
    bool IsLocalChannel(const CommNotify*) override { return m_local; }
    int OnServerNotice(const BYTE* answer, int length, const CommNotify* record) override {
        Touch(answer, length);
        Touch(record->m_pData, static_cast<int>(record->m_dwReceived));
        return 0;
    }
    int OnLoginAnswer(CommNotify* record) override {
        Touch(record->m_pData, static_cast<int>(record->m_dwReceived));
        return 0;
    }
    void DispatchServerAnswer(const CommNotify* record, int received, DWORD) override {
        FUZZ_CHECK(received >= 2);
        Touch(record->m_pData, received);
    }
    void ForwardToLocalChannel(const BYTE* answer, int length) override { Touch(answer, length); }
    void OnFileAnswerStored(const CString& fileName) override {
        FUZZ_CHECK(fileName.Find('/') < 0 && fileName.Find('\\') < 0);
    }
    void ForwardAnswer(const CommNotify* record) override {
        Touch(record->m_pData, static_cast<int>(record->m_dwReceived));
    }

public:
    bool m_local = false;

private:
    // Reads every byte, so that a part reaching past its buffer is seen.
    void Touch(const BYTE* answer, int length) {
        FUZZ_CHECK(length >= 0);
        FUZZ_CHECK(answer != nullptr || length == 0);
        unsigned sum = 0;
        for (int i = 0; i < length; ++i) sum += answer[i];
        m_sum += sum;
        ++routed;
    }
    unsigned m_sum = 0;
};

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    RecordingIntake intake;
    intake.m_local = (data[0] & 1) != 0;
    CommNotify record{};
    record.m_state = 4;
    record.m_dwTotal = static_cast<DWORD>(size - 1);
    // A packet still arriving announces more than it holds.
    record.m_dwReceived = (data[0] & 2) ? static_cast<DWORD>((size - 1) / 2) : static_cast<DWORD>(size - 1);
    record.m_pData = data + 1;
    intake.OnDataEvent(&record);
    // The record comes back as given.
    FUZZ_CHECK(record.m_pData == data + 1);
    FUZZ_CHECK(record.m_dwTotal == size - 1);
    return 0;
}
