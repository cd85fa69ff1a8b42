// User libraries in the ExternDll folder, plain or wrapped in a "DllFile"
// container: the private copy made for loading holds exactly the file (plain)
// or the payload inside the container, never bytes from beyond it; a
// container whose length leaves the file gives no copy; a file that is not
// on the trader's list gives no copy at all. Nothing is loaded.
//
// Input: the library file.
#include <cstring>
#include <filesystem>

#include "app/DirectoryTable.h"
#include "app/TrustedCodeLists.h"
#include "data/ExternalDllLoader.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Path.h"
#include "platform/TrustedCode.h"

int FuzzOne(const uint8_t* data, size_t size) {
    if (!fuzz::InstallMarket()) return 0;  // sets the program folder
    static const std::string path = [] {
        const std::string folder = path::ToNative(GetDirectory(DIR_EXTERN_DLL).view());
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(path::ToNative(GetDirectory(DIR_TEMP_DATA).view()));
        return folder + "/T.DLL";
    }();
    const std::string_view file = fuzz::Text(data, size);
    fuzz::WriteFile(path, file);
    // Unlisted: never copied, whatever the bytes.
    trustedcode::Clear();
    FUZZ_CHECK(PrepareDllCopy("T.DLL").IsEmpty());
    // Listed by the trader: copied as the container or file says.
    static const bool listed = [] {
        std::filesystem::create_directories(path::ToNative(GetDirectory(DIR_SETTING).view()));
        return true;
    }();
    (void)listed;
    LoadTrustedCodeLists();
    FUZZ_CHECK(trustedcode::Trust(path::FromNative(path), file));
    const CString copy = PrepareDllCopy("T.DLL");
    std::string expected;
    bool expectCopy = false;
    if (!IsPackedDllFile(file)) {
        expected = std::string(file);
        expectCopy = !file.empty();
    } else if (file.size() >= 294) {
        int32_t length = 0;
        std::memcpy(&length, file.data() + 290, sizeof length);
        if (length > 0 && static_cast<size_t>(length) <= file.size() - 294) {
            expected = std::string(file.substr(294, static_cast<size_t>(length)));
            expectCopy = true;
        }
    }
    FUZZ_CHECK(copy.IsEmpty() != expectCopy);
    if (!copy.IsEmpty()) {
        const std::string native = path::ToNative(copy.view());
        FUZZ_CHECK(fuzz::ReadFile(native) == expected);
        std::filesystem::remove(native);
    }
    return 0;
}
