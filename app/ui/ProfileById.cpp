/*
 * Turns string ids into profile section and key names and forwards the access to the application
 * object. Every access needs that object, a non-empty section text and a non-empty key before the
 * profile is touched. The variants taking two ids for a text value load the key and hand over to
 * the variants taking key text, so the checks sit in one place.
 */
#include "app/ui/ProfileById.h"

#include "platform/CString.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

// Texts behind the ids declared in the header. They serve as the stored section and key names, so
// changing one makes values saved under the old name unreachable.
ResourceRegistrar s_strings([] {
    RegisterStringResource(kProfileSystemSectionId, "system");
    RegisterStringResource(kProfileRowHeightKeyId, "表格行高度");
    RegisterStringResource(kProfileColumnWidthKeyId, "表格列宽度");
    RegisterStringResource(kProfileHeaderHeightKeyId, "表格头高度");
});

// The section text; false when the id names no string.
bool LoadSection(UINT sectionId, CString& section) { return AfxLoadString(sectionId, section) && !section.IsEmpty(); }

// The section and key texts; false when either id names no string.
bool LoadNames(UINT sectionId, UINT keyId, CString& section, CString& key) {
    return LoadSection(sectionId, section) && AfxLoadString(keyId, key) && !key.IsEmpty();
}

CString KeyText(UINT keyId) { return LoadStringResource(keyId); }

}  // namespace

// The default covers only a key missing from the profile. With defaultValue 20, an absent key
// gives 20, but an id without text gives 0.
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

int GetProfileIntByKeyText(UINT sectionId, const char* key, int defaultValue) {
    CWinApp* app = AfxGetApp();
    CString section;
    if (!app || !key || !*key || !LoadSection(sectionId, section)) return 0;
    return static_cast<int>(app->GetProfileInt(section, key, defaultValue));
}

BOOL WriteProfileIntByKeyText(UINT sectionId, const char* key, int value) {
    CWinApp* app = AfxGetApp();
    CString section;
    if (!app || !key || !*key || !LoadSection(sectionId, section)) return FALSE;
    return app->WriteProfileInt(section, key, value);
}

// On a failed check text is cleared, not set to defaultValue, so earlier contents never survive
// the call. The returned reference is the caller's own text.
CString& GetProfileStringById(CString& text, UINT sectionId, const char* key, const char* defaultValue) {
    CWinApp* app = AfxGetApp();
    CString section;
    text = app && key && *key && LoadSection(sectionId, section) ? app->GetProfileString(section, key, defaultValue)
                                                                 : CString();
    return text;
}

CString& GetProfileStringByIds(CString& text, UINT sectionId, UINT keyId, const char* defaultValue) {
    // The temporary CString lives until the end of this full expression, so its pointer holds for
    // the whole call. An empty key text is refused by the callee.
    return GetProfileStringById(text, sectionId, KeyText(keyId).GetString(), defaultValue);
}

BOOL WriteProfileStringById(UINT sectionId, const char* key, const char* value) {
    CWinApp* app = AfxGetApp();
    CString section;
    if (!app || !key || !*key || !LoadSection(sectionId, section)) return FALSE;
    return app->WriteProfileString(section, key, value);
}

BOOL WriteProfileStringByIds(UINT sectionId, UINT keyId, const char* value) {
    return WriteProfileStringById(sectionId, KeyText(keyId).GetString(), value);
}
