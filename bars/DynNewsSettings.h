// The settings of the scrolling ticker (CDynNewsWnd), one record for the
// whole program, kept in the main profile as the binary value [NuvDynNews]
// "NuvDynNews" (316 bytes; a value of another size is ignored), with the
// state every ticker window shares: the font, the column list and the list
// of ticker windows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

class CFont;
class CDynNewsWnd;

// Display flags.
constexpr WORD kDynNewsMultiLine = 0x0001;
constexpr WORD kDynNewsSingleLine = 0x0002;
constexpr WORD kDynNewsNews = 0x0100;
constexpr WORD kDynNewsBlock = 0x0200;
constexpr WORD kDynNewsAlarms = 0x0400;
constexpr WORD kDynNewsBulletins = 0x0800;
constexpr WORD kDynNewsFloating = 0x4000;

#pragma pack(push, 1)
struct DynNewsSettings {
    COLORREF unusedColour = 0x0000FF00;
    COLORREF windowBack = 0x00DDDDDD;
    COLORREF scrollBack = 0x00000000;
    COLORREF scrollText = 0x00FFFFFF;
    int32_t dragScroll = 1;
    int32_t step = 3;  // pixels; set to 1 whenever a ticker window is made
    int32_t interval = 80;  // milliseconds, 0: no scrolling
    int32_t gap = 5;
    int32_t stored = 10;
    LOGFONT font{};
    int32_t singleClick = 1;  // 0: every second click opens
    uint16_t flags = 0x0902;
    int32_t direction = 2;  // 2 forward, 3 backward
    char blockName[32] = {};
    RECT floating{0, 0, 0, 0};  // screen rectangle of the floating window
    char columns[162] = {};  // "%05u;" per column
};
#pragma pack(pop)
static_assert(sizeof(DynNewsSettings) == 316);

DynNewsSettings& GetDynNewsSettings();
BOOL LoadDynNewsSettings();
// Writes the settings to the profile unless they are as the first ticker
// started with them (KeepDynNewsSettingsAsStarted), so a run that changes
// nothing writes nothing.
BOOL SaveDynNewsSettings();
void KeepDynNewsSettingsAsStarted();
// Back to the defaults (tests).
void ResetDynNewsSettings();

// The column ids in display order, parsed once from the settings' text.
std::vector<UINT>& DynNewsColumns();
// With add: removes a present id or appends a missing one (a 28th column
// does not fit the settings' text and is refused: FALSE); without: whether
// the id is present.
BOOL ToggleDynNewsColumn(UINT id, BOOL add);
// The ticker font (null when it could not be made).
CFont* GetDynNewsFont();
// Makes the shared font, icon list and column list once per process.
void PrepareDynNewsShared();
void ReleaseDynNewsShared();
