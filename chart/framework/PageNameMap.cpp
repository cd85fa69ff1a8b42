/*
 * Keeps one table from page name to window handle and turns the handle back into a frame object at
 * each lookup. Registration, search and listing share the same handle check, so they agree on
 * which frames are live. An entry whose window is gone stays in the table until a registration, a
 * removal or a clear takes it out.
 */
#include "chart/framework/PageNameMap.h"

#include <map>
#include <string>

#include "chart/framework/PageHostFrame.h"

namespace {

struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return CString(a.c_str()).CompareNoCase(b.c_str()) < 0;
    }
};

std::map<std::string, HWND, NoCase>& Names() {
    static std::map<std::string, HWND, NoCase> names;
    return names;
}

// Windows can reuse a handle value for another window, so the cast also yields null when the
// handle now belongs to something other than a page frame.
CPageHostFrame* FrameOf(HWND window) {
    if (!window || !::IsWindow(window)) return nullptr;
    return dynamic_cast<CPageHostFrame*>(CWnd::FromHandlePermanent(window));
}

}  // namespace

CPageHostFrame* RegisterFrameByPageName(const char* name, CPageHostFrame* frame) {
    if (!frame || !name) return nullptr;
    auto& names = Names();
    if (frame->HasPageRecord()) {
        const CString& current = frame->PageRecordRef().m_strName;
        const bool same = current.CompareNoCase(name) == 0;
        if (same) {
            if (auto it = names.find(name); it != names.end()) return FrameOf(it->second);
        } else if (!current.IsEmpty()) {
            // The old name may belong to another frame by now, so its entry goes only while it
            // still holds this frame's handle.
            if (auto it = names.find(current.GetString()); it != names.end() && it->second == frame->GetSafeHwnd())
                names.erase(it);
        }
    }
    if (auto it = names.find(name); it != names.end()) {
        if (CPageHostFrame* registered = FrameOf(it->second)) return registered;
        names.erase(it);  // its frame is gone
    }
    names[name] = frame->GetSafeHwnd();
    return frame;
}

bool UnregisterPageName(const char* name) { return name && Names().erase(name) > 0; }

CPageHostFrame* FindFrameByPageName(const char* name) {
    if (!name || !*name) return nullptr;
    auto it = Names().find(name);
    return it == Names().end() ? nullptr : FrameOf(it->second);
}

// Entries whose window is gone count too, so the number can exceed the length of the list below.
int CountRegisteredPageNames() { return static_cast<int>(Names().size()); }

std::vector<std::pair<CString, CPageHostFrame*>> ListRegisteredPageFrames() {
    std::vector<std::pair<CString, CPageHostFrame*>> frames;
    for (const auto& [name, window] : Names())
        if (CPageHostFrame* frame = FrameOf(window)) frames.emplace_back(CString(name.c_str()), frame);
    return frames;
}

void ClearPageNameMap() { Names().clear(); }
