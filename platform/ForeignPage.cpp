#include "platform/ForeignPage.h"

#include <fstream>

#include "platform/HtmlText.h"
#include "platform/Path.h"

namespace foreignpage {
namespace {

constexpr std::string_view kMark = "<!--foreign-page-->";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

std::string Utf16Mark(bool littleEndian) {
    std::string out;
    for (const char c : kMark) {
        if (!littleEndian) out += '\0';
        out += c;
        if (littleEndian) out += '\0';
    }
    return out;
}

// The byte-order mark the page starts with and the mark in its encoding.
std::pair<std::string_view, std::string> MarkFor(std::string_view page) {
    if (page.substr(0, 3) == kUtf8Bom) return {kUtf8Bom, std::string(kMark)};
    if (page.substr(0, 2) == kUtf16LeBom) return {kUtf16LeBom, Utf16Mark(true)};
    if (page.substr(0, 2) == kUtf16BeBom) return {kUtf16BeBom, Utf16Mark(false)};
    return {std::string_view(), std::string(kMark)};
}

}  // namespace

bool IsMarked(std::string_view page) {
    const auto [bom, mark] = MarkFor(page);
    return page.substr(bom.size(), mark.size()) == mark;
}

std::string Mark(std::string_view page) {
    if (IsMarked(page)) return std::string(page);
    const auto [bom, mark] = MarkFor(page);
    std::string out(bom);
    out += mark;
    out += page.substr(bom.size());
    return out;
}

bool IsForeignFile(std::string_view address) {
    if (!htmltext::IsLocalAddress(address)) return false;
    std::string file = htmltext::FilePathOf(address);
    // A query or fragment after a local page's name is no part of its path.
    if (const size_t cut = file.find_first_of("?#"); cut != std::string::npos) file.erase(cut);
    std::ifstream in(path::ToNative(file), std::ios::binary);
    if (!in) return false;
    std::string head(64, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    return IsMarked(head);
}

bool IsTrustedPage(std::string_view address, std::string_view programHost) {
    if (htmltext::IsLocalAddress(address)) return !IsForeignFile(address);
    const std::string host = htmltext::HostOf(address);
    return !host.empty() && host == programHost;
}

}  // namespace foreignpage
