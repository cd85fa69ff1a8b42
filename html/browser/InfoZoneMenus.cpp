/*
 * Builds popup menus from the keys and values of one section of the filter menu file and acts on
 * the entry picked. Each menu function reads its section first and returns 1 at once when nothing
 * usable is in it, so no empty menu appears. The menu is then tracked by the zone object when
 * there is one, else by the main frame, and 0 from tracking counts as no choice. The two functions
 * that need the active page frame look it up only after a choice.
 */
#include "html/browser/InfoZoneMenus.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/MainFrameAccess.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameLookup.h"
#include "html/browser/InfoLinkCommands.h"
#include "html/views/HotZoneMenu.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"

namespace {

constexpr UINT kMenuFlags = 3718;
constexpr UINT kSaveLayout = 40504;
constexpr UINT kSaveLayoutAs = 40505;

// A null section gives an empty list, which the callers treat as nothing to show.
std::vector<std::pair<CString, CString>> SectionValues(const char* section) {
    std::vector<std::pair<CString, CString>> values;
    if (!section) return values;
    const CString file = GetFilterMenuFilePath();
    for (const CString& key : GetProfileKeyNames(section, file.GetString())) {
        const CString value = GetPrivateProfileCString(section, key.GetString(), "", file.GetString());
        if (!value.IsEmpty()) values.emplace_back(key, value);
    }
    return values;
}

// An empty part between commas is kept, but one after the last comma is dropped: "a,,b" gives
// three parts and "a,b," gives two, so the latter fails the three-part test in ShowPeriodMenu.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(',', start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    if (start < text.size()) parts.push_back(text.substr(start));
    return parts;
}

UINT Track(CHotZoneMenu* zones, CMenu& menu, int x, int y, const char* section) {
    if (zones) return zones->ShowZoneMenu(section, &menu, x, y, kMenuFlags);
    return TrackFramePopupMenu(GetMainFrameWnd(), &menu, x, y, kMenuFlags, nullptr);
}

}  // namespace

int ShowPageNameMenu(CHotZoneMenu* zones, int x, int y, const char* section) {
    const auto values = SectionValues(section);
    if (values.empty()) return 1;
    CMenu menu;
    menu.CreatePopupMenu();
    // Ids start at 1 because a result of 0 means that nothing was chosen.
    for (size_t i = 0; i < values.size(); ++i)
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1), values[i].second.GetString());
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, kSaveLayout, "保存");
    const UINT chosen = Track(zones, menu, x, y, section);
    if (chosen == 0) return 1;
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return 0;
    // The command ids are tested before the choice is taken as a position; after that id 3 stands
    // for values[2].
    if (chosen == kSaveLayout || chosen == kSaveLayoutAs) frame->SendMessage(WM_COMMAND, chosen, 0);
    else if (chosen <= values.size()) frame->OpenLayoutByName(values[chosen - 1].second, TRUE);
    return 1;
}

int ShowDrawingToolMenu(CHotZoneMenu* zones, int x, int y, const char* section) {
    const auto values = SectionValues(section);
    if (values.empty()) return 1;
    CMenu menu;
    menu.CreatePopupMenu();
    // The id is the command itself, so the choice is sent on without a way back to its entry. A
    // key that does not begin with a number becomes 0, and picking that entry ends like a cancel.
    for (const auto& [key, value] : values)
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(std::atoi(key.GetString())), value.GetString());
    const UINT chosen = Track(zones, menu, x, y, section);
    if (chosen == 0) return 1;
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return 0;
    frame->SendMessage(WM_COMMAND, chosen, 0);
    return 1;
}

int ShowPeriodMenu(CHotZoneMenu* zones, int x, int y, const char* section) {
    std::vector<std::vector<std::string>> entries;
    for (const auto& [key, value] : SectionValues(section)) {
        std::vector<std::string> parts = SplitAtCommas(value.GetString());
        if (parts.size() >= 3) entries.push_back(std::move(parts));
    }
    if (entries.empty()) return 1;
    CMenu menu;
    menu.CreatePopupMenu();
    // Ids count the entries kept, not the values of the section: when the second of three values
    // is too short, id 2 is the third value.
    for (size_t i = 0; i < entries.size(); ++i)
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1), entries[i][0].c_str());
    const UINT chosen = Track(zones, menu, x, y, section);
    if (chosen == 0 || chosen > entries.size()) return 1;
    return RunPeriodEntry(entries[chosen - 1][1], entries[chosen - 1][2]) ? 1 : 0;
}
