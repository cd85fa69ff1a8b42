#include "app/ServerFileNames.h"

#include <string>

#include "app/RunLog.h"
#include "platform/GbkText.h"

bool IsSafeServerFileName(std::string_view name, const char* what) {
    // The search also refuses two dots inside a name, as in "a..b".
    bool safe = !name.empty() && name.find("..") == std::string_view::npos;
    for (size_t i = 0; safe && i < name.size();) {
        const size_t n = gbk::CharLength(name, i);
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (n == 1 && (c == '\\' || c == '/' || c == ':' || c < 0x20)) safe = false;
        i += n;
    }
    // On a refusal what must not be null, because it is appended to a std::string.
    if (!safe) AppendRunLog((std::string("server file name refused (") + what + "): " + std::string(name)).c_str());
    return safe;
}
