/*
 * Decides whether a text may be opened as an address or started as a program. The address check
 * looks only at the characters, while the program check collects the files that could be opened
 * for a path and asks trustedcode about each, stopping at the first refusal.
 */
#include "platform/LaunchPolicy.h"

#include <vector>

#include "platform/DynLib.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TrustedCode.h"

namespace launch {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view head) {
    return text.size() >= head.size() && path::EqualsNoCase(text.substr(0, head.size()), head);
}

}  // namespace

bool IsWebAddress(std::string_view address) {
    while (!address.empty() && (address.front() == ' ' || address.front() == '\t')) address.remove_prefix(1);
    if (address.size() > kMaxAddressLength) return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and be refused.
    // Only leading blanks were removed, so a trailing one refuses the address.
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    for (std::string_view scheme : {"http://", "https://", "mailto:"})
        if (StartsWithNoCase(address, scheme)) return address.size() > scheme.size();
    return false;
}

bool IsTrustedProgram(std::string_view systemPath, std::string* why) {
    const auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (systemPath.empty() || systemPath.size() > 4096 || !files::IsFile(systemPath)) return refuse("no such file");
    // The file named, and every file the library loader would open for that
    // name instead, must be trusted: the check is on what is really opened.
    std::vector<std::string> opened{std::string(systemPath)};
    for (const std::string& candidate : dynlib::CandidatePaths(systemPath, {}))
        if (files::IsFile(path::FromNative(candidate))) opened.push_back(path::FromNative(candidate));
    // The named file comes first, so its own reason is reported before a candidate's.
    for (const std::string& file : opened) {
        const trustedcode::Verdict verdict = trustedcode::CheckFile(file);
        if (!trustedcode::IsTrusted(verdict))
            return refuse(file == systemPath ? trustedcode::Reason(verdict)
                                             : "the library loaded for it (" + path::FileName(file) + ") is " +
                                                   (verdict == trustedcode::Verdict::kChanged ? "changed" : "not listed"));
    }
    return true;
}

}  // namespace launch
