#include "app/DefaultIndicators.h"

const std::vector<CString>& DefaultIndicatorNames() {
    // The volume and MACD panels of the default page first, then the
    // oscillators traders add most.
    static const std::vector<CString> names{"VOL", "MACD", "KDJ", "RSI", "WR", "DMI", "OBV", "BIAS"};
    return names;
}
