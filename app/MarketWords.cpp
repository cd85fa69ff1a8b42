/*
 * Answers independent lookups from the bits of a market type, a price, or the figures of a trade,
 * and keeps no state between calls.
 */
#include "app/MarketWords.h"

namespace {

struct TickRow {
    float upTo;
    float tick;
};

constexpr TickRow kTicks[] = {
    {0.25f, 0.001f}, {0.5f, 0.005f}, {2.0f, 0.01f},  {5.0f, 0.025f}, {30.0f, 0.05f},
    {50.0f, 0.1f},   {100.0f, 0.25f}, {200.0f, 0.5f}, {1000.0f, 1.0f}, {9995.0f, 2.5f},
};

}  // namespace

float GetPriceTick(float price, WORD marketType) {
    if ((marketType & 0x000F) == 3) return 0.05f;
    for (const TickRow& row : kTicks)
        if (price <= row.upTo) return row.tick;
    return 0.001f;
}

const char* GetTradeDirectionName(LONG volume, LONG interestChange, BOOL activeBuy) {
    // Widened so that the sum cannot overflow a 32-bit LONG.
    const long long v = volume, d = interestChange;
    // The order matters. With volume 100, a change of -100 ends here, 100 at the next test and 0
    // at the third; -40 or 40 is then named by its sign and the active side.
    if (v + d == 0) return "双平仓";
    if (v == d) return "双开仓";
    if (d == 0) return "换手";
    if (d < 0) return activeBuy ? "空平仓" : "多平仓";
    return activeBuy ? "多开仓" : "空开仓";
}

const char* GetInstrumentWord(WORD marketType) {
    switch (marketType & 0xF000) {
        case 0x8000:
            return "货币";
        case 0x4000:
        case 0x5000:
            return "合约";
        default:
            return "股票";
    }
}
