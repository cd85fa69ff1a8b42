// The title bar's button file (Setting/TopTitleButton.cfg): every group of
// the bar (Left, Middle, Right, Top) loads in the label look with at most
// one button per line of its section, each button drawn lies in the row
// the group was given and a press at its centre finds a button; saving a
// group and loading it again gives the same buttons.
//
// Input: the file.
#include <string>

#include "bars/TopBarButtonGroup.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

size_t LineCount(const std::string& file) {
    size_t lines = 1;
    for (char c : file) lines += c == '\n' || c == '\r';
    return lines;
}

bool SameButtons(const TopBarButtonGroup& a, const TopBarButtonGroup& b) {
    if (a.Buttons().size() != b.Buttons().size()) return false;
    for (size_t i = 0; i < a.Buttons().size(); ++i) {
        const TopBarButton& x = *a.Buttons()[i];
        const TopBarButton& y = *b.Buttons()[i];
        if (x.command != y.command || x.flags != y.flags || x.name != y.name || x.label != y.label) return false;
    }
    return true;
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    if (!fuzz::InstallMarket()) return 0;  // sets the program folder
    static const bool ui = AfxEnsureUiRuntime();
    if (!ui) return 0;
    const std::string file(fuzz::Text(data, size));
    const std::string path = fuzz::ScratchFolder() + "Setting/TopTitleButton.cfg";
    TopBarSettings settings;
    settings.advanced = 1;  // labels: no pictures to load
    settings.height = 24;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return 0;
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, 1600, 40);
    dc.SelectObject(&picture);
    for (const char* section : {"Left", "Middle", "Right", "Top"}) {
        fuzz::WriteFile(path, file);
        TopBarButtonGroup group;
        const int loaded = group.Load(section, "TopTitleButton.cfg", &settings, TopBarButtonGroup::kLeftToRight);
        FUZZ_CHECK(loaded >= 0 && static_cast<size_t>(loaded) <= LineCount(file));
        const CRect row(0, 0, 1600, 30);
        group.SetRect(row, 1);
        group.PaintLeftToRight(&dc, row.left, row.top, row.right, &settings);
        for (const auto& button : group.Buttons()) {
            if (button->rect.IsRectEmpty()) continue;
            FUZZ_CHECK(button->rect.left >= row.left && button->rect.top >= row.top && button->rect.bottom <= row.bottom);
            const CPoint centre = button->rect.CenterPoint();
            if (button->Reacts()) FUZZ_CHECK(group.HitTest(centre.x, centre.y) != nullptr);
        }
        // A group written back reads back the same, as long as no field
        // held the separator the lines are written with.
        bool plain = true;
        for (const auto& button : group.Buttons())
            for (const CString* text : {&button->image, &button->name, &button->parameter, &button->tip, &button->label})
                plain = plain && text->Find(',') < 0 && text->Find('\n') < 0 && text->Find('\r') < 0;
        if (!plain || group.Buttons().empty()) continue;
        group.Save();
        TopBarButtonGroup again;
        again.Load(section, "TopTitleButton.cfg", &settings, TopBarButtonGroup::kLeftToRight);
        FUZZ_CHECK(SameButtons(group, again));
    }
    return 0;
}
