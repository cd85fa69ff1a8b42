/*
 * Supplies the browser page's fixed menu tables and keeps favourites as shortcut files on disk.
 * GetFavoritesFolder picks the root folder, WriteFavorite adds a file to a folder, and
 * BuildFavoritesMenu walks a folder tree, reading addresses through ReadFavoriteAddress. Menu
 * items and the address list are filled in the same step, so a chosen command leads back to its
 * address without reading the file again. No favourite is cached: a menu shows what was on disk
 * when it was built.
 */
#include "html/browser/BrowserFavorites.h"

#include <cctype>
#include <cstdlib>

#include "app/DirectoryTable.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/ui/Menu.h"

namespace browsermenu {

// Built on the first call and kept afterwards, so the reference stays valid. Separators carry a
// null text: test the command before using the text.
const std::vector<BrowserMenuEntry>& MenuTable() {
    static const std::vector<BrowserMenuEntry> table = {
        {"后退(&B)", kBack},         {"前进(&F)", kForward},
        {nullptr, kSeparator},       {"停止(&P)", kStop},
        {"刷新(&R)", kRefresh},      {nullptr, kSeparator},
        {"复制(&C)", kCopy},         {"打印", kPrint},
        {"另存为(&A)...", kSaveAs},  {nullptr, kSeparator},
        {"字体大小(&X)", kFontSizes}, {nullptr, kSeparator},
        {"总是激活最后一个窗口(&W)", kActivateNew},
        {nullptr, kSeparator},       {"关闭(&C)", kClose},
    };
    return table;
}

const std::vector<BrowserMenuEntry>& FontSizeTable() {
    static const std::vector<BrowserMenuEntry> table = {
        {"最小(&A)", 15}, {"较小(&S)", 14}, {"中(&M)", 13}, {"较大(&L)", 12}, {"最大(&G)", 11},
    };
    return table;
}

}  // namespace browsermenu

namespace {

// Limit in characters for the stored folder, applied after its variables are expanded.
constexpr size_t kLongestPath = 260;
constexpr DWORD kLongestAddress = 2048;

// "$NAME", "${NAME}" and "%NAME%" replaced by the variable's value (empty
// when unset).
CString ExpandVariables(const CString& text) {
    std::string in = text.GetString(), out;
    for (size_t i = 0; i < in.size();) {
        if (in[i] == '%') {
            const size_t end = in.find('%', i + 1);
            // A lone "%" or an empty "%%" names no variable, so the character is copied as it
            // stands.
            if (end != std::string::npos && end > i + 1) {
                if (const char* value = std::getenv(in.substr(i + 1, end - i - 1).c_str())) out += value;
                i = end + 1;
                continue;
            }
        }
        if (in[i] == '$' && i + 1 < in.size()) {
            size_t start = i + 1, end = start;
            const bool braced = in[start] == '{';
            if (braced) end = in.find('}', ++start);
            else
                while (end < in.size() && (std::isalnum(static_cast<unsigned char>(in[end])) || in[end] == '_')) ++end;
            // Fails for "${" without a closing brace, for "${}" and for a "$" that no name
            // follows; the "$" is then copied literally.
            if (end != std::string::npos && end > start) {
                if (const char* value = std::getenv(in.substr(start, end - start).c_str())) out += value;
                i = braced ? end + 1 : end;
                continue;
            }
        }
        out += in[i++];
    }
    return CString(out.c_str());
}

// An empty folder stays empty, so a name appended to it remains relative instead of becoming a
// path from the root. A trailing "/" counts as an ending too.
CString WithBackslash(CString folder) {
    if (!folder.IsEmpty() && folder.Right(1) != "\\" && folder.Right(1) != "/") folder += "\\";
    return folder;
}

bool EndsWithUrl(const std::string& name) {
    // Shorter names would make the offset of the last four characters wrap around.
    if (name.size() < 4) return false;
    CString tail(name.substr(name.size() - 4).c_str());
    return tail.CompareNoCase(".url") == 0;
}

}  // namespace

CString GetFavoritesFolder() {
    const std::optional<CString> stored = registry::GetString(registry::Root::CurrentUser, kFavoritesKey, "Favorites");
    if (stored && !stored->IsEmpty()) {
        CString folder = ExpandVariables(*stored);
        // A stored folder that is too long after expansion is passed over for the default below. A
        // stored folder is returned without being created; only the default one is made.
        if (folder.GetLength() <= static_cast<int>(kLongestPath)) {
            // Expansion can yield a native path starting with "/", while callers expect the system
            // form.
            if (folder.Left(1) == "/") folder = path::FromNativeToSystem(folder.GetString()).c_str();
            return WithBackslash(folder);
        }
    }
    const CString folder = GetDirectory(DIR_INFO_DATA) + "Favorites\\";
    files::CreateFolderTree(folder.GetString());
    return folder;
}

