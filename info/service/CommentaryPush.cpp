/*
 * Decodes a pushed commentary packet into entries, decides from the profile whether its kind is
 * shown, and formats an entry as text for display. ReadCommentaryPush does the decoding, and the
 * two text functions work on the entries it yields. The functions keep no state between calls; the
 * profile is read anew on each check.
 */
#include "info/service/CommentaryPush.h"

#include <cstdlib>
#include <cstring>

#include "app/MainProfile.h"
#include "info/InfoRecords.h"
#include "info/service/InfoText.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"

namespace {

constexpr int kHeadSize = 20;
constexpr int kEntryHead = 76;
constexpr int kTitleSize = 64;

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool ReadCommentaryPush(const BYTE* packet, int length, CommentaryPush& out) {
    out = CommentaryPush{};
    if (!packet || length < kHeadSize || LoadUnaligned<WORD>(packet) != kCommentaryPushType) return false;
    out.kind = LoadUnaligned<uint16_t>(packet + 16);
    // The count is signed: a negative one skips the loop, and the packet still reads as valid with
    // no entries.
    out.count = LoadUnaligned<int16_t>(packet + 18);
    // The position is 64-bit, so adding sizes from the packet cannot overflow before they are
    // compared with the length.
    int64_t at = kHeadSize;
    for (int i = 0; i < out.count; ++i) {
        if (at + kEntryHead > length) break;
        const BYTE* entry = packet + at;
        const uint16_t n = LoadUnaligned<uint16_t>(entry + 74);
        // An empty text still takes one byte. With n = 0 the first entry spans 20 to 96 and the
        // next begins at 97.
        const int64_t textSize = n == 0 ? 1 : n;
        if (at + kEntryHead + textSize > length) break;  // a cut entry is not shown
        CommentaryEntry e;
        e.date = LoadUnaligned<int32_t>(entry);
        e.time = LoadUnaligned<int32_t>(entry + 4);
        const char* title = reinterpret_cast<const char*>(entry + 8);
        // The title field may be full without a zero byte, so the scan stops at 64 bytes.
        e.title.assign(title, strnlen(title, kTitleSize));
        e.more = LoadUnaligned<uint16_t>(entry + 72);
        const char* text = reinterpret_cast<const char*>(entry + kEntryHead);
        e.text.assign(text, strnlen(text, static_cast<size_t>(n)));
        out.entries.push_back(std::move(e));
        at += kEntryHead + textSize;
    }
    return true;
}

BOOL ShouldShowCommentaryKind(int kind, BOOL ignoreSwitch) {
    const CString profile = GetMainProfilePath();
    if (!ignoreSwitch && GetPrivateProfileInt("UserData", "RealtimeInfoOpen", 1, profile) == 0) return FALSE;
    std::vector<std::string> parts;
    SplitInfoText(GetPrivateProfileCString("UserData", "实时解盘", "", profile).GetString(), parts, ";");
    for (const std::string& part : parts) {
        const std::string number = Trimmed(part);
        // Empty parts are skipped because atoi would read them as 0 and hide kind 0. With "3; 5;"
        // the kinds 3 and 5 are hidden, and the blank after the first ";" is trimmed.
        if (!number.empty() && std::atoi(number.c_str()) == kind) return FALSE;
    }
    return TRUE;
}

std::string CommentaryFirstLine(const CommentaryEntry& entry) {
    return FormatInfoDateTime(entry.date, entry.time).str() + "\r\n";
}

std::string CommentaryBody(const CommentaryEntry& entry) {
    // With the flag at exactly 1 the title and a "click for more" line stand in for the text.
    if (entry.more == 1) return entry.title + "...\r\n(点击查看更多)\r\n";
    return entry.text + "\r\n";
}
