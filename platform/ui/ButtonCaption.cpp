/*
 * Moves a leading access key behind text that starts with a non-ASCII byte; "&Open" has an ASCII
 * third byte and stays unchanged.
 */
#include "platform/ui/ButtonCaption.h"

#include <cctype>

CString ButtonCaption(const CString& text) {
    // isalnum needs a non-negative value, which a plain char of Chinese text may not be.
    const auto byte = [&](int i) { return static_cast<unsigned char>(text.GetAt(i)); };
    if (text.GetLength() < 3 || byte(0) != '&' || byte(1) >= 0x80 || !std::isalnum(byte(1)) || byte(2) < 0x80)
        return text;
    CString caption = text.Mid(2);
    caption += "(&";
    caption += text.Mid(1, 1);
    caption += ")";
    return caption;
}
