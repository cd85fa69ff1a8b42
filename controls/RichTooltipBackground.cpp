/*
 * Fills the tooltip with a flat colour, a banded gradient or a noisy 8-bit texture, chosen by an
 * effect number. Gradients and flat fills go straight to the DC when DrawBackground runs. Textures
 * take two steps: BuildTexture sets a palette and one palette index per pixel in m_texture, and
 * for effects 7 to 15 DrawBackground just draws that image, so BuildTexture must have run before
 * with the same effect, size and colours. Index 0 lies at the end colour, 128 near the middle one
 * and 255 at the back colour, so a texture effect is a formula for an index.
 */
#include <algorithm>

#include "controls/RichTooltip.h"
#include "platform/Random.h"

namespace {

// One noise value: a fresh random number scaled by the granularity.
int Noise(int g) { return NextRandom() / (32767 / std::max(2 * g, 1)); }

// Keeps the scale of t but flattens the centre: t = 127 gives 125, while t = 25 gives 0.
int Cube(int t) { return (t * t * t / 128) / 128; }

// A divisor that is never 0 (sizes above 32767 would give one).
int Per(int n) { return std::max(32767 / std::max(n, 1), 1); }

}  // namespace

// Splits the rectangle into 64 bands along one axis. Neighbouring bands share an edge, so rounding
// leaves no gap. The last band mixes 1/64 of from with 63/64 of to, so the pure end colour is not
// quite reached.
void CRichTooltip::DrawGradient(CDC* pDC, const CRect& rect, COLORREF from, COLORREF to, bool horizontal) {
    const int64_t start = horizontal ? rect.left : rect.top;
    const int64_t length = horizontal ? rect.Width() : rect.Height();
    for (int i = 0; i < 64; ++i) {
        const int64_t a = start + length * i / 64, b = start + length * (i + 1) / 64;
        // Below 64 pixels some bands are empty: with length 10, i = 0 to 5 give nothing and i = 6
        // paints the first pixel.
        if (a == b) continue;
        const auto mix = [i](int f, int t) { return static_cast<BYTE>((f * (64 - i) + t * i) / 64); };
        const COLORREF c = RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                               mix(GetBValue(from), GetBValue(to)));
        CRect band = rect;
        if (horizontal) band.left = static_cast<int>(a), band.right = static_cast<int>(b);
        else band.top = static_cast<int>(a), band.bottom = static_cast<int>(b);
        pDC->FillSolidRect(&band, c);
    }
}

