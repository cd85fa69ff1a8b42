// Driving the right-hand strip beside a chart page through the real window:
// its button, its rectangle and its tabs, as the state probe reports them.
#pragma once

#include <cstdio>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace e2e {

// Clicks the centre of a probe rectangle; false when there is none.
inline bool ClickRect(Session& session, const std::string& rect) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!Session::ParseRect(rect, left, top, right, bottom)) return false;
    session.Click((left + right) / 2, (top + bottom) / 2);
    return true;
}

// The strip's view rectangle from the probe ("code,l,t,r,b"); false while
// the strip is hidden.
inline bool StripRect(Session& session, int& left, int& top, int& right, int& bottom) {
    const std::string strip = session.ProbeField("right.strip");
    const size_t comma = strip.find(',');
    return comma != std::string::npos && Session::ParseRect(strip.substr(comma + 1), left, top, right, bottom);
}

// Clicks the chart's strip button until the strip shows (a first click may
// only bring the pointer there); whether it shows.
inline bool ShowStrip(Session& session) {
    int left = 0, top = 0, right = 0, bottom = 0;
    auto shown = [&] { return StripRect(session, left, top, right, bottom); };
    session.WaitUntil([&] { return !session.ProbeField("right.button").empty(); });
    for (int tries = 0; tries < 3 && !shown(); ++tries) {
        if (!ClickRect(session, session.ProbeField("right.button"))) return false;
        session.WaitUntil(shown, milliseconds(5000));
    }
    return shown();
}

// The centre of a tab of the strip from the probe ("caption@x,y|..."); false
// without that tab.
inline bool TabCentre(Session& session, const std::string& caption, int& x, int& y) {
    const std::string tabs = "|" + session.ProbeField("right.tabs");
    const size_t at = tabs.find("|" + caption + "@");
    if (at == std::string::npos) return false;
    return std::sscanf(tabs.c_str() + at + caption.size() + 2, "%d,%d", &x, &y) == 2;
}

// Clicks the tab until the strip shows its panel (a first click may only
// bring the pointer there).
inline bool ChooseTab(Session& session, const std::string& caption, const std::string& panel) {
    auto chosen = [&] { return session.ProbeField("right.panel") == panel; };
    for (int tries = 0; tries < 3 && !chosen(); ++tries) {
        int x = 0, y = 0;
        if (!TabCentre(session, caption, x, y)) return false;
        session.Click(x, y);
        session.WaitUntil(chosen, milliseconds(4000));
    }
    return chosen();
}

}  // namespace e2e
