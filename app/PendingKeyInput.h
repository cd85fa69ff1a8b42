// PendingKeyInput: the program-wide keyboard input of the keyboard wizard:
// the typed text, the stock the wizard chose (empty code when none) and a
// 72-byte tail. It lives from the wizard's choice to the next successful
// Enter of a page. The swallow flag drops the next typed character of any
// page frame once. GUI thread only.
#pragma once

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct PendingKeyInput {
    char m_szText[256];
    StockCode m_code;
    BYTE m_tail[72];

    void Clear();
    CString GetText() const;
    // Clears, then keeps at most 255 bytes of the text.
    void SetText(const char* text);
    BOOL HasCode() const { return m_code.m_szCode[0] != 0; }
};
static_assert(sizeof(PendingKeyInput) == 336);
#pragma pack(pop)

PendingKeyInput& GetPendingKeyInput();
void ClearPendingKeyInput();

int& SwallowNextCharFlag();
