/*
 * Keeps one process-wide table of colours, matching brushes, metrics, fonts and display depth, and
 * answers the Win32-style queries from it. The table is built with its defaults on first use, and
 * setters then overwrite single entries. Every public function takes g_mutex before it touches the
 * table, and no helper locks it, because the mutex is not recursive. The font hooks are read under
 * the lock but called after it is released.
 */
#include "platform/SysColors.h"

#include <array>
#include <cstdlib>
#include <mutex>

#include "platform/GbkText.h"

namespace {

// The classic Windows scheme.
constexpr std::array<COLORREF, SYS_COLOR_COUNT> kDefaultColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3-D dark shadow
    RGB(212, 208, 200),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(0, 0, 0),        // (unused)
    RGB(0, 0, 128),      // hot light
    RGB(166, 202, 240),  // gradient active caption
    RGB(192, 192, 192),  // gradient inactive caption
    RGB(49, 106, 197),   // menu highlight
    RGB(236, 233, 216),  // menu bar
};

struct MetricDefault {
    int index;
    int value;
};

// Listed by index rather than by position, since the index range has gaps. An index absent here,
// such as SM_SWAPBUTTON (23), reads as 0. Each index must stay below SYS_METRIC_COUNT, because
// Reset writes without a range check.
constexpr MetricDefault kDefaultMetrics[] = {
    {SM_CXSCREEN, 1280},      {SM_CYSCREEN, 1024},     {SM_CXVSCROLL, 16},       {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 19},       {SM_CXBORDER, 1},        {SM_CYBORDER, 1},         {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},       {SM_CYVTHUMB, 16},       {SM_CXHTHUMB, 16},        {SM_CXICON, 32},
    {SM_CYICON, 32},          {SM_CXCURSOR, 32},       {SM_CYCURSOR, 32},        {SM_CYMENU, 19},
    {SM_CXFULLSCREEN, 1280},  {SM_CYFULLSCREEN, 975},  {SM_MOUSEPRESENT, 1},     {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},       {SM_CXMIN, 112},         {SM_CYMIN, 27},           {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},          {SM_CXFRAME, 4},         {SM_CYFRAME, 4},          {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},      {SM_CXDOUBLECLK, 4},     {SM_CYDOUBLECLK, 4},      {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75},   {SM_DBCSENABLED, 1},     {SM_CMOUSEBUTTONS, 3},    {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},           {SM_CXSMICON, 16},       {SM_CYSMICON, 16},        {SM_CYSMCAPTION, 16},
    {SM_CXSMSIZE, 15},        {SM_CYSMSIZE, 15},       {SM_CXMENUSIZE, 18},      {SM_CYMENUSIZE, 18},
    {SM_CXMAXIMIZED, 1288},   {SM_CYMAXIMIZED, 1002},  {SM_CXMENUCHECK, 13},     {SM_CYMENUCHECK, 13},
    {SM_CXVIRTUALSCREEN, 1280}, {SM_CYVIRTUALSCREEN, 1024}, {SM_CMONITORS, 1},
};

// The structure starts zeroed, so fields not set here, such as italic and underline, stay off. A
// negative height asks for a character height: -12 means 12 pixels without the cell's internal
// leading.
LOGFONT MakeLogFont(LONG height, LONG weight, BYTE charSet, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = charSet;
    gbk::CopyToField(lf.lfFaceName, LF_FACESIZE, face);
    return lf;
}

// Element i of brushes carries the colour in element i of colors, so code that changes one must
// recreate the other.
struct SystemTable {
    std::array<COLORREF, SYS_COLOR_COUNT> colors{};
    std::array<CBrush, SYS_COLOR_COUNT> brushes{};
    std::array<int, SYS_METRIC_COUNT> metrics{};
    LOGFONT menuFont{};
    LOGFONT guiFont{};
    int bitsPerPixel = 32;
    FontFamilyTest familyTest = nullptr;
    FontHeightMeasure heightMeasure = nullptr;

    SystemTable() { Reset(); }

    void Reset() {
        colors = kDefaultColors;
        // The brush objects are refilled in place, not replaced, so pointers handed out by
        // GetSysColorBrush keep pointing at the same entries.
        for (size_t i = 0; i < colors.size(); ++i) brushes[i].CreateSolidBrush(colors[i]);
        // Clears metrics that were seeded earlier but have no default, which the loop below would
        // otherwise leave standing.
        metrics.fill(0);
        for (const MetricDefault& m : kDefaultMetrics) metrics[static_cast<size_t>(m.index)] = m.value;
        menuFont = MakeLogFont(-12, FW_NORMAL, GB2312_CHARSET, "宋体");
        guiFont = MakeLogFont(-12, FW_NORMAL, GB2312_CHARSET, "宋体");
        // The two font hooks are not touched here, so a reset keeps whatever hooks are installed.
        bitsPerPixel = 32;
    }
};

