/*
 * Takes one complete packet at a time along a fixed path: Intake updates the login wait dialog,
 * filters by type and unpacks, Route picks the handler, and SplitMultiAnswer feeds each part back
 * into Intake one level deeper. Route reads the type again from the unpacked bytes, so a
 * compressed answer is routed by what it holds. The virtual methods at the end are defaults that a
 * subclass can replace.
 */
#include "frames/AnswerIntake.h"

#include <cstring>

#include "comm/CommChannel.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "comm/LinkAsks.h"
#include "controls/DlgWaitProgress.h"
#include "data/NegativeIndexTexts.h"
#include "comm/RequestSending.h"
#include "platform/ByteReader.h"

namespace {

constexpr DWORD kCompletePacket = 4;
constexpr int kFilePathOffset = 224;
constexpr int kFilePathLength = 192;

// A null or too short answer gives type 0, which Intake drops because it is below 256.
WORD AnswerType(const BYTE* answer, int length) {
    if (!answer || length < 2) return 0;
    WORD type;
    std::memcpy(&type, answer, sizeof type);
    return type;
}

bool IsNoticeType(WORD type) { return type == 259 || type == 260 || type == 270; }
bool IsLoginAnswerType(WORD type) { return type == 258 || (type >= 263 && type <= 266); }

// Answers that never go to the local data channel.
bool KeptFromLocalChannel(WORD type) {
    switch (type) {
    case 3082: case 271: case 1027: case 2562: case 2564: case 2569: return true;
    default: return false;
    }
}

// The file name part of the path field of a file answer (empty when short).
CString StoredFileName(const BYTE* answer, int length) {
    // The whole field must be present: 224 + 192 = 416 bytes, so an answer of 415 bytes gives an
    // empty name.
    if (length < kFilePathOffset + kFilePathLength) return CString();
    const char* path = reinterpret_cast<const char*>(answer + kFilePathOffset);
    // The path may fill its field without a terminating zero, so the search stops at 192 bytes.
    // For "data\ab.txt" size is 11 and start walks back to 5, leaving "ab.txt".
    const size_t size = strnlen(path, kFilePathLength);
    size_t start = size;
    while (start > 0 && path[start - 1] != '\\' && path[start - 1] != '/') --start;
    return CString(path + start, static_cast<int>(size - start));
}

}  // namespace

bool IsServerTypeCode(int code) { return code == 258 || (code >= 263 && code <= 267); }

void CAnswerIntake::OnDataEvent(CommNotify* record) { Intake(record, 0); }

void CAnswerIntake::Intake(CommNotify* record, int depth) {
    if (!record || record->m_state != kCompletePacket) return;
    const int received = static_cast<int>(record->m_dwReceived);
    const WORD type = AnswerType(record->m_pData, received);
    // Runs before the type and length checks, so a complete packet that is dropped below still
    // counts for the dialog. The type passed is that of the packet as received, before unpacking.
    CloseLoginWaitDialog(record, type);

    const BYTE* savedData = record->m_pData;
    const DWORD savedTotal = record->m_dwTotal;
    const DWORD savedReceived = record->m_dwReceived;
    if (type < 256 || type > 0x8FFF) return;
    // The wrapper is read over its total length: it must all be here.
    if (type == kCompressedAnswerType && savedReceived < savedTotal) return;

    bool inflated = false;
    const BYTE* answer = UnpackCompressedAnswer(savedData, record, &inflated);
    if (!answer) return;
    // The length is read from the record again, since unpacking can change it.
    Route(record, answer, static_cast<int>(record->m_dwReceived), depth);
    // The inflated buffer belongs to this call and is freed only after Route returns, because the
    // parts of a multi-answer point into it.
    if (inflated) {
        record->m_pData = savedData;
        record->m_dwTotal = savedTotal;
        record->m_dwReceived = savedReceived;
        delete[] answer;
    }
}

void CAnswerIntake::CloseLoginWaitDialog(const CommNotify* record, WORD type) {
    CDlgWaitProgress* dialog = LoginWaitDialog();
    if (!dialog) return;
    CString name;
    if (ConnectionName(record->m_hConnection, name)) {
        CString line;
        line.Format("%s:初始化传输完成", name.GetString());
        dialog->AddDetailLine(line);
    }
    if (type == kStatusTickerAnswerType) return;
    // The pending class is taken first, so its flag is consumed even when the dialog is to stay
    // open. The dialog closes only once no class is pending.
    if (TakePendingClass() == -1 && dialog->m_nKind != kWaitKeepOpen) CloseWaitDialog(LoginWaitDialog());
}

