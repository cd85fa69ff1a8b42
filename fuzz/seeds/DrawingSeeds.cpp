// Writes the seeds of the drawing-file corpus with the chart's own writer:
// fuzz_make_drawing_seeds CORPUS_FOLDER. Run by hand when a drawing's
// fields change; the files it writes are committed.
#include <cstdio>
#include <filesystem>
#include <string>

#include "chart/drawing/DrawingTools.h"
#include "chart/figures/DrawToolFactory.h"
#include "chart/figures/UserDrawing.h"
#include "chart/figures/VqMinuteFigure.h"

namespace {

constexpr int kFirstTool = 30082;
constexpr int kLastStoredTool = 30101;

bool Save(const std::string& folder, const char* name, int first, int last) {
    CVqMinuteFigure figure;
    for (int code = first; code <= last; ++code) {
        CUserDrawing* drawing = CreateDrawTool(code, CRect(10 + code % 7, 20, 110, 80 + code % 5), &figure);
        if (!drawing) continue;
        drawing->SetTypeCode(code);
        figure.m_drawings.push_back(drawing);
    }
    return figure.ArchiveDrawings((folder + "/" + name).c_str(), FALSE) == 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_drawing_seeds CORPUS_FOLDER\n");
        return 2;
    }
    InstallDrawingTools();
    const std::string folder = std::string(argv[1]) + "/drawing_file";
    std::filesystem::create_directories(folder);
    bool ok = Save(folder, "none", 1, 0);
    ok = Save(folder, "trend_line", 30084, 30084) && ok;
    ok = Save(folder, "text", 30098, 30098) && ok;
    ok = Save(folder, "every_tool", kFirstTool, kLastStoredTool) && ok;
    return ok ? 0 : 1;
}
