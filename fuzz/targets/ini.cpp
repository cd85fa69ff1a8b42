// The INI engine keeps every byte, and the profile calls never write past
// buffers of 0 to 32 bytes.
#include <memory>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/IniFile.h"
#include "platform/Profile.h"

namespace {

void CheckBuffers(const std::string& path, const std::string& section, const std::string& key) {
    for (DWORD size : {0u, 1u, 2u, 3u, 8u, 32u}) {
        // Exactly `size` bytes on the heap: a write past them is seen.
        std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
        // Size 0 goes with a null pointer, so a call that writes despite having no room faults at
        // once instead of landing in the one byte allocated.
        char* b = size ? buffer.get() : nullptr;
        FUZZ_CHECK(GetPrivateProfileString(section.c_str(), key.c_str(), "default", b, size, path.c_str()) <= size);
        // A null key asks for the section's key names, and a null section, on the next line, for
        // the section names.
        FUZZ_CHECK(GetPrivateProfileString(section.c_str(), nullptr, "", b, size, path.c_str()) <= size);
        FUZZ_CHECK(GetPrivateProfileString(nullptr, nullptr, "", b, size, path.c_str()) <= size);
        FUZZ_CHECK(GetPrivateProfileSection(section.c_str(), b, size, path.c_str()) <= size);
        FUZZ_CHECK(GetPrivateProfileSectionNames(b, size, path.c_str()) <= size);
    }
    (void)GetPrivateProfileInt(section.c_str(), key.c_str(), 7, path.c_str());
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    ini::IniDocument doc = ini::IniDocument::Parse(text);
    FUZZ_CHECK(doc.Serialize() == text);
    std::string firstSection, firstKey;
    for (const std::string& section : doc.SectionNames()) {
        FUZZ_CHECK(doc.HasSection(section));
        for (const std::string& key : doc.KeyNames(section)) {
            (void)doc.GetValue(section, key);
            // Keeps the first non-empty key together with its section: with an empty [A] before
            // [B] holding x=1, the pair is B and x. If no section has a key, both stay empty and
            // CheckBuffers runs with empty names.
            if (firstKey.empty()) firstSection = section, firstKey = key;
        }
        (void)doc.Pairs(section);
        (void)doc.SectionLines(section);
    }
    // The edit changes only doc; the file written below still gets the original text.
    if (doc.SetValue("Main", "Key", "new")) {
        FUZZ_CHECK(ini::IniDocument::Parse(doc.Serialize()).GetValue("Main", "Key").value_or("") == "new");
    }

    const std::string path = fuzz::ScratchFolder() + "fuzz.ini";
    fuzz::WriteFile(path, text);
    // The same path is rewritten for each input, so content cached from an earlier one must be
    // dropped before the profile calls read it.
    ini::ClearCache();
    CheckBuffers(path, firstSection, firstKey);
    return 0;
}
