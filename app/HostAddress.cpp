/*
 * Checks a host given as text and returns it in one agreed form, or an empty string when it is
 * refused. The text is split at its dots, and the last label decides the path: digits alone lead
 * to the IPv4 check, which rewrites the parts, anything else to the name check, which returns the
 * text unchanged.
 */
#include "app/HostAddress.h"

#include <vector>

namespace {

constexpr size_t kMaxName = 253;
constexpr size_t kMaxLabel = 63;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Empty labels are kept, so "a..b" or a trailing dot is refused later by the checks. The views
// point into text, which must outlive them.
std::vector<std::string_view> Labels(std::string_view text) {
    std::vector<std::string_view> labels;
    size_t start = 0;
    for (size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.', start)) {
        labels.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    labels.push_back(text.substr(start));
    return labels;
}

bool AllDigits(std::string_view label) {
    if (label.empty()) return false;
    for (char c : label)
        if (!IsDigit(c)) return false;
    return true;
}

bool IsLabel(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabel || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
        if (!IsLetter(c) && !IsDigit(c) && c != '-') return false;
    return true;
}

// Four parts of digits, each 0 to 255, without leading zeros; empty when
// the labels are no such address.
std::string DottedQuad(const std::vector<std::string_view>& labels) {
    if (labels.size() != 4) return {};
    std::string out;
    for (std::string_view part : labels) {
        if (!AllDigits(part)) return {};
        // "010" becomes "10" and "000" becomes "0"; the length test then keeps value at 999 at
        // most, so it cannot overflow.
        size_t first = part.find_first_not_of('0');
        const std::string_view digits = first == std::string_view::npos ? std::string_view("0") : part.substr(first);
        if (digits.size() > 3) return {};
        int value = 0;
        for (char c : digits) value = value * 10 + (c - '0');
        if (value > 255) return {};
        if (!out.empty()) out += '.';
        out += digits;
    }
    return out;
}

}  // namespace

std::string CanonicalHostAddress(std::string_view text) {
    if (text.empty() || text.size() > kMaxName) return {};
    const std::vector<std::string_view> labels = Labels(text);
    // Digits alone in the last label: an IPv4 address or nothing.
    if (AllDigits(labels.back())) return DottedQuad(labels);
    for (std::string_view label : labels)
        if (!IsLabel(label)) return {};
    return std::string(text);
}