void CRichTooltip::BuildTexture(const CRect& rect, int effect, int granularity, int blendPercent, COLORREF back,
                                COLORREF middle, COLORREF end) {
    const int W = rect.Width(), H = rect.Height(), g = granularity;
    if (!m_texture.Create(W, H, 8)) return;
    const auto mix = [](COLORREF a, COLORREF b, int i) {
        return RGB(((128 - i) * GetRValue(a) + i * GetRValue(b)) / 128, ((128 - i) * GetGValue(a) + i * GetGValue(b)) / 128,
                   ((128 - i) * GetBValue(a) + i * GetBValue(b)) / 128);
    };
    for (int i = 0; i <= 128; ++i) {
        const COLORREF c = mix(end, middle, i);
        m_texture.SetPaletteIndex(static_cast<BYTE>(i), GetRValue(c), GetGValue(c), GetBValue(c));
    }
    // Starts again at entry 128, replacing the pure middle colour there with one step towards
    // back; entry 255 (i = 128) gets back itself.
    for (int i = 1; i <= 128; ++i) {
        const COLORREF c = mix(middle, back, i);
        m_texture.SetPaletteIndex(static_cast<BYTE>(127 + i), GetRValue(c), GetGValue(c), GetBValue(c));
    }
    m_texture.BlendPalette(back, blendPercent);

    uint8_t* bits = m_texture.GetBits();
    const int stride = m_texture.GetLineWidth();
    const auto at = [&](int x, int y) -> uint8_t& { return bits[static_cast<size_t>(y) * stride + x]; };
    const auto each = [&](auto value) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) at(x, y) = static_cast<uint8_t>(value(x, y));
    };
    // The first row maps to -127 before cubing, the last to at most 127. tX runs the other way,
    // highest at x = 0.
    const auto tY = [&](int y) { return Cube(y * 255 / H - 127); };
    const auto tX = [&](int x) { return Cube((W - x) * 255 / W - 127); };
    switch (effect) {
        case 7: each([&](int, int) { return Noise(g) + 128 - g; }); break;
        case 8: {
            // The two ramps share what the noise leaves: g = 10 gives m = 117, and 117 + 117 + 20
            // = 254 still fits a byte.
            const int m = (255 - 2 * g) / 2;
            each([&](int x, int y) { return g + m * y / H + m * (W - x) / W + Noise(g) - g; });
            break;
        }
        case 9: each([&](int, int y) { return g + (255 - 2 * g) * y / H + Noise(g) - g; }); break;
        case 10: each([&](int x, int) { return g + (W - x) * (255 - 2 * g) / W + Noise(g) - g; }); break;
        case 11: each([&](int, int y) { return (128 - g) * tY(y) / 128 + 128 + Noise(g) - g; }); break;
        case 12: each([&](int x, int) { return (128 - g) * tX(x) / 128 + 128 + Noise(g) - g; }); break;
        case 13:
            each([&](int x, int y) {
                // Two cubes can add up to twice the range, so the sum is cut to leave g on either
                // side for the noise. The inner max keeps the bounds in order when g exceeds 127,
                // as std::clamp requires.
                const int v = std::clamp((128 - g) * (tY(y) + tX(x)) / 128 + 128, g, std::max(g, 255 - g));
                return v + Noise(g) - g;
            });
            break;
        case 14: {
            // The body gets noise here and again in the last pass, so the curve is scaled by 128 -
            // 2 * g to leave room for both.
            each([&](int, int y) { return (128 - 2 * g) * tY(y) / 128 + 128 + Noise(g) - g; });
            const int w6 = std::min(W / 6, 16), q = H * H / 4;
            // Narrower than 6 pixels (or under 2 high) the rounded ends are left out.
            if (w6 > 0 && q > 0) {
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        // u is where the end cap begins, measured from the centre: W / 2 - w6 in
                        // the middle row, growing to about W / 2 at the top. With W = 120 and H =
                        // 40, w6 is 16 and the right cap of the middle row starts at x = 105.
                        const int dy = y - H / 2, dx = x - W / 2, u = W / 2 - w6 + dy * dy * w6 / q;
                        if (dx > u) at(x, y) = static_cast<uint8_t>(g + static_cast<uint8_t>((W - x) * 128 / w6));
                        else if (dx + u < 0)
                            at(x, y) = static_cast<uint8_t>((255 - g) - static_cast<uint8_t>(x * 128 / w6));
                    }
            }
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) at(x, y) = static_cast<uint8_t>(at(x, y) + Noise(g) - g);
            break;
        }
        case 15: {
            m_texture.FillBits(0);
            for (int s = 0; s < 200; ++s) {
                const int cx = NextRandom() / Per(W), cy = NextRandom() / Per(H);
                const int L = NextRandom() / Per(std::min(W, H)) / 2;
                const BYTE k = static_cast<BYTE>(NextRandom() / (32767 / 40));
                for (int j = 0; j < L; ++j) {
                    if (cx - j > 0 && cy + j < H) m_texture.SetPixelIndex(cx - j, cy + j, k);
                    if (cx + j < W && cy - j > 0) m_texture.SetPixelIndex(W - cx + j, cy - j, k);
                }
            }
            // The strokes already hold up to 40, so the ramps get less: g = 10 gives m = 97, and
            // 40 + 97 + 97 + 20 = 254.
            const int m = (255 - 2 * g - 40) / 2;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    at(x, y) = static_cast<uint8_t>(at(x, y) + m * y / H + m * (W - x) / W + Noise(g));
            break;
        }
        default: break;
    }
}

void CRichTooltip::DrawBackground(CDC* pDC, const CRect& rect) {
    DrawBackground(pDC, rect, m_nEffect, m_colors[kDefaultBack], m_colors[19], m_colors[20]);
}

void CRichTooltip::DrawBackground(CDC* pDC, const CRect& rect, int effect, COLORREF B, COLORREF M, COLORREF E) {
    // With an odd size the right or lower half gets the extra pixel.
    const int midX = rect.left + rect.Width() / 2, midY = rect.top + rect.Height() / 2;
    const CRect left(rect.left, rect.top, midX, rect.bottom), right(midX, rect.top, rect.right, rect.bottom);
    const CRect top(rect.left, rect.top, rect.right, midY), bottom(rect.left, midY, rect.right, rect.bottom);
    switch (effect) {
        case 1: DrawGradient(pDC, rect, B, E, true); break;
        case 2: DrawGradient(pDC, rect, B, E, false); break;
        case 3: DrawGradient(pDC, left, B, E, true), DrawGradient(pDC, right, E, B, true); break;
        case 4: DrawGradient(pDC, top, B, E, false), DrawGradient(pDC, bottom, E, B, false); break;
        case 5: DrawGradient(pDC, left, B, M, true), DrawGradient(pDC, right, M, E, true); break;
        case 6: DrawGradient(pDC, top, B, M, false), DrawGradient(pDC, bottom, M, E, false); break;
        case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
            m_texture.Draw(pDC, rect.left, rect.top);
            break;
        default: pDC->FillSolidRect(&rect, B); break;
    }
}
