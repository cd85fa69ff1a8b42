/*
 * Moves the table kind stored in a stock description to the matching one for a stock or an index,
 * and supplies the table titles.
 */
#include "chart/framework/DetailKinds.h"

#include "platform/ui/Messages.h"

bool IsIndexMarketType(WORD type) {
    // For example 0x110E passes with exchange 0x100 and kind 14, while 0x1101 fails on kind 1.
    const int kind = type & 0x000F;
    return (type & 0xF000) == 0x1000 && (type & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

int AdjustDetailKind(CStockParam& description, UINT key) {
    const bool index = IsIndexMarketType(description.m_code.m_wMarket);
    LONG& kind = description.m_lId;
    if (key == VK_F1 || key == VK_F2) {
        if (kind == 144) return 1;
        const bool daily = kind == 36 || kind == 101 || kind == 105;
        if (key == VK_F2)
            kind = index ? 103 : 98;
        else
            kind = daily ? 101 : index ? 102 : 97;
        return 1;
    }
    if (index) {
        // On an index, 98 becomes its counterpart 103, 101 to 103 stay, and others such as 97 fall
        // back to 102.
        if (kind == 98)
            kind = 103;
        else if (kind < 101 || kind > 103)
            kind = 102;
    } else if (kind == 102) {
        kind = 97;
    } else if (kind == 103) {
        kind = 98;
    } else if (kind != 97 && kind != 98 && kind != 99 && kind != 101 && kind != 104) {
        kind = 97;
    }
    return 0;
}

const char* DetailKindTitle(LONG kind) {
    switch (kind) {
    case 97: return "成交明细";
    case 98: return "分价表";
    case 99: return "一分钟成交明细";
    case 101: return "日线成交明细";
    case 102: return "大盘一分钟成交明细";
    case 103: return "大盘五分钟成交明细";
    case 104: return "买卖盘明细";
    default: return "";
    }
}
