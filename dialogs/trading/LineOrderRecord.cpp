/*
 * Numbers line-drawn orders from a counter in the main profile and builds the text that describes
 * them.
 */
#include "dialogs/trading/LineOrderRecord.h"

#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "platform/GbkText.h"

int NextLineOrderNumber() {
    const CString profile = GetMainProfilePath();
    // Without a stored value the count starts from 0, so the first order gets number 1.
    const int next = GetIniInt("画线交易", "起始编号", 0, profile) + 1;
    WriteIniInt("画线交易", "起始编号", next, profile);
    return next;
}

const char* LineOrderDirectionText(const LineOrderRecord& record) {
    if (record.m_nKind == kLineOrderClose) return record.m_nDirection == 0 ? "平多" : "平空";
    return record.m_nDirection == 0 ? "开多" : "开空";
}

int32_t LineOrderLots(const LineOrderRecord& record) {
    return record.m_nKind == kLineOrderClose ? record.m_close.m_nLots : record.m_open.m_nLots;
}

void SetLineOrderText(LineOrderRecord& record, const char* state) {
    CString text;
    // Price 3520.5, open, direction 0 and 2 lots give "在 3520.50 价 开多 2 手（）" when state is null.
    text.Format("在 %.2f 价 %s %i 手（%s）", static_cast<double>(record.m_fPrice), LineOrderDirectionText(record),
                LineOrderLots(record), state ? state : "");
    gbk::CopyToField(record.m_szText, sizeof record.m_szText, text.view());
}
