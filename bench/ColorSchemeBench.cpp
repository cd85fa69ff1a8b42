// The start-up apply of a 300-line colour scheme and a 40-line font scheme:
// ApplyColorFontSchemeTo (each section listed by key, then each key's value
// looked up) against one parse of each file walked once in order with the
// same item updates. Both environments are checked to hold the same items
// before anything is timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ColorFontScheme.h"
#include "app/Environment.h"
#include "bench/BenchSupport.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/IniFile.h"

namespace {

// Compares two ways of applying a colour scheme and a font scheme to an environment: the program's
// own call and a single walk over each parsed file. WriteSchemes makes both files from the item
// ids of an initialised environment, so every line names an item that exists. The program's
// benchmark first applies the files both ways to separate environments and goes on only if
// SameItems finds them equal. The ini cache is cleared before each timed apply, so parsing is part
// of both figures.
constexpr int kColourLines = 300;
constexpr int kFontLines = 40;
// These names are both the section headings written to the files and the names each way looks up,
// so writer and readers must share them.
constexpr const char* kColourScheme = "dark";
constexpr const char* kFontScheme = "large";

std::string SettingFile(const char* name) { return bench::ScratchProgramFolder("scheme-bench") + "Setting/" + name; }

// The scheme files: colour records over the listed colour items (several
// lines for one item, the last one counts), font records over the font items.
void WriteSchemes(const CEnvironment& env) {
    // The folder must exist before the two files are written into it.
    files::CreateFolderTree(bench::ScratchProgramFolder("scheme-bench") + "Setting/");
    const std::vector<CLineAttr*>& colours = env.GetColorItemList();
    const std::vector<CEnvValueItem*>& fonts = env.GetFontItemList();
    std::string text = std::string("[") + kColourScheme + "]\r\n";
    for (int i = 0; i < kColourLines; ++i) {
        // The index wraps around the list, which must not be empty; once the items run out, later
        // lines name the same ids again and overwrite earlier values.
        const CLineAttr* item = colours[static_cast<size_t>(i) % colours.size()];
        text += "c" + std::to_string(i) + "=1;" + std::to_string(item->id) + ";" + std::to_string(i % 5) + ";" +
                std::to_string(i % 4) + ";" + std::to_string((i * 40503) & 0xFFFFFF) + "\r\n";
    }
    atomicfile::WriteFile(SettingFile("ColorTempl.cfg"), text);
    text = std::string("[") + kFontScheme + "]\r\n";
    for (int i = 0; i < kFontLines; ++i) {
        const CEnvValueItem* item = fonts[static_cast<size_t>(i) % fonts.size()];
        // Sixteen fields, the number ApplyInOnePass demands: heights go from -12 to -17, and every
        // third line, from the first on, has weight 700 instead of 400.
        text += "f" + std::to_string(i) + "=2;" + std::to_string(item->id) + ";" + std::to_string(-12 - i % 6) +
                ";0;0;0;" + (i % 3 ? "400" : "700") + ";0;0;0;1;0;0;0;0;Arial\r\n";
    }
    atomicfile::WriteFile(SettingFile("FontTempl.cfg"), text);
}

// Splits at each semicolon and keeps empty fields, so "a;;b" gives three and an empty string gives
// one empty field. The result is therefore never empty, and callers only have to check for the
// fields they need.
std::vector<std::string> Fields(const std::string& value) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = value.find(';', start);
        fields.push_back(value.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// Text that does not start with a number gives 0, so a malformed field becomes a zero value and
// not an error.
long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// One parse of each file, its section walked once in order.
void ApplyInOnePass(CEnvironment& env) {
    // A file that does not load skips its half only; the other scheme is still applied.
    if (auto doc = ini::Load(SettingFile("ColorTempl.cfg")))
        for (const auto& [key, value] : doc->Pairs(kColourScheme)) {
            const std::vector<std::string> f = Fields(value);
            // The size is checked before any field is read, so a short record is skipped whole and
            // never half applied.
            if (f.size() < 5 || Number(f[0]) != 1) continue;
            if (CLineAttr* item = env.FindColorItem(static_cast<SHORT>(Number(f[1])))) {
                // Written straight into the environment's item, so when several lines share an id
                // the last one in file order stays.
                item->style = static_cast<int>(Number(f[2]));
                item->width = static_cast<int>(Number(f[3]));
                item->color = static_cast<COLORREF>(Number(f[4]));
            }
        }
    if (auto doc = ini::Load(SettingFile("FontTempl.cfg")))
        for (const auto& [key, value] : doc->Pairs(kFontScheme)) {
            const std::vector<std::string> f = Fields(value);
            if (f.size() < 16 || Number(f[0]) != 2) continue;
            CEnvValueItem* item = env.FindFontItem(static_cast<SHORT>(Number(f[1])));
            if (!item) continue;
            const float zoom = env.GetFontZoom();
            LOGFONT lf{};
            // The product is cut toward zero: a height of -13 at zoom 1.5 would give -19.5 and be
            // stored as -19.
            lf.lfHeight = static_cast<LONG>(static_cast<float>(Number(f[2])) * zoom);
            lf.lfWidth = static_cast<LONG>(static_cast<float>(Number(f[3])) * zoom);
            lf.lfEscapement = Number(f[4]);
            lf.lfOrientation = Number(f[5]);
            lf.lfWeight = Number(f[6]);
            lf.lfItalic = static_cast<BYTE>(Number(f[7]));
            lf.lfUnderline = static_cast<BYTE>(Number(f[8]));
            lf.lfStrikeOut = static_cast<BYTE>(Number(f[9]));
            lf.lfCharSet = static_cast<BYTE>(Number(f[10]));
            lf.lfOutPrecision = static_cast<BYTE>(Number(f[11]));
            lf.lfClipPrecision = static_cast<BYTE>(Number(f[12]));
            lf.lfQuality = static_cast<BYTE>(Number(f[13]));
            lf.lfPitchAndFamily = static_cast<BYTE>(Number(f[14]));
            gbk::CopyToField(lf.lfFaceName, LF_FACESIZE, f[15]);
            auto font = std::make_unique<CFont>();
            // If the font cannot be created the pointer is emptied, and ReplaceFont is still
            // called with it.
            if (!font->CreateFontIndirect(&lf)) font.reset();
            item->ReplaceFont(std::move(font));
        }
}

void ApplyThroughTheProgram(CEnvironment& env) { ApplyColorFontSchemeTo(env, kColourScheme, kFontScheme, 3); }

// Compares items by their place in the lists, which works because both environments were
// initialised the same way. For fonts only height, weight and face name are compared; a difference
// in the other LOGFONT fields would go unnoticed.
bool SameItems(const CEnvironment& a, const CEnvironment& b) {
    const auto& ca = a.GetColorItemList();
    const auto& cb = b.GetColorItemList();
    if (ca.size() != cb.size()) return false;
    for (size_t i = 0; i < ca.size(); ++i)
        if (ca[i]->style != cb[i]->style || ca[i]->width != cb[i]->width || ca[i]->color != cb[i]->color) return false;
    const auto& fa = a.GetFontItemList();
    const auto& fb = b.GetFontItemList();
    if (fa.size() != fb.size()) return false;
    for (size_t i = 0; i < fa.size(); ++i) {
        // The negations turn both pointers into truth values, so this catches an item that has a
        // font on one side only.
        if (!fa[i]->font != !fb[i]->font) return false;
        if (!fa[i]->font) continue;
        const LOGFONT& x = fa[i]->font->LogFont();
        const LOGFONT& y = fb[i]->font->LogFont();
        // One side is made a std::string so that the text is compared and not the addresses of the
        // two arrays.
        if (x.lfHeight != y.lfHeight || x.lfWeight != y.lfWeight || std::string(x.lfFaceName) != y.lfFaceName)
            return false;
    }
    return true;
}

// A fresh environment's items before each apply, so that both ways start alike.
struct Environments {
    CEnvironment program, onePass;
    Environments() {
        program.InitColorsAndFonts();
        onePass.InitColorsAndFonts();
    }
};

void BM_ApplyThroughTheProgram(benchmark::State& state) {
    Environments envs;
    // The files hold ids only, so those taken from one environment serve the other as well.
    WriteSchemes(envs.program);
    ApplyThroughTheProgram(envs.program);
    ApplyInOnePass(envs.onePass);
    if (!SameItems(envs.program, envs.onePass)) {
        state.SkipWithError("the two ways leave different items");
        return;
    }
    for (auto _ : state) {
        ini::ClearCache();  // every start parses the files once
        ApplyThroughTheProgram(envs.program);
    }
    // The other way in this run, for the ratio.
    constexpr int kRuns = 50;
    // These runs come after the framework's loop, so they do not add to its reported time; both
    // ways are averaged over 50 runs in one process, which makes their ratio comparable.
    const auto programStart = bench::Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        ini::ClearCache();
        ApplyThroughTheProgram(envs.program);
    }
    const double program = bench::Seconds(programStart, bench::Clock::now()) / kRuns;
    const auto onePassStart = bench::Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        ini::ClearCache();
        ApplyInOnePass(envs.onePass);
    }
    const double onePass = bench::Seconds(onePassStart, bench::Clock::now()) / kRuns;
    state.counters["lines"] = kColourLines + kFontLines;
    // Above 1 the program's way is slower than the single pass.
    state.counters["ratio_program_to_one_pass"] = onePass > 0 ? program / onePass : 0;
}
BENCHMARK(BM_ApplyThroughTheProgram)->Unit(benchmark::kMicrosecond);

void BM_ApplyInOnePass(benchmark::State& state) {
    Environments envs;
    // Writes the files itself, so this benchmark also works when it is the only one selected.
    WriteSchemes(envs.onePass);
    for (auto _ : state) {
        ini::ClearCache();
        ApplyInOnePass(envs.onePass);
    }
}
BENCHMARK(BM_ApplyInOnePass)->Unit(benchmark::kMicrosecond);

}  // namespace
