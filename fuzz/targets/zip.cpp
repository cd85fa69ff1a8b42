// Zip archives (downloaded packages): extraction is all or nothing, and no
// entry, whatever its name, is written outside the target folder.
#include <filesystem>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/ZipArchive.h"

namespace fs = std::filesystem;

int FuzzOne(const uint8_t* data, size_t size) {
    const fs::path root = fs::path(fuzz::ScratchFolder()) / "zip";
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::create_directories(root / "inside" / "target");
    const fs::path archive = root / "inside" / "package.zip";
    fuzz::WriteFile(archive.string(), fuzz::Text(data, size));
    std::string error;
    const bool extracted = ziparchive::ExtractZip(archive.string(), (root / "inside" / "target").string(), error);
    FUZZ_CHECK(extracted || !error.empty());
    // Nothing beside the archive and the target folder, at any depth.
    for (const auto& entry : fs::recursive_directory_iterator(root, ignored)) {
        const fs::path relative = fs::relative(entry.path(), root);
        const std::string text = relative.generic_string();
        FUZZ_CHECK(text == "inside" || text == "inside/package.zip" || text.rfind("inside/target", 0) == 0);
    }
    if (!extracted) FUZZ_CHECK(fs::is_empty(root / "inside" / "target"));
    return 0;
}