std::mutex g_mutex;

// Building the table inside the function delays the brush creation until the first query, so it
// does not depend on the order in which global objects are initialised. Call it with g_mutex held;
// the returned reference is not protected after the lock ends.
SystemTable& Table() {
    static SystemTable table;
    return table;
}

// Accepts 0 to 30. Index 25 has no COLOR_ name but does have an entry, so it counts as valid.
bool ColorIndexValid(int index) { return index >= 0 && index < SYS_COLOR_COUNT; }

}  // namespace

COLORREF GetSysColor(int index) {
    std::lock_guard lock(g_mutex);
    return ColorIndexValid(index) ? Table().colors[static_cast<size_t>(index)] : 0;
}

// The lock covers finding the entry, not later use of the brush by the caller.
CBrush* GetSysColorBrush(int index) {
    std::lock_guard lock(g_mutex);
    return ColorIndexValid(index) ? &Table().brushes[static_cast<size_t>(index)] : nullptr;
}

BOOL SetSysColors(int count, const int* indices, const COLORREF* colors) {
    // A count of 0 succeeds even with null arrays, as nothing is read from them.
    if (count < 0 || (count > 0 && (!indices || !colors))) return FALSE;
    std::lock_guard lock(g_mutex);
    // All indices are checked before the first write, so a call with one bad index changes
    // nothing. With indices {5, 99}, entry 5 keeps its colour and the result is FALSE.
    for (int i = 0; i < count; ++i)
        if (!ColorIndexValid(indices[i])) return FALSE;
    SystemTable& t = Table();
    // If an index occurs twice, the later colour wins.
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(indices[i]);
        t.colors[at] = colors[i];
        t.brushes[at].CreateSolidBrush(colors[i]);
    }
    return TRUE;
}

int GetSystemMetrics(int index) {
    std::lock_guard lock(g_mutex);
    return (index >= 0 && index < SYS_METRIC_COUNT) ? Table().metrics[static_cast<size_t>(index)] : 0;
}

void SetSystemMetric(int index, int value) {
    std::lock_guard lock(g_mutex);
    // An index outside the table is dropped silently; the caller gets no sign of it.
    if (index >= 0 && index < SYS_METRIC_COUNT) Table().metrics[static_cast<size_t>(index)] = value;
}

void GetNonClientMenuFont(LOGFONT* lf) {
    std::lock_guard lock(g_mutex);
    if (lf) *lf = Table().menuFont;
}

void SetNonClientMenuFont(const LOGFONT& lf) {
    std::lock_guard lock(g_mutex);
    Table().menuFont = lf;
    // Ends the stored name even if the caller filled the whole field, so readers can treat it as a
    // C string. A name that long loses its last character.
    Table().menuFont.lfFaceName[LF_FACESIZE - 1] = '\0';
}

void GetDefaultGuiFont(LOGFONT* lf) {
    std::lock_guard lock(g_mutex);
    if (lf) *lf = Table().guiFont;
}

int GetDisplayBitsPerPixel() {
    std::lock_guard lock(g_mutex);
    return Table().bitsPerPixel;
}

void SetDisplayBitsPerPixel(int bits) {
    std::lock_guard lock(g_mutex);
    Table().bitsPerPixel = bits;
}

void SetFontQueryHooks(FontFamilyTest familyTest, FontHeightMeasure heightMeasure) {
    std::lock_guard lock(g_mutex);
    Table().familyTest = familyTest;
    Table().heightMeasure = heightMeasure;
}

bool FontFamilyExists(const char* face) {
    // The hook is copied out and called without the lock, so it may itself query colours or
    // metrics; under the lock that would deadlock.
    FontFamilyTest test;
    {
        std::lock_guard lock(g_mutex);
        test = Table().familyTest;
    }
    // A null or empty face is answered with false before the hook is called, so hooks need not
    // handle either.
    return test && face && *face && test(face);
}

int MeasureFontTextHeight(const LOGFONT& lf) {
    FontHeightMeasure measure;
    {
        std::lock_guard lock(g_mutex);
        measure = Table().heightMeasure;
    }
    if (measure) return measure(lf);
    // The sign only tells character height from cell height, so the estimate drops it: -12 and 12
    // both give 12.
    return lf.lfHeight == 0 ? 16 : std::abs(lf.lfHeight);
}

void ResetSysColorsForTesting() {
    std::lock_guard lock(g_mutex);
    Table().Reset();
}
