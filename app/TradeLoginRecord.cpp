/*
 * Keeps the single login record as a function-local static, zeroed before its first use.
 */
#include "app/TradeLoginRecord.h"

TradeLoginRecord& GetTradeLoginRecord() {
    static TradeLoginRecord record{};
    return record;
}
