/*
 * Checks, loads and stores the size class of the large-order table, and maps a stock's market to
 * the one its request names. The class lives in the application's profile, so reading and writing
 * need the CWinApp object.
 */
#include "grid/reports/right/MassRecords.h"

#include <limits>

#include "platform/ui/WinApp.h"

namespace {

constexpr const char* kSection = "UserData";
constexpr const char* kBeginKey = "MassClassBegin";
constexpr const char* kEndKey = "MassClassEnd";

// A stored value outside the field's range reads as 0: such a class never
// asks the server.
int16_t StoredField(UINT stored) {
    // The cast brings back negative values: 0xFFFFFFFF becomes -1 and is kept, while 40000 becomes
    // 0.
    const int value = static_cast<int>(stored);
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) return 0;
    return static_cast<int16_t>(value);
}

}  // namespace

const char* MassRangeError(int begin, int end) {
    // Tested first, so an empty range such as 5 to 5 gets this message; the limits below are
    // themselves allowed.
    if (begin >= end) return "您设置的区间不是有效区间，右区间必须大于左区间！";
    if (begin < kMassLowestBegin || end > kMassHighestEnd) return "您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕";
    return nullptr;
}

void ReadMassClass(int16_t& begin, int16_t& end) {
    // Set first, so both outputs hold a value even without an application object.
    begin = kMassDefaultBegin;
    end = kMassDefaultEnd;
    CWinApp* app = AfxGetApp();
    if (!app) return;
    begin = StoredField(app->GetProfileInt(kSection, kBeginKey, kMassDefaultBegin));
    end = StoredField(app->GetProfileInt(kSection, kEndKey, kMassDefaultEnd));
}

void WriteMassClass(int begin, int end) {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    app->WriteProfileInt(kSection, kBeginKey, begin);
    app->WriteProfileInt(kSection, kEndKey, end);
}

int16_t MassRequestMarket(uint16_t market) {
    // Only the low four bits are replaced: 0x1203 becomes 0x1201, while 0x1202 stays.
    const int kind = market & 0x000F;
    if (kind == 0 || kind == 3 || kind == 4)
        return static_cast<int16_t>((market & 0xFFF0) | 1);
    return static_cast<int16_t>(market);
}
