#include "app/UiStateFile.h"

namespace {
// Lives to the end of the process: the application object, a global,
// clears it from its destructor.
CString& UiStateFile() {
    static auto* path = new CString;
    return *path;
}
}  // namespace

const CString& GetUiStateFile() { return UiStateFile(); }

void SetUiStateFile(const CString& path) { UiStateFile() = path; }
