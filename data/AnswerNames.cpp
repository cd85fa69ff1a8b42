/*
 * Checks whether a number fits one kind of answer name field.
 */
#include "data/AnswerNames.h"

#include "data/PlausibleRecords.h"

namespace {

// The byte a ranking request carries its N in.
constexpr int64_t kMostRankingNumber = 255;

}  // namespace

bool IsAnswerNameField(AnswerNameField kind, int64_t value) {
    switch (kind) {
    case AnswerNameField::kDate:
        // The range is tested before the narrowing cast; 0 also passes.
        return value == 0 || (value > 0 && value <= UINT32_MAX && IsCalendarDay(static_cast<uint32_t>(value)));
    case AnswerNameField::kTimeOfDay:
        // Decimal HHMMSS: 235959 passes, 126000 fails on its 60 minutes.
        return value >= 0 && value / 10000 < 24 && value / 100 % 100 < 60 && value % 100 < 60;
    case AnswerNameField::kRankingNumber: return value >= 0 && value <= kMostRankingNumber;
    }
    return false;
}
