/*
 * Checks values of the login's configuration text and gives the reason for a refusal, or nullptr.
 * RefusedItem looks at an item's kind and address first and then hands the whole value to
 * RefusedValue, which cuts it into pieces and tests each for a program name. The comparisons run
 * on lower-cased copies, so the words and extensions listed here must be lower case. The reasons
 * are string literals: callers may keep the pointers and must not free them.
 */
#include "comm/LoginTextRules.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/LaunchPolicy.h"

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A file name ending in a program or library extension; Windows drops
// trailing dots and blanks, and a library may carry a version (".so.1").
bool IsProgramName(std::string_view piece) {
    std::string name = Lower(piece);
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    // Finds a versioned library such as "libx.so.1". A bare "libx.so." has lost its dot above and
    // is caught by ".so" in the list.
    if (name.find(".so.") != std::string::npos) return true;
    // Not ".com": a host name of the web ends so.
    static const char* const kExtensions[] = {".exe", ".dll", ".so",  ".bat", ".cmd", ".sh",  ".jar",
                                              ".ocx", ".msi", ".scr", ".pif", ".vbs", ".ps1", ".cpl",
                                              ".lnk", ".py",  ".run", ".desktop", ".appimage"};
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* extension) { return EndsWith(name, extension); });
}

// The first "nuv" is enough to search from: a "command" behind a later one also lies behind the
// first.
bool NamesPageCommand(std::string_view text) {
    const std::string lower = Lower(text);
    const size_t nuv = lower.find("nuv");
    return nuv != std::string::npos && lower.find("command", nuv) != std::string::npos;
}

}  // namespace

namespace logintext {

const char* RefusedValue(std::string_view value) {
    size_t start = 0;
    // The bound includes size() so that the last piece is handled like the others; with no
    // separator left, end becomes size() and start moves past it, which ends the loop. "a=b.exe"
    // is tested as "a" and "b.exe".
    while (start <= value.size()) {
        const size_t end = std::min(value.find_first_of(";,|= \t", start), value.size());
        const std::string_view piece = value.substr(start, end - start);
        if (!piece.empty() && !launch::IsWebAddress(piece) && IsProgramName(piece)) return "names a program or library";
        start = end + 1;
    }
    return nullptr;
}

const char* RefusedItem(std::string_view value) {
    const size_t cut = value.find(';');
    const std::string_view address = Trimmed(value.substr(0, cut));
    if (cut != std::string_view::npos) {
        std::string_view kind = value.substr(cut + 1);
        // The kind ends at the next ';' if there is one: "Tools; Exe ;1" gives "Exe", compared as
        // "exe".
        kind = Trimmed(kind.substr(0, kind.find(';')));
        const std::string word = Lower(kind);
        if (word == "exe" || word == "extern" || word == "xiadan") return "an item that starts a program";
    }
    // A web address may hold '&' in its query, so that test spares it; the page command is looked
    // for in the whole value, web address or not.
    if (NamesPageCommand(value) || (!launch::IsWebAddress(address) && address.find('&') != std::string_view::npos))
        return "a command address";
    return RefusedValue(value);
}

const char* RefusedHomePage(std::string_view value) {
    return launch::IsWebAddress(Trimmed(value)) ? nullptr : "not a web address";
}

}  // namespace logintext
