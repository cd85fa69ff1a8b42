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
// The main window is closing (the program's command record, value 0): the
// plug-in ends every window of its own.
constexpr uint16_t kExpressMainClosing = 2512;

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
    union {
        uint32_t nameBlock;      // handle of a DownloadNameBlock (initialisation only)
        uint32_t notifyMessage;  // a download job: the message its reports come with
    };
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
constexpr uint32_t kDownloadInfoCommand = 0x10000;  // a job of information items

// The program's formula services for the formula plug-in: one table that
// the wrapper hands over right after loading, through the export
// "NuvSetFormulaHost". Library formulas travel as their library values
// (CExpValue, as void*); a scratch formula is a CExpression that the
// program made for the plug-in and never puts into a map. Every entry only
// calls the program's own formula code. Texts are GBK.
class CExpression;
class CExpressionMap;
class CLargeSettings;
class CString;
struct HWND__;
struct FormulaDescription;
struct TaskDescriptorSpec;
struct FormulaParamRecord;
struct FormulaPluginHost {
    uint32_t size;  // sizeof(FormulaPluginHost)
    // The library value of a name (any case) and type; type 0 tries
    // indicators first, then conditions, trading systems, colour K-lines.
    void* (*findFormula)(const char* name, int type);
    // The library values whose type is in the mask, in library order; up
    // to capacity written, the number there is returned.
    int (*listFormulas)(int typeMask, void** values, int capacity);
    // The formula of a library value (null for an external value).
    CExpression* (*formulaOf)(void* value);
    // A formula's parameters in their order (name, limits, value); the
    // number there, up to capacity written.
    int (*getParams)(const CExpression* formula, FormulaParamRecord* out, int capacity);
    // Scratch formulas: made empty, filled from a description and compiled
    // (the number of compile messages, 0 when clean), freed.
    CExpression* (*newScratch)();
    int (*compileScratch)(CExpression* scratch, const FormulaDescription* description);
    void (*freeScratch)(CExpression* scratch);
    // The compile messages of the last compile on this thread: code, text
    // range and the message's text (the code's text with its two texts).
    int (*messageCount)();
    int (*messageAt)(int index, int* code, int* start, int* end, CString* text);
    // A new library formula from a clean scratch under the name (upper
    // case), with group and flags, shown from one minute to many days;
    // null when the name of that type is taken.
    void* (*addFormula)(const CExpression* scratch, const char* name, const char* group, DWORD flags);
    // The library formula takes the scratch's text, description and
    // parameters (CopyFrom), keeps its name and periods, gets group and
    // flags, and is compiled again. 1 when done.
    int (*changeFormula)(void* value, const CExpression* scratch, const char* group, DWORD flags);
    // RenameFormulaInMap's result.
    int (*renameFormula)(void* value, const char* name);
    // Takes the value out of the library; the object stays alive until the
    // library goes (pages and tasks may still hold it). 1 when removed.
    int (*removeFormula)(void* value);
    // Sets one parameter's value (by position), within its limits; 1 when set.
    int (*setParamValue)(void* value, int index, double number);
    // CExpression::FindText over the library formula (text in upper case).
    int (*findText)(void* value, const char* text, DWORD fields);
    // Saves the whole library (path null: Setting\CompileFile.exp) through
    // the atomic replace; 1 when saved.
    int (*saveLibrary)(const char* path);
    // Formula files in the library's format: a file read whole into a new
    // scratch map (null when it does not parse to its last byte; of a key
    // twice the first is kept), the scratch map's entry at an index in file
    // order (0 past the end), a set of library values written, the scratch
    // map freed.
    CExpressionMap* (*readFormulaFile)(const char* path);
    int (*scratchMapEntry)(CExpressionMap* map, int index, void** value, CString* key);
    int (*writeFormulaFile)(const char* path, void* const* values, int count);
    void (*freeScratchMap)(CExpressionMap* map);
    // Compiles a formula of a scratch map where it stands: the number of
    // compile messages, 0 when clean.
    int (*compileFormula)(void* value);
    // The program folder with its trailing separator.
    const char* (*programFolder)();
    // The formula windows' runs: a task descriptor of the program made
    // from the window's request (null for a request without items), freed
    // by the window when the run is over.
    CLargeSettings* (*newTask)(const TaskDescriptorSpec* spec);
    void (*freeTask)(CLargeSettings* task);
    // The window the formula windows' runs report to: set, it is the
    // selection window and, with taskHost, the program's task host window;
    // null clears both.
    void (*setSelectionWindow)(HWND__* window, int taskHost);
    // A stock's price unit (bar prices are in it); 1000 for an unknown one.
    int (*priceUnit)(const void* stock);
    // One parameter's value (by position); NaN when there is none.
    double (*paramValue)(void* value, int index);
    // The library formula takes the text as its source and is compiled
    // again; a text that does not compile leaves the formula as it was.
    // The number of compile messages, 0 when compiled; -1 without a formula.
    int (*compileText)(void* value, const char* text);
};

// A formula file handed to the plug-in with code 0x910 (the request's data
// word, a handle of this kind): the file's path (a CString handle), flags,
// the result the plug-in writes (a handle of the first imported, else
// present, formula's library value; 0 for a refused file or the trader's
// no) and the server the file came from, named in the plug-in's question.
#pragma pack(push, 1)
struct FormulaFileRecord {
    uint32_t path;
    uint32_t flags;
    uint32_t result;
    uint32_t server = 0;  // handle of a CString naming the server that sent the file, 0: unknown
};
#pragma pack(pop)
static_assert(sizeof(FormulaFileRecord) == 16);
constexpr uint32_t kFormulaFileHandleKind = 0x0910;
// The stock-selection slot that 定制选股 hands over with the same code.
constexpr uint32_t kSelectionSlotHandleKind = 0x0911;
// A text record (a CString handle of this kind) with the same code: the
// path of a downloaded formula file (".fun"), imported after the same
// question.
constexpr uint32_t kFormulaTextHandleKind = 18;

// "Compile Data" 71 from the formula editor's 测试: the compiled scratch
// formula is tried over the active page's stock's day bars; the frame
// writes the report (the stock, then each drawn line's last value) and
// answers 1, or 0 with the reason in the report.
constexpr int kCompileDataFormulaTest = 71;
struct FormulaTestRequest {
    uint32_t size;  // sizeof(FormulaTestRequest)
    const CExpression* formula;
    CString* report;
};

// Export signatures, by export name.
extern "C" {
using NuvCloseCompileFn = void (*)(int);
using NuvOpenExpressFn = void* (*)(int, ExpressParam*);
using NuvOpenCompileFn = int (*)(PluginWindow, int, int);
using NuvOnMessageFn = int (*)(intptr_t, int, void*);
using NuvSetControlColorFn = void (*)(int, void*);
using NuvShowExpressionFn = int (*)(void*);
using NuvFindExpressionFn = void* (*)(const void*);
using NuvSetFormulaHostFn = void (*)(const FormulaPluginHost*);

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
