/*
 * Keeps pop-up records in an INI ring, as letter-encoded text under numbered keys of section
 * PROMP. The reader takes the ring's size and next slot from the file, orders the slots from
 * newest to oldest and decodes the filled ones into heap records. The writer fills the slot that
 * LIST names and then moves LIST on, so both sides depend on LIST being the slot after the newest.
 * A separate helper turns an item's path into a column key.
 */
#include "info/PromptListFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/TextEncoding.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"

namespace {

constexpr int kMaxValue = 4095;

// A text may fill its whole field without a terminating zero, so the scan stops at size.
CString FieldText(const BYTE* at, size_t size) {
    const auto* text = reinterpret_cast<const char*>(at);
    return CString(text, static_cast<int>(strnlen(text, size)));
}

// The slots newest first: LIST-1 down to 0, then the top of the ring down
// to LIST+1; LIST itself is the next to be overwritten. Both numbers are
// bounded, so that a damaged head cannot make the list visit billions of
// slots.
std::vector<int> SlotsNewestFirst(int count, int next) {
    count = std::clamp(count, 0, kMaxPromptSlots);
    next = std::clamp(next, 0, kMaxPromptSlots);
    std::vector<int> slots;
    for (int i = next - 1; i >= 0; --i) slots.push_back(i);
    // With LISTCOUNT 20 and LIST 3 the order is 2, 1, 0, then 19 down to 4. When LIST is at or
    // past the count there is no upper part left to visit.
    if (next < count)
        for (int i = count - 1; i > next; --i) slots.push_back(i);
    return slots;
}

}  // namespace

// The fields lie without padding: the path covers bytes 20 to 86, so the date starts at the odd
// offset 87 and needs an unaligned load.
int32_t InfoPromptRecord::ItemIndex() const { return LoadUnaligned<int32_t>(bytes + 16); }
CString InfoPromptRecord::Path() const { return FieldText(bytes + 20, 67); }
int32_t InfoPromptRecord::Date() const { return LoadUnaligned<int32_t>(bytes + 87); }
int32_t InfoPromptRecord::Time() const { return LoadUnaligned<int32_t>(bytes + 91); }
CString InfoPromptRecord::Title() const { return FieldText(bytes + 95, 64); }
int32_t InfoPromptRecord::Service() const { return LoadUnaligned<int32_t>(bytes + 283); }

std::vector<std::unique_ptr<InfoPromptRecord>> ReadPromptList(const char* file) {
    std::vector<std::unique_ptr<InfoPromptRecord>> records;
    const int count = static_cast<int>(GetPrivateProfileInt("PROMP", "LISTCOUNT", 0, file));
    const int next = static_cast<int>(GetPrivateProfileInt("PROMP", "LIST", 0, file));
    std::vector<char> value(kMaxValue + 1, 0);
    // The decoder writes a terminating zero after the record.
    BYTE decoded[InfoPromptRecord::kSize + 1];
    for (int slot : SlotsNewestFirst(count, next)) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", slot);
        const DWORD length = GetPrivateProfileString("PROMP", key, "", value.data(), kMaxValue + 1, file);
        if (length == 0) continue;
        // Cleared for each slot, so that a short text cannot leave bytes of the previous slot's
        // record behind.
        std::memset(decoded, 0, sizeof decoded);
        DecodeNibbleLetters(value.data(), static_cast<int>(length), decoded, InfoPromptRecord::kSize);
        auto record = std::make_unique<InfoPromptRecord>();
        std::memcpy(record->bytes, decoded, InfoPromptRecord::kSize);
        records.push_back(std::move(record));
    }
    return records;
}

namespace {
constexpr int kNewRing = 20;

bool WriteNumber(const char* key, int value, const char* file) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileString("PROMP", key, text, file) != FALSE;
}
}  // namespace

bool SavePromptRecord(const char* file, const InfoPromptRecord& record) {
    if (!file || !*file) return false;
    if (!files::IsFile(file) && !(WriteNumber("LISTCOUNT", kNewRing, file) && WriteNumber("LIST", 0, file))) return false;
    int count = static_cast<int>(GetPrivateProfileInt("PROMP", "LISTCOUNT", 0, file));
    int next = static_cast<int>(GetPrivateProfileInt("PROMP", "LIST", 0, file));
    if (count < 1 || count > kMaxPromptSlots) {
        count = kNewRing;
        if (!WriteNumber("LISTCOUNT", count, file)) return false;
    }
    // Checked after the count is settled: with a count of 20, a LIST of 20 or -1 becomes 0.
    if (next < 0 || next >= count) next = 0;
    char key[16];
    std::snprintf(key, sizeof key, "%d", next);
    const CString letters = EncodeNibbleLetters(record.bytes, InfoPromptRecord::kSize);
    if (!WritePrivateProfileString("PROMP", key, letters.GetString(), file)) return false;
    // LIST moves last, so a failed slot write leaves it where it was. In a ring of 20, slot 18 is
    // followed by 19, and 19 by 0.
    return WriteNumber("LIST", next + 1 < count ? next + 1 : 0, file);
}

CString PromptColumnKey(const CString& path) {
    std::string name = path::FileName(path.view());
    const size_t dot = name.find_last_of('.');
    // Cuts at the last dot, so "a.b.htm" gives "a.b"; a name without a dot stays whole.
    if (dot != std::string::npos) name.resize(dot);
    std::erase_if(name, [](char c) { return c == '\r' || c == '\n' || c == '=' || c == '[' || c == ']'; });
    return CString(name.c_str());
}
