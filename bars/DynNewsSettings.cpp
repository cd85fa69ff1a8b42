/*
 * Keeps the ticker's single settings record and what is derived from it: the shared font and the
 * list of column ids. Loading copies the record from the profile, PrepareDynNewsShared then builds
 * the font and parses the column text, and toggling a column changes the list and writes it back
 * as text for the next save. Load before preparing: a font and list that already exist are not
 * rebuilt until ReleaseDynNewsShared has dropped them.
 */
#include "bars/DynNewsSettings.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/GbkText.h"
#include "platform/GdiObjects.h"
#include "platform/ui/WinApp.h"

namespace {

// Five digits and a semicolon, as WriteColumnText prints them: id 10047 becomes "10047;".
constexpr int kColumnTextWidth = 6;
constexpr size_t kMaxColumns = sizeof(DynNewsSettings::columns) / kColumnTextWidth;

DynNewsSettings MakeDefaults() {
    DynNewsSettings s;
    s.font.lfHeight = -14;
    s.font.lfWeight = 400;
    s.font.lfCharSet = 1;
    std::strncpy(s.font.lfFaceName, "宋体", sizeof s.font.lfFaceName - 1);
    std::strncpy(s.blockName, "自选板块", sizeof s.blockName - 1);
    return s;
}

DynNewsSettings& Settings() {
    static DynNewsSettings settings = MakeDefaults();
    return settings;
}

// The settings as the first ticker started with them (after its start-up
// adjustments); none before.
std::optional<DynNewsSettings>& KeptSettings() {
    static std::optional<DynNewsSettings> kept;
    return kept;
}

std::unique_ptr<CFont>& FontSlot() {
    static std::unique_ptr<CFont> font;
    return font;
}

bool& ColumnsParsed() {
    static bool parsed = false;
    return parsed;
}

void WriteColumnText() {
    DynNewsSettings& s = Settings();
    // Clearing first removes the tail of a longer old list. A text that fills the field has no
    // terminator, which is why ParseColumns reads it with strnlen.
    std::memset(s.columns, 0, sizeof s.columns);
    std::string text;
    for (UINT id : DynNewsColumns()) {
        char one[16];
        std::snprintf(one, sizeof one, "%05u;", id);
        text += one;
    }
    std::memcpy(s.columns, text.data(), std::min(text.size(), sizeof s.columns));
}

void ParseColumns() {
    std::vector<UINT>& list = DynNewsColumns();
    list.clear();
    DynNewsSettings& s = Settings();
    // An empty field stands for the default columns. They are written into the record itself, so a
    // copy kept before parsing would differ from it and cause a save.
    if (s.columns[0] == 0)
        std::snprintf(s.columns, sizeof s.columns, "%i;%i;%i;%i;%i;%i;%i", 10047, 10049, 10050, 10057, 10052, 10051,
                      10048);
    const std::string text(s.columns, strnlen(s.columns, sizeof s.columns));
    size_t start = 0;
    while (start < text.size() && list.size() < kMaxColumns) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        const long id = std::strtol(piece.c_str(), nullptr, 10);
        // Empty or non-numeric pieces convert to 0 and are skipped; duplicates stay.
        if (id > 0) list.push_back(static_cast<UINT>(id));
        start = end + 1;
    }
}

}  // namespace

DynNewsSettings& GetDynNewsSettings() { return Settings(); }

void ResetDynNewsSettings() {
    // The font and column list come from the old record, so they are released too and rebuilt by
    // the next prepare.
    Settings() = MakeDefaults();
    KeptSettings().reset();
    ReleaseDynNewsShared();
}

BOOL LoadDynNewsSettings() {
    CWinApp* app = AfxGetApp();
    BYTE* data = nullptr;
    UINT size = 0;
    if (!app || !app->GetProfileBinary("NuvDynNews", "NuvDynNews", &data, &size)) return FALSE;
    const std::unique_ptr<BYTE[]> owned(data);
    // A record of another size cannot match this layout; the current settings stay untouched.
    if (size != sizeof(DynNewsSettings)) return FALSE;
    std::memcpy(&Settings(), data, sizeof(DynNewsSettings));
    // Texts from the profile end inside their fields.
    DynNewsSettings& s = Settings();
    s.blockName[sizeof s.blockName - 1] = 0;
    s.font.lfFaceName[sizeof s.font.lfFaceName - 1] = 0;
    if (s.direction != 2 && s.direction != 3) s.direction = 2;
    // Exactly one of the two layout bits may be set; both or neither becomes single-line, with the
    // other flags unchanged.
    if ((s.flags & (kDynNewsMultiLine | kDynNewsSingleLine)) == 0 ||
        (s.flags & (kDynNewsMultiLine | kDynNewsSingleLine)) == (kDynNewsMultiLine | kDynNewsSingleLine))
        s.flags = static_cast<uint16_t>((s.flags & ~kDynNewsMultiLine) | kDynNewsSingleLine);
    return TRUE;
}

BOOL SaveDynNewsSettings() {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    const DynNewsSettings& now = Settings();
    // Unchanged since the ticker started: nothing to keep.
    if (KeptSettings() && std::memcmp(&*KeptSettings(), &now, sizeof now) == 0) return TRUE;
    if (!app->WriteProfileBinary("NuvDynNews", "NuvDynNews", reinterpret_cast<const BYTE*>(&now),
                                 sizeof(DynNewsSettings)))
        return FALSE;
    // Updated only after a successful write, so a failed save is tried again on the next call.
    KeptSettings() = now;
    return TRUE;
}

void KeepDynNewsSettingsAsStarted() {
    // Only the first call takes a copy; later ones leave it alone until a reset clears it.
    if (!KeptSettings()) KeptSettings() = Settings();
}

std::vector<UINT>& DynNewsColumns() {
    static std::vector<UINT> columns;
    return columns;
}

// With add set, a listed id is removed and an unlisted one appended, unless the list is full.
// Without add nothing changes, and the result tells whether the id is listed.
BOOL ToggleDynNewsColumn(UINT id, BOOL add) {
    std::vector<UINT>& list = DynNewsColumns();
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] != id) continue;
        if (!add) return TRUE;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        WriteColumnText();
        return TRUE;
    }
    if (!add) return FALSE;
    if (list.size() >= kMaxColumns) return FALSE;
    list.push_back(id);
    WriteColumnText();
    return TRUE;
}

// Null until a prepare has created the font. The slot keeps ownership, so the pointer must not be
// used after a release.
CFont* GetDynNewsFont() { return FontSlot().get(); }

void PrepareDynNewsShared() {
    if (!FontSlot()) {
        auto font = std::make_unique<CFont>();
        if (font->CreateFontIndirect(&Settings().font)) FontSlot() = std::move(font);
    }
    // A separate flag is needed because a parsed list may itself be empty.
    if (!ColumnsParsed()) {
        ParseColumns();
        ColumnsParsed() = true;
    }
}

void ReleaseDynNewsShared() {
    FontSlot().reset();
    DynNewsColumns().clear();
    ColumnsParsed() = false;
}
