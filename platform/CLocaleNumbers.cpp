/*
 * Converts between doubles and text with '.' as the decimal point, through one shared C locale
 * object. Parsing hands that object straight to strtod_l. Formatting and the decimal point query
 * call functions without a locale argument, so they switch the calling thread for the length of
 * the call.
 */
#include "platform/CLocaleNumbers.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

locale_t CNumericLocale() {
    // Created on the first call and kept for the life of the process.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Switches this thread to the C locale for its lifetime.
class ScopedCLocale {
public:
    ScopedCLocale() : m_old(uselocale(CNumericLocale())) {}
    ~ScopedCLocale() { uselocale(m_old); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_old;
};

}  // namespace

double CLocaleStrtod(const char* text) {
    if (!text) return 0.0;
    return strtod_l(text, nullptr, CNumericLocale());
}

CString CLocaleFormat(const char* format, double value) {
    if (!format) return CString();
    ScopedCLocale c;
    const int n = std::snprintf(nullptr, 0, format, value);
    if (n <= 0) return CString();
    // One byte more for the terminator snprintf writes: 0.5 with "%.2f" gives n = 4 and a buffer
    // of 5.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, value);
    out.resize(static_cast<size_t>(n));
    return CString(std::move(out));
}

char CLocaleDecimalPoint() {
    ScopedCLocale c;
    const char* point = localeconv()->decimal_point;
    return point && *point ? *point : '.';
}