CString ReadFavoriteAddress(const char* path) {
    if (!path || !*path) return {};
    // One byte more than the longest address, for the terminating null.
    char buffer[kLongestAddress + 1] = {};
    ::GetPrivateProfileString("InternetShortcut", "URL", "", buffer, sizeof(buffer), path);
    return CString(buffer);
}

BOOL WriteFavorite(const CString& folder, const CString& name, const CString& address) {
    CString file = name;
    file.Trim();
    // Tested after trimming, so a name of blanks is refused too.
    if (file.IsEmpty()) return FALSE;
    // Slashes are replaced as well, so the name cannot point into another folder: "a/b" is written
    // as "a_b.url".
    for (const char bad : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'}) file.Replace(CString(bad), "_");
    const std::string text = "[InternetShortcut]\r\nURL=" + std::string(address.GetString()) + "\r\n";
    return atomicfile::WriteFile((WithBackslash(folder) + file + ".url").GetString(), text) ? TRUE : FALSE;
}

// Calls itself for sub-folders. When a list is passed it must already hold firstIndex entries,
// otherwise ids and list positions drift apart.
int BuildFavoritesMenu(const CString& folderIn, int firstIndex, CMenu* menu, std::vector<CString>* addresses) {
    if (!menu) return firstIndex;
    const CString folder = WithBackslash(folderIn);
    const std::vector<files::Entry> entries = files::List(folder.GetString(), "*");
    // The favourites of this folder, sorted by caption ignoring case (a new
    // caption goes after every caption that does not sort after it).
    std::vector<CString> captions;
    // Runs parallel to captions: both get their insertion at the same position, so found[i]
    // belongs to captions[i].
    std::vector<CString> found;
    for (const files::Entry& entry : entries) {
        if (entry.isFolder || entry.name.empty() || entry.name[0] == '.' || !EndsWithUrl(entry.name)) continue;
        const CString caption(entry.name.substr(0, entry.name.size() - 4).c_str());
        size_t at = 0;
        while (at < captions.size() && captions[at].CompareNoCase(caption) <= 0) ++at;
        captions.insert(captions.begin() + static_cast<std::ptrdiff_t>(at), caption);
        found.insert(found.begin() + static_cast<std::ptrdiff_t>(at),
                     ReadFavoriteAddress((folder + entry.name.c_str()).GetString()));
    }
    // Favourites of this folder are numbered before those of its sub-folders. From index 0, two
    // files get ids 1 and 2 with addresses 0 and 1; one file in a sub-folder then gets id 3, and 3
    // is returned.
    int next = firstIndex;
    for (size_t i = 0; i < captions.size(); ++i) {
        menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(next + 1), captions[i]);
        if (addresses) addresses->push_back(found[i]);
        ++next;
    }
    // Then the folders, at the top, sorted by name ignoring case; a folder
    // holding no favourite (in any folder below) is left out.
    std::vector<CString> folderNames;
    for (const files::Entry& entry : entries) {
        // Linked folders are not entered, so a link to a parent folder cannot make the recursion
        // endless.
        if (!entry.isFolder || entry.isLink || entry.name.empty() || entry.name[0] == '.') continue;
        const CString name(entry.name.c_str());
        CMenu sub;
        sub.CreatePopupMenu();
        // Numbering follows the order in which the folders were listed; sorting below changes only
        // where a pop-up stands, not its ids.
        const int after = BuildFavoritesMenu(folder + name, next, &sub, addresses);
        // An unchanged index means that no item and no address was added, so dropping the sub-menu
        // leaves no gap in the numbering.
        if (after == next) {
            sub.DestroyMenu();
            continue;
        }
        next = after;
        size_t at = 0;
        while (at < folderNames.size() && folderNames[at].CompareNoCase(name) <= 0) ++at;
        folderNames.insert(folderNames.begin() + static_cast<std::ptrdiff_t>(at), name);
        // The position counts only the folders inserted so far, which keeps the pop-ups above the
        // favourites already appended. Detach hands the menu to its parent; otherwise the local
        // object would destroy it on leaving the loop body.
        menu->InsertMenu(static_cast<UINT>(at), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()),
                         name);
    }
    return next;
}
