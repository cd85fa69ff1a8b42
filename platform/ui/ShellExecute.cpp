/*
 * Turns a shell-style open request into either a detached process start or a call to OpenAddress,
 * and reduces both outcomes to kOpened or an SE_ERR code.
 */
#include "platform/ui/ShellExecute.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/ui/CommonDialogs.h"

namespace {
// Callers test for a result above 32, so 33 is the smallest value that reads as success.
constexpr INT_PTR kOpened = 33;
}  // namespace

INT_PTR ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int) {
    if (verb && *verb && CString(verb).CompareNoCase("open") != 0) return SE_ERR_NOASSOC;
    if (!file || !*file) return SE_ERR_FNF;
    if (files::IsExecutableFile(file)) {
        const std::vector<std::string> args =
            parameters && *parameters ? process::SplitCommandLine(parameters) : std::vector<std::string>{};
        const std::string folder = directory && *directory ? path::ToNative(directory) : std::string();
        return process::StartDetached(path::ToNative(file), args, folder) > 0 ? kOpened : SE_ERR_FNF;
    }
    CString address(file);
    if (files::IsFile(file) || files::IsFolder(file))
        address = CString("file://") + path::ToNative(file).c_str();
    return OpenAddress(address) ? kOpened : SE_ERR_FNF;
}
