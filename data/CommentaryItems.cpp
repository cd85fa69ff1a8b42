// Real-time commentary items (answer 0x0A08): each item's text goes into a
// .cnt file of InfoData\实时解盘\<settings text>\ and a 520-byte item record
// into the .fav index beside that folder, which holds the items of one id0
// at a time.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/InfoRecordFiles.h"
#include "app/InfoRequests.h"
#include "data/AnswerNames.h"
#include "data/CVqDisk.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"

namespace {

constexpr int kItemHead = 76;
constexpr size_t kRecordSize = 520;

// A settings text names a folder and a file: anything that could leave
// the information folder, or name nothing, files under "none".
bool IsSafeFolderName(const CString& text) {
    const std::string_view s = text.view();
    if (s.empty() || s == "." || s == "..") return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (c < 0x20 || std::strchr("/\\:*?\"<>|", c)) return false;
    }
    return true;
}

// The bytes an item occupies: its head and text, at least 77.
int ItemSize(int textLength) { return kItemHead + std::max(textLength, 1); }

// Adds the record to the index: an index of another id0 is started anew.
void AddToIndex(const std::string& record, const CString& index) {
    if (IsInfoItemInIndex(reinterpret_cast<const BYTE*>(record.data()), index)) return;
    std::string bytes;
    files::ReadAll(index.view(), bytes);
    if (bytes.size() % kRecordSize != 0 || bytes.size() < kRecordSize ||
        LoadUnaligned<int32_t>(bytes.data() + 3) != LoadUnaligned<int32_t>(record.data() + 3))
        bytes.clear();
    bytes += record;
    atomicfile::WriteFile(index.view(), bytes);
}

}  // namespace

void CVqDisk::StoreCommentary(const uint8_t* answer, int length) {
    if (!answer || length < 20) return;
    const int count = LoadUnaligned<int16_t>(answer + 18);
    if (count < 1) return;
    int serverType = -1;
    const CString text = GetServerSettingText(LoadUnaligned<uint16_t>(answer + 16), nullptr, &serverType);
    int at = 20;
    for (int i = 0; i < count; ++i) {
        if (length - at < kItemHead) break;
        const int size = ItemSize(LoadUnaligned<uint16_t>(answer + at + 74));
        if (size > length - at) break;
        SaveCommentaryItem(answer + at, length - at, text, serverType);
        at += size;
    }
}

void CVqDisk::SaveCommentaryItem(const uint8_t* item, int available, const CString& settingsText, int serverType) {
    if (!item || available < kItemHead) return;
    const int textLength = LoadUnaligned<uint16_t>(item + 74);
    if (textLength > available - kItemHead) return;
    // The item's date and time name its text file and its index entry.
    const int32_t id0 = LoadUnaligned<int32_t>(item);
    const int32_t id1 = LoadUnaligned<int32_t>(item + 4);
    if (!IsAnswerNameField(AnswerNameField::kDate, id0) || !IsAnswerNameField(AnswerNameField::kTimeOfDay, id1)) return;
    const CString folderName = IsSafeFolderName(settingsText) ? settingsText : CString("none");
    const CString base = GetInfoSubFolder("实时解盘");
    if (base.IsEmpty()) return;
    const CString folder = base + folderName + "\\";
    CreateDirectoryPath(folder, TRUE);
    const CString index = base + folderName + ".fav";

    const uint16_t kind = LoadUnaligned<uint16_t>(item + 72);
    const uint8_t* text = item + kItemHead;
    std::string record(kRecordSize, '\0');
    record[1] = static_cast<char>(kind & 0xFF);
    StoreUnaligned<int32_t>(record.data() + 3, id0);
    StoreUnaligned<int32_t>(record.data() + 7, id1);
    StoreUnaligned<uint16_t>(record.data() + 254, static_cast<uint16_t>(serverType));
    const CString fields = JoinInfoPathFields("%sF10资讯路径", "实时解盘", settingsText, "");
    gbk::CopyToField(record.data() + 260, 260, fields.view(), false);
    const bool hasTitle = item[8] != 0;
    if (kind == 1 || hasTitle) {
        std::memcpy(record.data() + 11, item + 8, 64);
    } else {
        std::memcpy(record.data() + 11, text, static_cast<size_t>(std::min(textLength, 64)));
    }
    if (kind == 1) {
        std::memcpy(record.data() + 75, text, static_cast<size_t>(std::min(textLength, 80)));
    } else {
        CString name;
        name.Format("%d%d.cnt", id0, id1);
        std::memcpy(record.data() + 75, name.GetString(), std::min<size_t>(name.GetLength(), 79));
        const std::string_view body(reinterpret_cast<const char*>(text), static_cast<size_t>(textLength));
        if (!atomicfile::WriteFile((folder + name).view(), body)) return;
    }
    AddToIndex(record, index);
}
