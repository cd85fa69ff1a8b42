// The settings store file: any file reads, and a value written afterwards,
// whatever characters it holds, reads back unchanged.
#include <filesystem>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Registry.h"

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string folder = fuzz::ScratchFolder() + "registry/";
    std::filesystem::create_directories(folder);
    fuzz::WriteFile(folder + "CurrentUser.reg", fuzz::Text(data, size));
    registry::SetStoreFolderForTesting("");
    registry::SetStoreFolderForTesting(folder);
    using registry::Root;
    (void)registry::GetString(Root::CurrentUser, "Software\\Trevane\\VqNewQuote", "Path");
    (void)registry::GetDword(Root::CurrentUser, "Software\\Trevane\\VqNewQuote", "Count");
    (void)registry::GetBinary(Root::CurrentUser, "Software\\Trevane\\VqNewQuote", "Place");
    // A value made of the input's first bytes (texts end at a zero byte).
    const std::string value(fuzz::Text(data, size).substr(0, 32).substr(0, fuzz::Text(data, size).substr(0, 32).find('\0')));
    if (registry::SetString(Root::CurrentUser, "Fuzz\\[Key]", "name=\n", value.c_str()))
        FUZZ_CHECK(registry::GetString(Root::CurrentUser, "Fuzz\\[Key]", "name=\n").value_or("?") == value.c_str());
    const std::string bytes(fuzz::Text(data, size).substr(0, 16));
    if (registry::SetBinary(Root::CurrentUser, "Fuzz", "bytes", bytes.data(), bytes.size()))
        FUZZ_CHECK(registry::GetBinary(Root::CurrentUser, "Fuzz", "bytes").value_or("?") == bytes);
    registry::SetStoreFolderForTesting("");
    return 0;
}
