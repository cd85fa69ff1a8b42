// The check every file or folder name made from an answer's fields passes:
// a field names a file only when it is the kind of value the program puts
// there itself (a date that is a date, a time that is a time). A server's
// damaged or lying bytes then make no name at all, rather than a file no
// reader ever asks for. Codes of stocks go through BuildDataFilePath, which
// takes only a code that is a code of the market's folder.
#pragma once

#include <cstdint>

enum class AnswerNameField {
    kDate,           // a calendar day yyyymmdd, or 0 for none
    kTimeOfDay,      // HHMMSS of a day (0 at midnight or for none)
    kRankingNumber,  // the N of an N-minute ranking's statistics file: 0 to 255
};

bool IsAnswerNameField(AnswerNameField kind, int64_t value);
