/*
 * Keeps a map from type code to creator function and, apart from it, a fixed table of start values
 * per code. A creator must be registered before CreateDrawTool can make that tool; the table
 * answers for its codes whether or not one is.
 */
#include "chart/figures/DrawToolFactory.h"

#include <map>

namespace {

// Built on first use, so registrations made while other files' static objects are constructed find
// a ready map.
std::map<int, DrawToolCreator>& Creators() {
    static std::map<int, DrawToolCreator> creators;
    return creators;
}

// The half arc is named as the arc; the arrows and the level line start
// small, the text one line high.
constexpr DrawToolInfo kTools[] = {
    {30082, "阻速线", 2, 100, 100},     {30083, "上下甘线", 2, 100, 100}, {30084, "线段", 2, 100, 100},
    {30085, "直线", 2, 100, 100},       {30086, "平行线", 2, 100, 100},   {30087, "黄金分割线", 2, 100, 100},
    {30088, "波段线", 2, 100, 100},     {30089, "百分比线", 2, 100, 100}, {30090, "线性回归", 2, 100, 100},
    {30091, "线性回归带", 2, 100, 100}, {30092, "回归通道", 2, 100, 100}, {30093, "周期线", 2, 100, 100},
    {30094, "费波拉契线", 2, 100, 100}, {30095, "矩形", 5, 100, 100},     {30096, "圆弧", 2, 100, 100},
    {30097, "圆弧", 2, 100, 100},       {30098, "文本", 5, 100, 20},      {30099, "向上箭头", 5, 12, 18},
    {30100, "向下箭头", 5, 12, 18},     {30101, "水平线", 1, 100, 0},     {30102, "画线交易", 1, 100, 0},
};

}  // namespace

// A second registration for the same code replaces the first.
void RegisterDrawTool(int code, DrawToolCreator creator) {
    if (creator) Creators()[code] = std::move(creator);
    else Creators().erase(code);
}

CUserDrawing* CreateDrawTool(int code, const CRect& rect, CVqMinuteFigure* figure) {
    auto it = Creators().find(code);
    return it == Creators().end() ? nullptr : it->second(code, rect, figure);
}

const DrawToolInfo* FindDrawToolInfo(int code) {
    for (const DrawToolInfo& info : kTools)
        if (info.code == code) return &info;
    return nullptr;
}

ScopedDrawTool::ScopedDrawTool(int code, DrawToolCreator creator) : m_nCode(code) {
    auto it = Creators().find(code);
    if (it != Creators().end()) m_previous = it->second;
    RegisterDrawTool(code, std::move(creator));
}

// Puts back the creator found at construction; if there was none, the empty function erases the
// code. Nested guards for one code must therefore end in reverse order.
ScopedDrawTool::~ScopedDrawTool() { RegisterDrawTool(m_nCode, std::move(m_previous)); }
