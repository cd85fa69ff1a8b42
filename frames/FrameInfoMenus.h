// The information menus, links and help of the page frame. An item's
// command text is "target;kind;...": kind "EXE" and "Extern" start a
// program inside the program folder, the browse words (url, urlie, txt,
// xiadan, urlnotBar, urlclose) make a browser request or start a trading
// program, anything else (or no kind) asks the server for the item's
// information tree. Server-written texts are never read as printf formats:
// "%%USER"/"%%PASSWORD" (any letter case) take the login, each "%s" the
// current stock's code, "%%" reads "%", any other "%" stays. Programs and
// ".dll" targets outside the program folder are refused with a run-log line.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCmdUI;
class CVqChildFrame;

// Walks the section's keys in file order counting only keys with a value:
// the value of the key named match (any letter case) when match is given,
// else of the index-th counted key; the key in *key. Empty when none.
CString GetIniValueByIndex(const char* file, int index, CString* key, const char* section, const char* match);
// The same over every section of the file with one count; the section in
// *section.
CString GetInfoTreeValueByIndex(const char* file, int index, CString* key, CString* section, const char* match);

// 28490-28691, and the keyboard wizard's -71 to -76 (looked up by name:
// 上证信息, 深证信息, 券商信息1, 券商信息2, 财经信息, 紧急公告). True when the
// id was taken.
bool RunInfoMenuCommand(CVqChildFrame* frame, int id);
// The update of the same range: 28508 checked while the information tree
// bar shows, 28502 enabled when infopath.ini has more than one section,
// the link (28574) and order (28580) placeholders replaced by the main
// profile's keys; 28513 and 28573 go on to the main frame's builders.
void UpdateInfoMenu(CVqChildFrame* frame, CCmdUI* ui);
// 28692-28712, the stock information commands when the page in front
// declines them: 28705-28707 reach the chart of the default page, 28694 the
// information publishing window, 28696 pops up the online stock information
// of InfoTree.ini (sections named "网上个股资料") and opens the chosen item.
// False for the other ids, which do nothing.
bool RunStockInfoCommand(CVqChildFrame* frame, UINT id);
// 57669: the context-help mode (option bit 0x10000000) switched; with
// Shift held and the mode on, the page in front gets a left-button release
// at the cursor.
void RunContextHelp(CVqChildFrame* frame);
// The keyboard wizard's 15: the exchange information of the frame's stock
// ("上证信息" for Shanghai, "深证信息" for the other stock exchanges, none
// for other markets) asked from the server with the stock. False without
// a stock.
bool RequestStockExchangeInfo(CVqChildFrame* frame);
// 41122-41222: the service menu's items, 41123 + n the n-th key with a
// value of ServiceTree.ini (the order the main frame builds them in);
// 41122, the login notice, does nothing.
bool RunServiceMenuCommand(CVqChildFrame* frame, UINT id);
// 30448 help topics, 30449 online help, 30450 forum, 30451 service centre.
bool RunHelpCommand(CVqChildFrame* frame, UINT id);

int OpenInfoItem(CVqChildFrame* frame, const CString& text, const CString& group, const CString& item);
int OpenServiceItem(CVqChildFrame* frame, const CString& text, const CString& item, const CString& group);
// The substitutions of a link text (see above); code null: "%s" stays.
CString SubstituteItemText(const CString& text, const char* code);
// A program (started unless it already runs: 33) or a ".dll" of the
// program folder (its GetOutData with the parameters and number; 0 when it
// cannot be loaded). An empty path: 0. For the trader's own entries: the
// launcher's rule (app/ui/ProgramLauncher.h) asks before a program that is
// not on the trader's list starts; a document opens as one.
int RunExternalTarget(const CString& path, const CString& parameters, const CString& folder, const CString& number);
// The same for the text of an information or service item, which a server
// may deliver: only a program or library shipped with the program or on the
// trader's list, never a data file, never a question; anything else gives 0
// and a run-log line.
int RunInstalledTarget(const CString& path, const CString& parameters, const CString& folder, const CString& number);
