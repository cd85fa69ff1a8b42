// The page registry: 页面设置.cfg in the SelfDir folder, one section per
// user page (the section name is the page name, the page's layout is the
// page file "<name>.qte" beside it). Every operation reads or writes the
// file at once; nothing is cached.
//
// Rules kept here:
// - Page names compare without letter case; the system page names read as
//   system pages (-1) and never touch the file.
// - A name holding one of \ / : * " < > | (tested per character, so a GBK
//   trail byte 0x5C or 0x7C is no separator) never becomes a path: such a
//   section of a hand-edited file reads as absent.
// - Reading never deletes: a split page without its page file, or a page
//   with id 0, reads as absent and keeps its file and section.
// - Renaming refuses an existing target file and carries every key of the
//   old section over to the new one.
#pragma once

#include <functional>
#include <vector>

#include "app/PageRecord.h"
#include "app/ProfileIni.h"
#include "platform/CString.h"

struct StockCode;
class CWnd;


// True when the name holds one of the eight characters no page name may hold.
bool HasForbiddenPageChar(const char* name);
// "页面名称不能包含下列任何字符之一:" CR and the eight characters.
CString ForbiddenPageCharsMessage();

class CPageRegistry : public CProfileIni {
public:
    // An empty path means 页面设置.cfg in the SelfDir folder.
    explicit CPageRegistry(const char* path = "");
    CString GetFileName() override { return m_path; }

    // 1 user page, -1 system page, 0 none or invalid (record filled as far
    // as it was read).
    int ReadPage(const char* name, PageRecord* record);
    // Writes the keys the registry owns; 0 for a null record, an empty name,
    // or an unforced write of a page that may not be overwritten.
    int WritePage(const PageRecord* record, BOOL force);
    // One text key of the record's section (null: the active frame's page).
    int WritePageValue(const char* key, const char* value, const PageRecord* record);
    // One key of the section split at ','; the count.
    int ReadPageList(const char* key, std::vector<CString>& values, const PageRecord* record);
    // Deletes page file and section; 0 for grouped pages and pages without
    // their file.
    int DeletePage(const PageRecord* record);
    int DeletePageByName(const char* name);
    int RenamePage(const char* oldName, const char* newName);
    // -1 system page name, 1 a section of that name exists, else 0.
    int PageExists(const PageRecord* record);
    // The automatic page for a stock in the current record's group.
    int FindPageForStock(const StockCode* stock, PageRecord* out, const PageRecord* current);
    // Hands the record's hot key (null: every user page's) to the keyboard
    // wizard, to add or (remove) to drop.
    void RegisterPageHotKeys(const PageRecord* record, bool remove = false);
    // A new user page of the record's name: an undivided split page whose
    // file is made (an existing file is kept), its section written and its
    // hot key handed to the keyboard wizard; 0 for a name no page may have.
    int CreateUserPage(PageRecord& record);
    // The user page that stands for a command and a stock's market; 1 with
    // its name, 0 when the market has no page-kind name.
    int OpenByCommand(const StockCode* stock, int command, CString& name);

    // Section names in file order (empty when the file is missing).
    std::vector<CString> PageNames();

private:
    CString m_path;
};

// The process-wide registry (made on first use) and its release at exit.
CPageRegistry* GetPageRegistry();
void ReleasePageRegistry();

// Where hot keys go; without one installed they go to the keyboard wizard
// of the formula plug-in (PageHotKeyRecord). Returns the previous one.
using PageHotKeySink = std::function<void(const CString& hotKey, const CString& name, bool remove)>;
PageHotKeySink SetPageHotKeySink(PageHotKeySink sink);

// Whether the page must not be saved: asks "确定是否保存？" for a changed,
// overwritable user page; any answer but Yes marks it not overwritable.
int ConfirmSave(PageRecord* record, CWnd* frame);
// "缺省页面" of the main profile, else the current window style's default
// page, else "报价".
CString GetDefaultPageName();
