// The host's side of the keyboard wizard: opening it from a key message,
// the numeric quick keys, and the ordered list of market kinds it searches
// (KeyboardOrder.ini in the Setting folder, one section per page style:
// key "%X" of the sign-extended market type, value the kind's name; a key's
// position in the section is the kind's place; kinds the file does not know
// are written to it).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/StockCode.h"
#include "platform/ui/Wnd.h"

struct ExpressRequest;
class MarketInfo;

// Hands a request to the formula plug-in's wizard (NuvOpenExpress (code,
// request)); null when the plug-in wrapper or its entry does not exist
// (nothing loads the plug-in for this).
void* ShowKeyboardWizard(int code, ExpressRequest* request);
// The wizard window the plug-in returned last, while that window lives:
// null before the first, and once the plug-in has destroyed it (the plug-in
// owns the wizard and deletes it when the program closes).
CWnd* KeyboardWizardWindow();
// Remembers the wizard window (null forgets it).
void SetKeyboardWizardWindow(CWnd* window);
// Opens the wizard below window with text; the wizard window or null.
CWnd* OpenKeyboardWizardWithText(CWnd* window, const char* text);
// Whether the key value of a WM_KEYDOWN or WM_CHAR never opens the wizard.
bool IsWizardExcludedKey(WPARAM key);

// One entry of the wizard's list: a market kind (or a whole market).
struct WizardKindEntry {
    WORD type = 0;
    std::vector<StockInfoRecord> stocks;
};
using WizardSlot = std::optional<WizardKindEntry>;

// The order read from the style's section: key -> position.
using WizardOrderMap = std::map<std::string, int>;
// The order of section in file (keys with empty values skipped, still counted).
WizardOrderMap ReadKeyboardWizardOrder(const char* file, const char* section);
// One market's entries (kinds 1 and up, then kind 0). Entries the order
// names go into ordered (first comer of a position); the others into their
// discovery slot of list, their name written to the file.
void AddWizardMarketEntries(std::vector<WizardSlot>& list, MarketInfo& market, const char* file,
                            const char* section, std::map<int, WizardKindEntry>& ordered,
                            const WizardOrderMap& order, const std::map<WORD, int>& filter);
// The final list: position j takes the ordered entry j, else the slot j;
// then the slots left, then the ordered entries left.
std::vector<WizardKindEntry> MergeWizardEntries(std::vector<WizardSlot>& list,
                                                std::map<int, WizardKindEntry>& ordered);
// Rebuilds the ordered list over every market and hands it to the wizard.
// The number of entries handed over (0 without the plug-in).
int ReloadKeyboardWizardOrder();
// Reloads so far (tests and start-up checks).
int KeyboardWizardReloadCount();
// The section key of a market type: "%X" of the type sign-extended.
std::string WizardOrderKey(WORD type);
