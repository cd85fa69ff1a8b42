// CStockLabel: a stock named either by a label text, by its code or by a
// stock-list descriptor; the current stock label is the process-wide one
// that the page frame and the data accessors share (GUI thread only).
#pragma once

#include "app/StockCode.h"
#include "app/StockParam.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CStockLabel {
public:
    static constexpr int kLabelSize = 256;

    CStockLabel();

    void Clear();
    BOOL IsEmpty() const;
    void CopyFrom(const CStockLabel* source);
    // Clears, then keeps at most 255 bytes of the text (cut at a whole character).
    void SetText(const char* text);
    void SetCode(const StockCode* code);
    void SetParam(const CStockParam* param);
    // The label, or the code's characters when there is no label.
    CString GetText() const;
    BOOL HasText() const { return m_szLabel[0] != 0; }
    // No label and a Shenzhen-or-later stock market group (class 0x1000,
    // group 0x1201 and above).
    BOOL IsCodeOnly() const;

    LONG m_lId;
    char m_szLabel[kLabelSize];
    StockCode m_code;
    CStockParam m_param;
};

// The current stock label (id -1 and empty at start).
CStockLabel& GetCurrentStockLabel();
