// The resource table: string tables, menus, accelerators, icons and bitmaps
// defined in code beside the class that owns them and found by the numeric
// ids the system uses. Registration is usually done by a static registrar
// object in the owner's .cpp:
//
//   static ResourceRegistrar s_res([] {
//       RegisterStringResource(61700, "建立空文档失败。");
//   });
//
// Later registrations of the same id replace earlier ones. Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/ui/Messages.h"

// --- strings ---
void RegisterStringResource(UINT id, LPCTSTR text);
// TRUE and the text when the id is registered; FALSE and an empty text else.
BOOL AfxLoadString(UINT id, CString& text);
CString LoadStringResource(UINT id);
// The system's buffer form: copies at most maxCount-1 bytes (whole GBK
// characters) and returns the copied length; 0 when the id is unknown.
int LoadString(HINSTANCE hInstance, UINT id, LPSTR buffer, int maxCount);

// --- menus ---
// Menu item flags (the values of the system's menu calls).
#define MF_STRING 0x00000000
#define MF_GRAYED 0x00000001
#define MF_DISABLED 0x00000002
#define MF_CHECKED 0x00000008
#define MF_POPUP 0x00000010
#define MF_MENUBARBREAK 0x00000020
#define MF_MENUBREAK 0x00000040
#define MF_OWNERDRAW 0x00000100
#define MF_SEPARATOR 0x00000800
#define MF_BYCOMMAND 0x00000000
#define MF_BYPOSITION 0x00000400
#define MF_ENABLED 0x00000000
#define MF_UNCHECKED 0x00000000

struct MenuResourceItem {
    CString text;   // GBK, "&" marks the mnemonic, "\t" separates the accelerator text
    UINT id = 0;    // command id; 0 for popups and separators
    UINT flags = MF_STRING;
    std::vector<MenuResourceItem> children;  // items of a popup (MF_POPUP)
};
void RegisterMenuResource(UINT id, std::vector<MenuResourceItem> items);
// Null when the id is unknown. The pointer stays valid until the id is
// registered again.
const std::vector<MenuResourceItem>* FindMenuResource(UINT id);

// --- accelerators ---
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
void RegisterAcceleratorResource(UINT id, std::vector<ACCEL> table);
HACCEL LoadAccelerators(HINSTANCE hInstance, UINT id);
// Turns a key message matching a table entry into WM_COMMAND (high word 1)
// sent to hWnd; TRUE when it did.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, const MSG* lpMsg);

// --- pictures ---
// An encoded picture (BMP, PNG, ICO, JPEG ...) for LoadBitmap / LoadIcon.
void RegisterBitmapResource(UINT id, std::string encodedBytes);
// A picture drawn in code: width x height ARGB pixels, row-major.
void RegisterBitmapPixels(UINT id, int width, int height, std::vector<uint32_t> argb);
void RegisterIconResource(UINT id, std::string encodedBytes);
BOOL HasBitmapResource(UINT id);
BOOL HasIconResource(UINT id);
HICON LoadIcon(HINSTANCE hInstance, UINT id);
struct ImageData;
// The picture of an icon resource at cx x cy pixels (0: the icon's own
// width or height); FALSE when the id is unknown or does not decode.
BOOL LoadIconPixels(UINT id, int cx, int cy, ImageData& out);
// The picture of a loaded icon at its own size; FALSE for an unknown handle.
BOOL GetIconPixels(HICON icon, ImageData& out);

// Runs fn once at static-initialisation time (registration beside the owner).
struct ResourceRegistrar {
    explicit ResourceRegistrar(const std::function<void()>& fn) { fn(); }
};

// --- dialog units ---
// The dialog base units of a font: average character width of the 52 Latin
// letters and the character height, in pixels.
SIZE GetDialogBaseUnits(const LOGFONT& font);
// Converts a rectangle in dialog units to pixels for a dialog of that font
// (x * baseX / 4, y * baseY / 8, rounded as the system does).
void MapDialogRect(const LOGFONT& font, LPRECT rect);
