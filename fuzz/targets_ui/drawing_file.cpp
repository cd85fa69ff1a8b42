// The chart's drawing files ("<code>,<period>.dawline"): any file loads
// whole, or is moved aside as ".bad" with its bytes, or (a drawing this
// program cannot make) stays as it is. What loaded whole saves, loads again
// as many drawings of the same kinds, and saves to the same bytes.
//
// Input: the file.
#include <filesystem>
#include <string>
#include <vector>

#include "chart/drawing/DrawingTools.h"
#include "chart/figures/UserDrawing.h"
#include "chart/figures/VqMinuteFigure.h"
#include "fuzz/FuzzTarget.h"

namespace {

std::vector<int> Kinds(const CVqMinuteFigure& figure) {
    std::vector<int> kinds;
    for (const CUserDrawing* drawing : figure.m_drawings) kinds.push_back(drawing->GetTypeCode());
    return kinds;
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        InstallDrawingTools();
        return fuzz::ScratchFolder();
    }();
    const std::string in = folder + "in.dawline", out = folder + "out.dawline", again = folder + "again.dawline";
    std::filesystem::remove(in + ".bad");
    const std::string_view file = fuzz::Text(data, size);
    fuzz::WriteFile(in, file);

    CVqMinuteFigure figure;
    const int loaded = figure.ArchiveDrawings(in.c_str(), TRUE);
    if (!loaded) {
        const bool aside = std::filesystem::exists(in + ".bad");
        // Damaged: moved aside whole; else held for a later save, untouched.
        FUZZ_CHECK(aside ? fuzz::ReadFile(in + ".bad") == file && !std::filesystem::exists(in)
                         : fuzz::ReadFile(in) == file);
        return 0;
    }
    // 16 bytes of head and 4 of count at least; 4 bytes of code per entry.
    FUZZ_CHECK(size >= 20 && figure.m_drawings.size() <= (size - 20) / 4);
    FUZZ_CHECK(figure.ArchiveDrawings(out.c_str(), FALSE) == 1);
    const std::string saved = fuzz::ReadFile(out);

    CVqMinuteFigure second;
    FUZZ_CHECK(second.ArchiveDrawings(out.c_str(), TRUE) == 1);
    FUZZ_CHECK(Kinds(second) == Kinds(figure));
    FUZZ_CHECK(second.ArchiveDrawings(again.c_str(), FALSE) == 1);
    FUZZ_CHECK(fuzz::ReadFile(again) == saved);
    return 0;
}
