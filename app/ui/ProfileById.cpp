#include "app/ui/ProfileById.h"

#include "platform/CString.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

ResourceRegistrar s_strings([] {
    RegisterStringResource(kProfileSystemSectionId, "system");
    RegisterStringResource(kProfileRowHeightKeyId, "表格行高度");
    RegisterStringResource(kProfileColumnWidthKeyId, "表格列宽度");
    RegisterStringResource(kProfileHeaderHeightKeyId, "表格头高度");
});

// The section and key texts; false when either id names no string.
bool LoadNames(UINT sectionId, UINT keyId, CString& section, CString& key) {
    return AfxLoadString(sectionId, section) && AfxLoadString(keyId, key) && !section.IsEmpty() && !key.IsEmpty();
}

}  // namespace

int GetProfileIntById(UINT sectionId, UINT keyId, int defaultValue) {
    CWinApp* app = AfxGetApp();
    CString section, key;
    if (!app || !LoadNames(sectionId, keyId, section, key)) return 0;
    return static_cast<int>(app->GetProfileInt(section, key, defaultValue));
}

BOOL WriteProfileIntById(UINT sectionId, UINT keyId, int value) {
    CWinApp* app = AfxGetApp();
    CString section, key;
    if (!app || !LoadNames(sectionId, keyId, section, key)) return FALSE;
    return app->WriteProfileInt(section, key, value);
}