void CAnswerIntake::Route(CommNotify* record, const BYTE* answer, int length, int depth) {
    const WORD type = AnswerType(answer, length);
    // The server type sits at bytes 16 and 17, hence the minimum of 18. An order with an unknown
    // code falls through and is dispatched like other answers.
    if (type == kReconnectOrderType && length >= 18) {
        int16_t serverType;
        std::memcpy(&serverType, answer + 16, sizeof serverType);
        if (IsServerTypeCode(serverType)) {
            StartReconnectTimer(serverType);
            return;
        }
    }
    if (IsNoticeType(type)) {
        OnServerNotice(answer, length, record);
        ForwardAnswer(record);
        return;
    }
    if (type == kMultiAnswerType) {
        SplitMultiAnswer(record, answer, length, depth);
        return;
    }
    if (IsLoginAnswerType(type)) {
        OnLoginAnswer(record);
        return;
    }
    // Answers of the local channel skip the link check; others that the check refuses are dropped
    // here, before any handler sees them.
    if (!IsLocalChannel(record) &&
        !linkasks::MayTakeFileAnswer(record->m_hConnection, answer, static_cast<size_t>(length), IsLoginLink(record)))
        return;
    DispatchServerAnswer(record, length, record->m_hConnection);
    // An answer that came from the local channel is not sent back to it.
    if (!KeptFromLocalChannel(type) && !IsLocalChannel(record)) {
        ForwardToLocalChannel(answer, length);
        if (type == 1285) {
            const CString name = StoredFileName(answer, length);
            if (!name.IsEmpty()) OnFileAnswerStored(name);
        }
    }
    ForwardAnswer(record);
}

// Each part runs through the whole intake as an answer of its own. A length
// table or part that leaves the data, or a part length of 0 or less, ends
// the split; the parts before it stay handled.
void CAnswerIntake::SplitMultiAnswer(const CommNotify* record, const BYTE* answer, int length, int depth) {
    // The outermost answer has depth 0, so a multi-answer at depth 7 is still split and one at
    // depth 8 is dropped, which bounds the recursion.
    if (depth >= kMaxMultiAnswerDepth) return;
    ByteReader reader(answer, static_cast<size_t>(length));
    reader.Skip(16);
    const int16_t count = reader.Read<int16_t>();
    if (!reader.Ok() || count <= 0) return;
    const int64_t table = 18;
    // The parts follow the 16-byte head, the 2-byte count and the table of 2-byte lengths: with 3
    // parts the first starts at 18 + 6 = 24.
    int64_t position = table + 2 * static_cast<int64_t>(count);
    if (position > length) return;
    for (int i = 0; i < count; ++i) {
        int16_t partLength;
        std::memcpy(&partLength, answer + table + 2 * i, sizeof partLength);
        // With 2 parts of 20 bytes in an answer of 60, the first spans 22 to 42 and is handled;
        // the second would end at 62, so the split stops.
        if (partLength <= 0 || position + partLength > length) return;
        CommNotify part{};
        part.m_dwSize = record->m_dwSize;
        part.m_hConnection = record->m_hConnection;
        part.m_dwEvent = record->m_dwEvent;
        part.m_state = kCompletePacket;
        part.m_text = 0;
        part.m_dwTotal = static_cast<DWORD>(partLength);
        part.m_dwReceived = static_cast<DWORD>(partLength);
        // Points into the enclosing answer without a copy, so that answer must outlive the nested
        // Intake call.
        part.m_pData = answer + position;
        Intake(&part, depth + 1);
        position += partLength;
    }
}

bool CAnswerIntake::ConnectionName(DWORD handle, CString& name) {
    CCommConnection* connection = GetCommManager()->FindConnectionByHandle(handle);
    if (!connection) return false;
    name = connection->Settings().m_szName;
    return true;
}

int CAnswerIntake::TakePendingClass() { return GetCommManager()->TakePendingClass(); }

void CAnswerIntake::StartReconnectTimer(int serverType) { GetCommManager()->EnableReconnectTimers(true, serverType, true); }

bool CAnswerIntake::IsLocalChannel(const CommNotify* record) { return IsAlternateChannel(record); }

bool CAnswerIntake::IsLoginLink(const CommNotify* record) {
    if (record->m_hConnection == 0) return true;
    int serverClass = -1;
    return GetCommManager()->FindConnectionByHandle(record->m_hConnection, &serverClass) &&
           serverClass == kServerClassQuotes;
}

// Route ignores the return values of this method and OnLoginAnswer, so an override cannot stop the
// routing through them.
int CAnswerIntake::OnServerNotice(const BYTE* answer, int length, const CommNotify*) { return AnswerType(answer, length); }

int CAnswerIntake::OnLoginAnswer(CommNotify*) { return 0; }

void CAnswerIntake::DispatchServerAnswer(const CommNotify*, int, DWORD) {}

void CAnswerIntake::ForwardToLocalChannel(const BYTE* answer, int length) {
    ::ForwardAnswerToLocalChannel(answer, length, length);
}

// A group file of the replacement cell texts is read again at its next use.
void CAnswerIntake::OnFileAnswerStored(const CString& fileName) { MarkNegativeIndexFileReceived(fileName.GetString()); }

void CAnswerIntake::ForwardAnswer(const CommNotify*) {}
