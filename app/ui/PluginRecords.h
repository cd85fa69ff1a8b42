// Records and export signatures shared by the program and the plug-in
// libraries it loads by name ("Comp.dll", "Download.dll", "vqjy.dll",
// "ResourceDll.dll"). Records are packed with their fixed sizes; a 32-bit
// slot that would hold an address holds a handle of platform/HandleRegistry
// (texts are handles of CString objects) or zero. Window handles cross the
// boundary as pointer-sized values.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

using PluginWindow = uintptr_t;

#pragma pack(push, 1)
// Handed to NuvOpenExpress inside an ExpressParam.
struct ExpressRequest {
    uint32_t input;      // handle of the operation's input (a text, a stock name ...)
    uint32_t output;     // handle written by the plug-in for look-ups, else 0
    uint32_t operation;  // low 16 bits significant
    uint8_t data[28];    // zero, or operation data written by the caller

    void Clear() { *this = ExpressRequest{}; }
    // All zero, then the command code (16 bits, zero-extended).
    void Init(uint16_t command) {
        Clear();
        operation = command;
    }
    uint16_t TestCommand(uint16_t mask) const { return static_cast<uint16_t>(operation & mask); }
};
static_assert(sizeof(ExpressRequest) == 40);

struct ExpressParam {
    uint32_t size;     // 15
    uint32_t request;  // handle of the caller's ExpressRequest
    uint8_t zero[7];
};
static_assert(sizeof(ExpressParam) == 15);

// A page hot key for the keyboard wizard: NuvOpenExpress gets the handle of
// this record as its value and a request whose input is the handle of the
// 32-bit flag (0 add, 1 remove). Texts are CString handles.
struct PageHotKeyRecord {
    uint32_t hotKey;
    uint32_t name;
};
static_assert(sizeof(PageHotKeyRecord) == 8);

// The keyboard wizard's requests (operation codes of ExpressRequest).
constexpr uint16_t kWizardOpen = 0x600;   // input: text handle; output slot: WizardWindowRecord handle
constexpr uint16_t kWizardEntries = 0x500; // output slot: WizardEntryBlock handle

// Where the wizard opens: the window's screen rectangle with its top set to
// its bottom, the window (handle) whose frame gets the selection, flags
// 0x000C.
struct WizardWindowRecord {
    int32_t left, top, right, bottom;
    uint32_t window;
    uint16_t flags;
    uint8_t zero[21];
};
static_assert(sizeof(WizardWindowRecord) == 43);

// One market kind (or a whole market) the wizard lists: the handle of an
// array of 52-byte stock records and their count, the market type; the
// name is empty (0).
struct WizardEntry {
    uint32_t stocks;
    int32_t stockCount;
    uint32_t marketStocks;
    uint16_t marketType;
    uint32_t name;
};
static_assert(sizeof(WizardEntry) == 18);

// The ordered entry list: the handle of a WizardEntry array at offset 8 and
// its count after it.
struct WizardEntryBlock {
    uint32_t zero[2];
    uint32_t entries;
    int32_t count;
};
static_assert(sizeof(WizardEntryBlock) == 16);

// What the wizard sends with "Compile Drag Data" (4096 a stock or a typed
// number, 4106 a page name): the byte layout of CStockLabel.
struct WizardSelection {
    int32_t id;
    char text[256];
    uint8_t code[8];  // StockCode: 16-bit market type, six code characters
    uint8_t param[72];
};
static_assert(sizeof(WizardSelection) == 340);

// Handed to OperatorA. Texts are CString handles; unset texts are 0.
struct DownloadOperation {
    uint32_t target;          // profile path (initialisation) or address / file to fetch
    uint32_t downloadFolder;  // text
    int32_t fetch;            // 1 for a fetch
    uint32_t notifyWindow;    // handle of the window to notify
    uint32_t nameBlock;       // handle of a DownloadNameBlock (initialisation only)
    int32_t fetchAgain;       // 1 for a fetch
    uint32_t programFolder;   // text
    uint32_t downloadFolder2; // text
    uint32_t operation;       // kDownloadInit, kDownloadCommand30055, 0 for a fetch
};
static_assert(sizeof(DownloadOperation) == 36);

struct DownloadNameBlock {
    char site[128];  // "资讯站点"
    char name[64];   // "资讯"
};
static_assert(sizeof(DownloadNameBlock) == 192);
#pragma pack(pop)

constexpr uint32_t kDownloadInit = 0xA0000;
constexpr uint32_t kDownloadCommand30055 = 0x800000;

// Export signatures, by export name.
extern "C" {
using NuvCloseCompileFn = void (*)(int);
using NuvOpenExpressFn = void* (*)(int, ExpressParam*);
using NuvOpenCompileFn = int (*)(PluginWindow, int, int);
using NuvOnMessageFn = int (*)(intptr_t, int, void*);
using NuvSetControlColorFn = void (*)(int, void*);
using NuvShowExpressionFn = int (*)(void*);
using NuvFindExpressionFn = void* (*)(const void*);

using NuvStartFn = int (*)();
using NuvEndFn = int (*)();
using OperatorAFn = int (*)(DownloadOperation*);
using NuvSetOptionFn = int (*)(int, intptr_t);

// The two-value shape shared by CreateJyWindow, NuvLoad and the archive
// plug-in's entry: (value, value) -> value.
using TwoValueExportFn = intptr_t (*)(intptr_t, intptr_t);
using NuvGetFileFn = int (*)(const char*, char*, int);
}

// What the handle at byte 32 of an express request for the server's formula
// data names: the function the plug-in calls with each result (a value and
// the plug-in's entry).
struct ExpressResultCallback {
    int (*call)(int value, void* entry);
};
