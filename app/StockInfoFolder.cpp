#include "app/StockInfoFolder.h"

#include <string_view>

#include "app/InfoRequests.h"
#include "platform/GbkText.h"

namespace {
// Empty, or a name that stays inside its folder (a double-byte character
// may end in the byte of '\\').
bool IsPlainName(std::string_view name) {
    if (name.empty()) return true;
    if (name == "." || name == "..") return false;
    for (size_t i = 0; i < name.size(); i += gbk::CharLength(name, i))
        if (gbk::CharLength(name, i) == 1 && (name[i] == '\\' || name[i] == '/' || name[i] == ':')) return false;
    return true;
}
}  // namespace

int ResolveStockInfoFolder(const StockCode* code, const InfoPathFields& fields, CString& path) {
    // Empty provider and key stand for the current provider and the key of
    // the stock's market; the INI file lies in the Setting folder.
    for (const CString* name : {&fields.provider, &fields.key, &fields.iniFile})
        if (!IsPlainName(name->view())) return 0;
    // The path output makes the resolver read the INI file: only a
    // configured key gives a folder.
    CString configured, folder;
    if (!ResolveInfoPathByCode(code, fields.format, &configured, &folder, nullptr, fields.provider, fields.key,
                               fields.iniFile))
        return 0;
    path = folder;
    return 1;
}
