/*
 * Keeps the name, folder and settings file of the skin in use in one record behind a mutex.
 * SetCurrentSkin reduces the name, has GetSkinDataPath build and create the folder, then stores
 * all three under the lock; the getters return copies taken under the same lock, empty until a
 * skin was set.
 */
#include "bars/SkinFolder.h"

#include <cstring>
#include <mutex>

#include "app/DirectoryTable.h"
#include "platform/GbkText.h"

namespace {

struct SkinPaths {
    std::mutex lock;
    CString name;
    CString folder;
    CString iniPath;
};

SkinPaths& Paths() {
    static SkinPaths paths;
    return paths;
}

bool IsNameStop(unsigned char c) { return c < 0x20 || std::strchr("/\\:*?\"<>|", c) != nullptr; }

}  // namespace

CString ReduceSkinName(const char* skinName) {
    const std::string text = skinName ? skinName : "";
    size_t end = 0;
    while (end < text.size()) {
        const size_t length = gbk::CharLength(text, end);
        // Steps by whole GBK characters, because the second byte of one can equal a backslash or a
        // bar. Just single-byte characters end the name: "a/b" gives "a".
        if (length == 1 && IsNameStop(static_cast<unsigned char>(text[end]))) break;
        end += length;
    }
    CString name(text.substr(0, end));
    name.Trim();
    // Tested after trimming, so a name of blanks also gives the default.
    if (name.IsEmpty() || name == "." || name == "..") return CString(kDefaultSkinName);
    return name;
}

CString GetSkinDataPath(int kind, const char* skinName) {
    if (kind != 1) return CString();
    CString folder;
    folder.Format("%sSkins\\%s\\", GetProgramFolder().GetString(), skinName ? skinName : "");
    EnsureFolder(folder, TRUE);
    return folder;
}

CString SetCurrentSkin(const char* skinName) {
    const CString name = ReduceSkinName(skinName);
    // Done before locking, so the getters do not wait for the disk.
    const CString folder = GetSkinDataPath(1, name);
    SkinPaths& paths = Paths();
    std::lock_guard<std::mutex> guard(paths.lock);
    paths.name = name;
    paths.folder = folder;
    paths.iniPath = folder + name + ".ini";
    return folder;
}

CString GetCurrentSkinName() {
    std::lock_guard<std::mutex> guard(Paths().lock);
    return Paths().name;
}

CString GetCurrentSkinFolder() {
    std::lock_guard<std::mutex> guard(Paths().lock);
    return Paths().folder;
}

CString GetCurrentSkinIniPath() {
    std::lock_guard<std::mutex> guard(Paths().lock);
    return Paths().iniPath;
}
