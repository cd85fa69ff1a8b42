// Stand-in for the drawing-line object of the drawing tools: what the
// drawing-properties sheet asks of it after OK, saving its defaults under
// the tool's style section. The drawing tools bring the real object.
#pragma once

class CDrawLineBase {
public:
    virtual ~CDrawLineBase() = default;
    // "FontName", "FontSize", "FontType".
    virtual void SaveFont(const char* section) { (void)section; }
    // "PenStyle", "PenWidth", "PenColor", "LeftOpen", "RightOpen".
    virtual void SaveDefaultPen(const char* section) { (void)section; }
    // "Percent": "%lf;" per value.
    virtual void SaveRatios(const char* section, const double* ratios, int count) {
        (void)section, (void)ratios, (void)count;
    }
};
