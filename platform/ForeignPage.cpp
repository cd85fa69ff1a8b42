/*
 * Answers two questions about local pages: whether a page begins with kMark, and whether its bytes
 * still match a recorded digest. Mark and IsMarked work on text in memory and place the mark after
 * a UTF-8 or UTF-16 byte-order mark, in the page's own encoding. NoteOwnPage and LoadShippedPages
 * fill two tables keyed by canonical path, which share one mutex. IsTrustedPage needs both
 * answers: no mark, and a matching digest.
 */
#include "platform/ForeignPage.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/HtmlText.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/Path.h"
#include "platform/Sha256.h"

namespace foreignpage {
namespace {

constexpr std::string_view kMark = "<!--foreign-page-->";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Each ASCII byte becomes a two-byte unit: '<' (3C) gives 3C 00 little-endian and 00 3C
// big-endian.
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

constexpr size_t kMaxTrustedPage = 16u * 1024 * 1024;

struct TrustedPages {
    std::mutex lock;
    std::map<std::string, std::string> own;      // canonical native path -> digest
    std::map<std::string, std::string> shipped;  // the same
};
TrustedPages& Trusted() {
    static TrustedPages* pages = new TrustedPages;  // asked until the very end
    return *pages;
}

std::string DigestOfNative(const std::string& native) {
    std::string bytes;
    // An empty result stands for an unreadable or oversized page; callers test for it before they
    // compare or store a digest.
    if (!files::ReadAllNative(native, bytes) || bytes.size() > kMaxTrustedPage) return {};
    return sha256::HexDigest(bytes);
}

// The file a local address names (a query or fragment is no part of it).
std::string LocalFileOf(std::string_view address) {
    std::string file = htmltext::FilePathOf(address);
    // "page.htm?x=1#top" is cut to "page.htm".
    if (const size_t cut = file.find_first_of("?#"); cut != std::string::npos) file.erase(cut);
    return file;
}

bool HasEvidence(const std::string& systemFile) {
    const std::string native = files::CanonicalNative(systemFile);
    // Reading and hashing happen before the lock is taken, so a slow disk does not hold up other
    // threads. A page changed since it was recorded gives another digest and fails.
    const std::string digest = DigestOfNative(native);
    if (digest.empty()) return false;
    TrustedPages& pages = Trusted();
    std::lock_guard<std::mutex> guard(pages.lock);
    for (const auto* table : {&pages.own, &pages.shipped}) {
        const auto found = table->find(native);
        if (found != table->end() && found->second == digest) return true;
    }
    return false;
}

}  // namespace

bool IsMarked(std::string_view page) {
    const auto [bom, mark] = MarkFor(page);
    // A page shorter than the mark yields a shorter piece, which simply compares unequal.
    return page.substr(bom.size(), mark.size()) == mark;
}

std::string Mark(std::string_view page, bool ownLine) {
    // A marked page comes back unchanged, so marking twice adds nothing.
    if (IsMarked(page)) return std::string(page);
    const auto [bom, mark] = MarkFor(page);
    std::string out(bom);
    out += mark;
    // The line break is two single bytes and would upset UTF-16 text, so it is added only when the
    // mark has its one-byte form.
    if (ownLine && mark.size() == kMark.size()) out += "\r\n";
    out += page.substr(bom.size());
    return out;
}

bool IsForeignFile(std::string_view address) {
    if (!htmltext::IsLocalAddress(address)) return false;
    const std::string file = LocalFileOf(address);
    std::ifstream in(path::ToNative(file), std::ios::binary);
    if (!in) return false;
    // Enough for the longest case, UTF-16: 2 bytes of byte-order mark and 38 of mark.
    std::string head(64, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    return IsMarked(head);
}

bool IsTrustedPage(std::string_view address) {
    return htmltext::IsLocalAddress(address) && !IsForeignFile(address) && HasEvidence(LocalFileOf(address));
}

void NoteOwnPage(std::string_view systemPath) {
    const std::string native = files::CanonicalNative(systemPath);
    const std::string digest = DigestOfNative(native);
    if (digest.empty()) return;
    TrustedPages& pages = Trusted();
    std::lock_guard<std::mutex> guard(pages.lock);
    // Noting a rewritten page again replaces its digest, and the earlier content no longer
    // matches.
    pages.own[native] = digest;
}

int LoadShippedPages(std::string_view listSystemPath, std::string_view programFolder) {
    std::map<std::string, std::string> shipped;
    std::string text;
    if (files::ReadAll(listSystemPath, text) && text.size() <= kMaxTrustedPage) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t space = line.find(' ');
            // A SHA-256 digest in hex takes 64 characters, so the space must be at index 64 and
            // the path starts at 65.
            if (space != 64 || line.size() <= 65) continue;
            std::string relative = line.substr(65);
            while (!relative.empty() && relative.front() == ' ') relative.erase(0, 1);
            // A ".." anywhere in the entry, even inside a name, makes it skipped.
            if (relative.empty() || relative.find("..") != std::string::npos) continue;
            // The list is written by the shell in UTF-8; system paths are GBK.
            shipped[files::CanonicalNative(path::Join(programFolder, gbk::FromUtf8(relative)))] = line.substr(0, 64);
        }
    }
    TrustedPages& pages = Trusted();
    std::lock_guard<std::mutex> guard(pages.lock);
    // The new table replaces the former one whole, so an unreadable list leaves it empty and gives
    // 0.
    pages.shipped = std::move(shipped);
    return static_cast<int>(pages.shipped.size());
}

void ClearTrustedPages() {
    TrustedPages& pages = Trusted();
    std::lock_guard<std::mutex> guard(pages.lock);
    pages.own.clear();
    pages.shipped.clear();
}

}  // namespace foreignpage
