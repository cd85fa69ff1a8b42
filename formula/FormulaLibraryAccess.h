// The environment's formula library: creating its three maps and the array
// of shared objects that the formula plug-in receives, the library's event
// callback with which the plug-in reports changes, and the program-wide
// shared name map of the indicator formulas (library key -> formula value,
// in the order of insertion; the map does not own its values).
#pragma once

#include <initializer_list>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CEnvironment;
class CExpressionMap;

// Positions of the shared-object array; the plug-in reads them by position.
enum SharedObjectIndex : int {
    kSharedFormulaMap1 = 0,
    kSharedFormulaMap2 = 1,
    kSharedFormulaMap3 = 2,
    kSharedLibraryEvent = 3,
    kSharedDataSource = 4,
    kSharedLineColors = 5,
    kSharedImageList = 6,
    kSharedColumnCatalogue = 7,
    kSharedValueAlloc = 8,
    kSharedValueFree = 9,
    kSharedFinanceFields = 10,
    kSharedDataCallback = 11,
};

// The events of OnFormulaLibraryEvent.
enum FormulaLibraryEvent : int {
    kLibraryEventEnd = 'e',         // nothing, answers 0
    kLibraryEventAdded = '+',       // an indicator joins the shared name map
    kLibraryEventRemoved = '-',     // it leaves the map
    kLibraryEventCleared = 'd',     // the map is emptied
    kLibraryEventNothing = '!',
    kLibraryEventToBottomList = '&',  // the indicator goes to the end of the bottom-indicator list
};

// Fills the environment's maps and shared-object array once: the three new
// maps, the event callback, the default data source, the environment's
// indicator-line items and the image list, then the further objects up to
// the first null. Returns the array's size; a later call changes nothing.
int CreateFormulaLibrary(CEnvironment* environment, std::initializer_list<void*> further);

// Deletes the maps with their values and empties the array (shut-down).
void DestroyFormulaLibrary(CEnvironment* environment);

// formula: the library value (CExpValue) the event is about; a and b are
// not used. 0 or 1.
extern "C" int OnFormulaLibraryEvent(void* formula, void* a, void* b, int event);

// The shared name map, made on first use.
CExpressionMap* GetSharedNameMap();

// Points the environment's formula look-ups and the shared name map at this
// code (start-up, before the environment builds its items).
void InstallFormulaLibraryHooks();

// The bottom-indicator list: key "底部技术指标列表" of section "日线分析" of
// the main profile.
inline constexpr const char* kBottomIndicatorSection = "日线分析";
inline constexpr const char* kBottomIndicatorKey = "底部技术指标列表";

// Loads a compiled formula file (a 32-bit count, then each library key and
// its formula record) into the library and compiles each formula; the file
// loads whole or not at all. The number of formulas loaded: 0 for a missing
// file, -1 for a damaged one (one line in the run log).
int LoadCompiledFormulaFile(CExpressionMap* library, const char* path);
