// Colour and font schemes (ColorTempl.cfg, FontTempl.cfg): any scheme text
// is applied or refused without harm; every face name stays terminated
// inside its field; applying the same schemes again changes nothing more.
//
// Input: the colour scheme file, a zero byte, the font scheme file; the
// scheme of both is the section "S".
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/ColorFontScheme.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Path.h"
#include "platform/Registry.h"

namespace {

// Every colour, font and option value the schemes can touch, as text.
std::string State(const CEnvironment& env) {
    std::string state = std::to_string(env.GetOptionMask());
    for (const CLineAttr* item : env.GetColorItemList())
        state += ';' + std::to_string(item->id) + ',' + std::to_string(item->color) + ',' +
                 std::to_string(item->style) + ',' + std::to_string(item->width);
    for (const CEnvValueItem* item : env.GetFontItemList()) {
        state += ';' + std::to_string(item->id);
        if (!item->font) continue;
        const LOGFONT& lf = item->font->LogFont();
        FUZZ_CHECK(strnlen(lf.lfFaceName, sizeof lf.lfFaceName) < sizeof lf.lfFaceName);
        state += ',' + std::to_string(lf.lfHeight) + ',' + std::to_string(lf.lfWidth) + ',' +
                 std::to_string(lf.lfWeight) + ',' + lf.lfFaceName;
    }
    return state;
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string setting = [] {
        const std::string home = fuzz::ScratchFolder();
        std::filesystem::create_directories(home + "Setting");
        SetProgramFolder(home.c_str());
        registry::SetStoreFolderForTesting(home + "registry");
        SetMainProfilePath(path::FromNativeToSystem(home + "Setting/CorvelStar.ini").c_str());
        return home + "Setting/";
    }();
    const std::string_view text = fuzz::Text(data, size);
    const size_t cut = text.find('\0');
    fuzz::WriteFile(setting + "ColorTempl.cfg", text.substr(0, cut));
    fuzz::WriteFile(setting + "FontTempl.cfg", cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1));

    CEnvironment env;
    env.InitColorsAndFonts();
    const std::string before = State(env);
    const int result = ApplyColorFontSchemeTo(env, "S", "S", 3);
    FUZZ_CHECK(result == 0 || result == -1);
    const std::string once = State(env);
    if (result == -1) FUZZ_CHECK(once == before);
    FUZZ_CHECK(ApplyColorFontSchemeTo(env, "S", "S", 3) == result);
    FUZZ_CHECK(State(env) == once);
    return 0;
}
