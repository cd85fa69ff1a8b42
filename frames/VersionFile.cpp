/*
 * Builds an INI-style version list from the modules found in a program folder and writes it
 * through the atomic file helper. BuildVersionFileText makes one pass over the scanned records and
 * fills three key lists side by side; Append then turns them into sections. The header text and
 * the upgrade URL are read back from the string resources registered here.
 */
#include "frames/VersionFile.h"

#include <utility>

#include "platform/AtomicFile.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kHeaderStringId = 30667;
constexpr UINT kUpgradeUrlStringId = 30662;

ResourceRegistrar s_texts([] {
    RegisterStringResource(kHeaderStringId,
                           ";说明\r\n;按Ctrl+Shift+Alt+F11快键产生此版本信息文件\r\n;如使用HTTP升级方式，那么请正确设置其URL路径\r\n"
                           ";如果全用TCP方式下载，那么可直接将此文件内容使用到升级配置中\r\n");
    RegisterStringResource(kUpgradeUrlStringId, "http://127.0.0.1/exe/HqVersion.DAT");
});

// A text from a module file that could break the file's lines or keys.
bool IsSafeText(const CString& text)
{
    // The unsigned cast matters where char is signed: a byte of a multi-byte name, 0x80 and up,
    // would be negative there and count as a control character.
    for (char c : text.view())
        if (static_cast<unsigned char>(c) < 0x20 || c == '=' || c == '[' || c == ']') return false;
    return true;
}

using Section = std::vector<std::pair<std::string, std::string>>;

// A key written again replaces its value in place, as the INI writer does.
void Put(Section& section, const std::string& key, const std::string& value)
{
    // A linear search over a vector keeps the keys in the order they were first added; a sorted
    // map would lose it.
    for (auto& [k, v] : section)
        if (k == key) {
            v = value;
            return;
        }
    section.emplace_back(key, value);
}

void Append(std::string& text, const char* name, const Section& section)
{
    // With no usable modules the file is just the commented header.
    if (section.empty()) return;
    text += std::string("[") + name + "]\r\n";
    for (const auto& [key, value] : section) text += key + "=" + value + "\r\n";
}

}  // namespace

std::string BuildVersionFileText(const std::vector<ModuleVersionRecord>& modules, const CString& versionName)
{
    std::string text = LoadStringResource(kHeaderStringId).str() + "\r\n;" + versionName.str() + "\r\n\r\n";
    const std::string url = LoadStringResource(kUpgradeUrlStringId).str();
    // The URL is cut after its last slash, so ".../exe/HqVersion.DAT" becomes ".../exe/"; one
    // without a slash is used whole as the prefix.
    const size_t slash = url.rfind('/');
    const std::string folderUrl = slash == std::string::npos ? url : url.substr(0, slash + 1);
    Section version, http, tcp;
    for (const ModuleVersionRecord& module : modules) {
        // A rejected module is left out of all three sections, so they keep the same keys.
        if (!IsSafeText(module.m_strName) || !IsSafeText(module.m_strVersion)) continue;
        const std::string name = module.m_strName.str();
        // "AB-5.60" gives "5.60"; a version of three characters or fewer keeps its key with an
        // empty value.
        Put(version, name, module.m_strVersion.GetLength() > 3 ? module.m_strVersion.Mid(3).str() : std::string());
        Put(http, name, folderUrl + name);
        Put(tcp, name, name);
    }
    Append(text, "version", version);
    Append(text, "HTTP", http);
    Append(text, "TCP", tcp);
    return text;
}

bool GenerateVersionFile(const CString& programFolder, const CString& filePath, const CString& versionName)
{
    return atomicfile::WriteFile(filePath.view(), BuildVersionFileText(ScanModuleVersions(programFolder.str()), versionName));
}
