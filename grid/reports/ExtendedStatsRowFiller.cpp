// The extended statistics filler: order-flow symbols, holder classes and
// order-size statistics of one item of the 0x0509 answer.
#include <cstdio>
#include <cstdlib>

#include "grid/reports/RowFillerWalk.h"
#include "grid/reports/VqGridTable.h"
#include "platform/ByteReader.h"

// The 16-bit kind at offset 16 of the answer decides how the item's bytes from offset 8 on are
// read. A kind without a case writes no cell.
void CVqGridTable::FillRowExtendedStats(int row, const StockInfo*, LONG, WORD, LONG, const BYTE* answer,
                                        const BYTE* item, const void* highlight, WORD flags) {
    if (!answer || !item) return;
    const int16_t kind = LoadUnaligned<int16_t>(answer + 16);
    char text[64];
    auto write = [&](int id) {
        const int index = FindColumnIndex(id);
        if (index >= 0) SetCellString(row, index, text, flags, highlight);
    };
    // Floats are written only when their three-decimal text is not zero.
    auto writeFloats = [&](int firstId, int count) {
        for (int k = 0; k < count; ++k) {
            // A column that is not in the grid is skipped before its text is formatted.
            if (FindColumnIndex(firstId + k) < 0) continue;
            std::snprintf(text, sizeof text, "%.3f", LoadUnaligned<float>(item + 8 + 4 * k));
            // The test runs on the rounded text: 0.0004 prints as 0.000 and is skipped, 0.0006
            // prints as 0.001 and is written.
            if (std::atof(text) != 0) write(firstId + k);
        }
    };
    switch (kind) {
    case 100:
        for (int k = 0; k < 3; ++k) {
            std::snprintf(text, sizeof text, "%i", LoadUnaligned<int32_t>(item + 8 + 4 * k));
            // Ids 10138, 10141 and 10144; zeros are written here too.
            write(10138 + 3 * k);
        }
        break;
    case 101: {
        // Each pair holds the column for a positive value, then the one for a negative value. With
        // k = 0, the value -5 goes to 10130 with its sign and 10128 is not written.
        static const int pairs[5][2] = {{10128, 10130}, {10129, 10131}, {10132, 10135}, {10133, 10136}, {10134, 10137}};
        for (int k = 0; k < 5; ++k) {
            const int16_t value = LoadUnaligned<int16_t>(item + 8 + 2 * k);
            if (value == 0) continue;
            std::snprintf(text, sizeof text, "%i", value);
            write(pairs[k][value > 0 ? 0 : 1]);
        }
        break;
    }
    case 106: writeFloats(10204, 12); break;
    case 107: writeFloats(10216, 12); break;
    case 108: writeFloats(10228, 9); break;
    default: break;
    }
}
