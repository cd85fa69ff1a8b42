/*
 * Pins the text written for a number that is measured against a reference: a sign character from
 * the comparison, then the quotient by the unit, then a percent sign if asked for. Two tables
 * drive the double and the LONG formatter, and a last test covers the DWORD and value variants and
 * the bound of the output buffer.
 */
#include "app/NumberFormat.h"

#include <gtest/gtest.h>

#include <climits>

TEST(NumberFormat, SignedDouble) {
    struct Case {
        const char* what;
        double value;
        // The sign comes from value against reference and the digits from value / unit, so 10.5
        // against 10 prints +10.50, not the difference.
        LONG reference, unit;
        // A negative count asks for zero padding to that width instead of decimals: 1234 / 100 is
        // cut to 12, and -4 makes it +0012.
        SHORT decimals;
        WORD flags;
        const char* expected;
    } cases[] = {
        {"above", 10.5, 10, 1, 2, 0, "+10.50"},
        {"below with percent", 9.5, 10, 1, 2, 4, "-9.50%"},
        {"zero padded", 1234, 0, 100, -4, 0, "+0012"},
        {"equal gives a blank sign", 10, 10, 1, 2, 0, " 10.00"},
        {"small quotient truncates", 0.4, 0, 1, 0, 0, "+0"},
        {"negative below negative", -5, -3, 1, 0, 0, "-5"},
        {"blank plus", 11, 10, 1, 0, 1, " 11"},
        {"blank minus", 9, 10, 1, 0, 2, " 9"},
        {"unit 0 counts as 1", 5, 0, 0, 2, 0, "+5.00"},
        {"negative unit", 5, 0, -1, 2, 0, " －"},
        {"negative unit, blank", 5, 0, -1, 2, 8, " "},
        {"zero value, no percent", 0, 0, 1, 2, 4, " －"},
        {"no 32-bit squeeze", 1e12, 0, 1, 0, 0, "+1000000000000"},
        {"padded wide value", 5e10, 0, 1, -12, 0, "+050000000000"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        FormatSignedDouble(c.value, c.reference, c.unit, c.decimals, buffer, c.flags);
        EXPECT_STREQ(buffer, c.expected) << c.what;
    }
    EXPECT_EQ(FormatSignedDoubleText(10.5, 10, 1, 2, 0), CString("+10.50"));
}

TEST(NumberFormat, SignedLong) {
    struct Case {
        const char* what;
        LONG value, reference, unit;
        SHORT decimals;
        // 0x10 and 0x20 print a zero as a number instead of the dash, 0x20 with a percent sign.
        // Bit 8 beats both, as 0x38 shows.
        WORD flags;
        const char* expected;
    } cases[] = {
        {"scaled", 1050, 1000, 100, 2, 0, "+10.50"},
        {"zero padded", 1234, 0, 100, -4, 0, "+0012"},
        {"zero with 0x20", 0, 0, 1, 2, 0x20, " 0.00%"},
        {"zero with 0x10", 0, 0, 1, 2, 0x10, " 0.00"},
        {"zero, flag 8 wins", 0, 0, 1, 2, 0x38, " "},
        {"zero", 0, 0, 1, 2, 0, " －"},
        {"quotient 0 without decimals", 4, 0, 10, 0, 0, " －"},
        {"quotient 0, percent appended", 5, 0, 10, 0, 4, " －%"},
        {"quotient 0, blank", 5, 0, 10, 0, 8, " "},
        {"no decimals", 50, 0, 10, 0, 0, "+5"},
        {"negative below negative", -5, -3, 1, 0, 0, "-5"},
        {"equal", 7, 7, 1, 0, 0, " 7"},
        {"lowest value", INT_MIN, 0, 1, 0, 0, "-2147483648"},
        {"negative unit", 5, 0, -3, 0, 0, " －"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        FormatSignedLong(c.value, c.reference, c.unit, c.decimals, buffer, c.flags);
        EXPECT_STREQ(buffer, c.expected) << c.what;
    }
}

TEST(NumberFormat, ForwardersAndBufferBound) {
    char buffer[32];
    // This value does not fit a signed 32-bit LONG, so a detour through one would turn the result
    // negative.
    FormatSignedDword(4000000000u, 0, 1000, 1, buffer, 0);
    EXPECT_STREQ(buffer, "+4000000.0");
    FormatSignedValue(-2.5, 0, 1, 1, buffer, 4);
    EXPECT_STREQ(buffer, "-2.5%");
    char small[4];
    // No size is passed, so the bound comes from the array: four bytes hold three characters and
    // the terminator.
    FormatSignedDouble(10.5, 10, 1, 2, small, 0);
    EXPECT_STREQ(small, "+10");
}
