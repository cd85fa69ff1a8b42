/*
 * Holds one stock designation as text, code or descriptor. Each setter clears the label before
 * storing its own form, so setting one drops the other two, and a null argument leaves the label
 * empty. Clearing and copying leave m_lId alone.
 */
#include "app/StockLabel.h"

#include <cstring>

#include "platform/GbkText.h"

CStockLabel::CStockLabel() : m_lId(-1) { Clear(); }

void CStockLabel::Clear() {
    std::memset(m_szLabel, 0, sizeof(m_szLabel));
    m_code.Clear();
    m_param.Zero();
}

BOOL CStockLabel::IsEmpty() const {
    return m_szLabel[0] == 0 && m_code.m_wMarket == 0 && m_code.m_szCode[0] == 0;
}

void CStockLabel::CopyFrom(const CStockLabel* source) {
    if (!source) {
        Clear();
        return;
    }
    std::memcpy(m_szLabel, source->m_szLabel, sizeof(m_szLabel));
    m_code = source->m_code;
    m_param.CopyFrom(&source->m_param);
}

void CStockLabel::SetText(const char* text) {
    Clear();
    gbk::CopyToField(m_szLabel, sizeof(m_szLabel), text ? text : "", true);
}

void CStockLabel::SetCode(const StockCode* code) {
    Clear();
    if (code) m_code = *code;
}

void CStockLabel::SetParam(const CStockParam* param) {
    Clear();
    if (param) m_param.CopyFrom(param);
}

CString CStockLabel::GetText() const {
    if (HasText()) return CString(m_szLabel);
    return m_code.GetCode();
}

// The mask drops the low hex digit before the comparison, so 0x120F becomes 0x1200 and fails while
// 0x1211 becomes 0x1210 and passes.
BOOL CStockLabel::IsCodeOnly() const {
    if (HasText()) return FALSE;
    return (m_code.m_wMarket & 0xF000) == 0x1000 && (m_code.m_wMarket & 0xFFF0) >= 0x1201;
}

CStockLabel& GetCurrentStockLabel() {
    static CStockLabel label;
    return label;
}
