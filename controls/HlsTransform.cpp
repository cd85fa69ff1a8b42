/*
 * Splits a colour into hue, luminance and saturation, shifts the last two by percentages and
 * builds the colour again from the unchanged hue.
 */
#include "controls/HlsTransform.h"

#include <algorithm>
#include <cmath>

namespace {

struct Hls {
    double h = 0, l = 0, s = 0;  // h 0-360, l and s 0-1
};

Hls ToHls(COLORREF c) {
    const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    Hls out;
    out.l = (high + low) / 2;
    // Greys keep h and s at 0, and leaving here avoids dividing by a zero d.
    if (high == low) return out;
    const double d = high - low;
    out.s = out.l <= 0.5 ? d / (high + low) : d / (2 - high - low);
    if (high == r) out.h = (g - b) / d;
    else if (high == g) out.h = 2 + (b - r) / d;
    else out.h = 4 + (r - g) / d;
    out.h *= 60;
    // Negative when red is highest and blue exceeds green: -30 becomes 330.
    if (out.h < 0) out.h += 360;
    return out;
}

double Channel(double m1, double m2, double h) {
    if (h < 0) h += 360;
    if (h >= 360) h -= 360;
    if (h < 60) return m1 + (m2 - m1) * h / 60;
    if (h < 180) return m2;
    if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

BYTE Byte(double v) { return static_cast<BYTE>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

COLORREF FromHls(const Hls& c) {
    if (c.s == 0) return RGB(Byte(c.l), Byte(c.l), Byte(c.l));
    const double m2 = c.l <= 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    const double m1 = 2 * c.l - m2;
    // Red and blue read the same curve as green, 120 degrees to either side.
    return RGB(Byte(Channel(m1, m2, c.h + 120)), Byte(Channel(m1, m2, c.h)), Byte(Channel(m1, m2, c.h - 120)));
}

// Stays within 0 to 1 for percentages from -100 to 100: 0.4 becomes 0.7 at 50 and 0.2 at -50.
double Shift(double value, int percent) {
    if (percent > 0) return value + (1 - value) * percent / 100.0;
    return value + value * percent / 100.0;
}

}  // namespace

COLORREF HLSTransform(COLORREF colour, int luminancePercent, int saturationPercent) {
    Hls c = ToHls(colour);
    c.l = Shift(c.l, luminancePercent);
    c.s = Shift(c.s, saturationPercent);
    return FromHls(c);
}
