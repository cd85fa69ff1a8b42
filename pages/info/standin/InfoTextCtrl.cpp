/*
 * A read-only edit pane that also receives communication answers for its page. WindowProc sorts
 * the messages: private ones set the title or stock or empty the pane, communication data goes to
 * OnAnswer, and Enter and Escape go to the parent. OnAnswer checks state, length and serial before
 * it looks at the type, then either passes the answer to the owner or shows the text itself.
 * SetRequestSerial must come first, as the starting serial of -1 equals no answer byte.
 */
#include "pages/info/standin/InfoTextCtrl.h"

#include <algorithm>
#include <cstring>

#include "app/InfoIndexReply.h"
#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "platform/ByteReader.h"

IMPLEMENT_DYNAMIC(CInfoTextCtrl, CEdit)

namespace {
constexpr int kKeyOffset = 4;
constexpr int kLengthOffset = 416;
constexpr int kTextOffset = 420;
constexpr int kF10IndexKind = 80;

// The answer's bytes as far as they arrived.
size_t ReceivedLength(const CommNotify& answer) {
    const DWORD received = answer.m_dwReceived ? answer.m_dwReceived : answer.m_dwTotal;
    return std::min(received, answer.m_dwTotal);
}

// The text of a file answer: the declared length, kept inside what arrived
// and cut at a zero byte.
CString AnswerText(const BYTE* data, size_t length) {
    if (length < kTextOffset) return CString();
    const int32_t declared = LoadUnaligned<int32_t>(data + kLengthOffset);
    const size_t room = length - kTextOffset;
    // With 1000 bytes received and 700 declared, room is 580 and so is n; a negative length counts
    // as 0.
    size_t n = declared < 0 ? 0 : std::min(static_cast<size_t>(declared), room);
    const char* text = reinterpret_cast<const char*>(data + kTextOffset);
    n = strnlen(text, n);
    return CString(std::string_view(text, n));
}

CString WithWindowsBreaks(const char* text) {
    CString out;
    for (const char* p = text; p && *p; ++p) {
        // Only a bare "\n" gets a "\r", so "a\r\nb" stays unchanged; p == text keeps p[-1] from
        // reading before the start.
        if (*p == '\n' && (p == text || p[-1] != '\r')) out += '\r';
        out += *p;
    }
    return out;
}
}  // namespace

BOOL CInfoTextCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CEdit::Create(style | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, rect, parent, id);
}

void CInfoTextCtrl::ShowText(const char* text) {
    if (!GetSafeHwnd()) return;
    SetWindowText(WithWindowsBreaks(text));
    SetSel(0, 0);
}

int CInfoTextCtrl::OnAnswer(const CommNotify* answer) {
    if (!answer || answer->m_state != kCommDataComplete || !answer->m_pData) return 0;
    const size_t length = ReceivedLength(*answer);
    // Eight bytes cover the type word, the serial at byte 2 and the four-byte key at offset 4.
    if (length < 8 || answer->m_pData[2] != m_serial) return 0;
    const WORD type = LoadUnaligned<WORD>(answer->m_pData);
    if ((type & 0xFF00) != 0x0500) return 0;
    if (type == 0x0501 || type == 0x0502) {
        // An index answer is one whose path key is the F10 index's.
        std::vector<InfoItem> probe;
        // probe is filled only to test whether the answer reads as an index; the owner gets the
        // raw answer. A 0x0502 that fails the test goes on as text.
        if (ProcessInfoIndexReply(kF10IndexKind, answer, &probe, nullptr)) {
            if (m_owner) m_owner->OnInfoIndexAnswer(kF10IndexKind, answer);
            return 1;
        }
        if (type == 0x0501) return 0;
    }
    if (type == 0x0502 || type == 0x0503) {
        if (type == 0x0503 && (!m_owner || LoadUnaligned<uint32_t>(answer->m_pData + kKeyOffset) !=
                                                m_owner->GetInfoRequestKey()))
            return 0;
        // The text is a temporary that ends with this call, so an owner that keeps it must copy
        // it.
        if (m_owner) m_owner->ShowInfoText(AnswerText(answer->m_pData, length), -1, nullptr);
        return 1;
    }
    if (type == 0x0504) {
        ShowText(AnswerText(answer->m_pData, length));
        return 1;
    }
    return 0;
}

LRESULT CInfoTextCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kInfoTextMessage) {
        if (wParam == kInfoTextTitle) {
            m_title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        } else if (wParam == kInfoTextStock) {
            if (lParam) std::memcpy(&m_stock, reinterpret_cast<const void*>(lParam), sizeof m_stock);
        } else if (wParam == kInfoTextClear) {
            SetWindowText("");
        }
        return 0;
    }
    // While g_uMsgCommData is still 0, a message 0 would match it and have its lParam read as an
    // answer.
    if (message != 0 && message == g_uMsgCommData) return OnAnswer(reinterpret_cast<const CommNotify*>(lParam));
    // Enter and Escape belong to the page.
    if (message == WM_KEYDOWN && (wParam == VK_ESCAPE || wParam == VK_RETURN) && GetParent())
        return GetParent()->SendMessage(message, wParam, lParam);
    return CEdit::WindowProc(message, wParam, lParam);
}
