/*
 * Walks the program folder, hashes each page file that lacks the foreign mark and writes the
 * sorted list into the Setting folder. The digests describe the files as they are at that moment,
 * so this has to run after the pages are in place, and again when one changes.
 */
#include "tools/demodata/DemoShippedPages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/ForeignPage.h"
#include "platform/Path.h"
#include "platform/Sha256.h"

namespace demodata {
namespace {

namespace fs = std::filesystem;

// Only the last extension counts, in any case: "INDEX.HTM" is a page, "a.htm.bak" is not.
bool IsPageName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* ext : {".htm", ".html", ".xhtml", ".xht", ".shtml", ".mht", ".svg", ".xml"})
        if (fs::path(name).extension() == ext) return true;
    return false;
}

// The program matches folder names without regard to case: reuse any
// spelling of "Setting".
fs::path SettingFolder(const fs::path& home) {
    // A folder that cannot be read yields no entries, so the result falls back to home/Setting.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(home, ignored)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_directory() && name == "setting") return entry.path();
    }
    return home / "Setting";
}

}  // namespace

int WriteShippedPageList(const std::string& home) {
    const fs::path root(home);
    std::vector<std::string> lines;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        // Links are ruled out first because is_regular_file follows them and would accept a link
        // to a page.
        if (it->is_symlink() || !it->is_regular_file() || !IsPageName(it->path().filename().string())) continue;
        // Binary mode keeps line ends as they are, so the digest covers the exact bytes on disk.
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string page = bytes.str();
        if (foreignpage::IsMarked(page)) continue;
        lines.push_back(sha256::HexDigest(page) + "  " + fs::relative(it->path(), root).generic_string());
    }
    // Directory order is not fixed; sorting, in effect by digest, gives the same list for the same
    // pages.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const fs::path setting = SettingFolder(root);
    fs::create_directories(setting, error);
    return atomicfile::WritePrivateFile(path::FromNative((setting / "shipped-pages.lst").string()), text) ? static_cast<int>(lines.size())
                                                                                         : -1;
}

}  // namespace demodata
