// Icon resources of an executable image: an extracted group is a whole
// icon file, and one put back is found again.
#include <string>

#include "app/IconResource.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string executable(fuzz::Text(data, size));
    std::string icon;
    if (ExtractIconGroup(executable, 10111, icon) != ICONRES_OK) return 0;
    FUZZ_CHECK(icon.size() >= 6);
    std::string copy = executable;
    if (ReplaceIconGroup(copy, 10111, icon) != ICONRES_OK) return 0;
    std::string again;
    FUZZ_CHECK(ExtractIconGroup(copy, 10111, again) == ICONRES_OK && again == icon);
    return 0;
}
