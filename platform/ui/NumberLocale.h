// The user's number conventions as the locale answers them, in the shape
// of the classic locale items (texts; an empty text: no answer). The
// answers come from a provider over the system locale; tests install their
// own answers.
#pragma once

#include <functional>

#include "platform/CString.h"

struct NumberLocaleAnswers {
    CString decimalSeparator;   // "."
    CString thousandSeparator;  // ","
    CString grouping;           // "3;0"
    CString fractionalDigits;   // "2"
    CString leadingZero;        // "1": 0.5, "0": .5
    CString negativeFormat;     // "1": -1.1
    CString negativeSign;       // "-"
};

NumberLocaleAnswers GetNumberLocaleAnswers();
// Replaces the provider; an empty function restores the system one.
void SetNumberLocaleProvider(std::function<NumberLocaleAnswers()> provider);
