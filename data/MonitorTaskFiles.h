// Monitor task files: one file per task of a formula monitor in the
// indicator-condition folder, named by the task and the monitor's extension
// (".Indicate", ".SelectStock", ".Intelligent"). The file is the 307-byte
// head followed by the archived task body.
#pragma once

#include <memory>
#include <vector>

#include "app/BlockExportHead.h"
#include "app/LargeSettings.h"
#include "platform/CString.h"
#include "platform/Object.h"

class CListBox;

using MonitorTaskHeader = CBlockExportHead;

// One entry of a task's scope ("板块：" at the start of the text marks a
// block item, anything else names a stock). The strings are kept as read,
// so a task written back holds the same bytes.
struct MonitorScopeItem {
    CString m_strText;
    LONG m_lBlockValue = 0;  // block item
    CString m_strBlockName;
    WORD m_wMarket = 0;  // stock item
    CString m_strCode;
    CString m_strName;

    static bool IsBlockText(const char* text);
    bool IsBlock() const { return IsBlockText(m_strText); }
    bool operator==(const MonitorScopeItem&) const = default;
};

// The task's name string owned by the body (its m_pObject), with the
// task's scope items, which a load keeps and a store writes back.
class CTaskNameString : public CObject {
public:
    CString m_strName;
    std::vector<MonitorScopeItem> m_scopeItems;
};

enum MonitorTaskMode { kMonitorTaskStore = 0, kMonitorTaskLoad = 1 };

// Loads or stores one task. A store writes the whole file beside the task
// file and renames it over, so a failure keeps the old file. The scope items
// travel in the body's name string (the list box is not used).
// 1 on success, 0 on failure or when the body lacks a sub-object.
int LoadOrSaveMonitorTask(int mode, const CString& name, MonitorTaskHeader* header, CLargeSettings* body,
                          CListBox* list, const CString& ext);
// Gives the body fresh sub-objects and loads the task file.
int LoadMonitorTask(const CString& name, const CString& ext, MonitorTaskHeader* header, CLargeSettings* body);
// Loads every task file of the extension; unreadable files are skipped.
// Returns the number of headers.
int LoadMonitorTasks(std::vector<CString>& names, std::vector<std::unique_ptr<MonitorTaskHeader>>& headers,
                     std::vector<std::unique_ptr<CLargeSettings>>& bodies, const CString& ext);
// Appends the title of every task file of the extension.
int ListMonitorTaskNames(std::vector<CString>& names, const CString& ext);
// The heads of every task file at least 307 bytes long.
int ReadMonitorTaskHeaders(std::vector<CString>& names, std::vector<std::unique_ptr<MonitorTaskHeader>>& headers,
                           const CString& ext);
// The head of one task file, zero-filled past a short file. 1 when opened.
int ReadMonitorTaskHeader(const CString& name, MonitorTaskHeader* header, const CString& ext);
// ORs (set) or ANDs (clear) the mask into the flag word unless keep is set,
// then rewrites the head in place. 1 when a whole head was read and written.
int UpdateMonitorTaskFlags(const CString& name, const LONG* mask, bool keep, bool set, const CString& ext);
// Every file of a program folder matching pattern (titles and full paths);
// folderName gets the folder's last name. Returns the number of paths.
int ListProgramFolderFiles(int folderId, CString& folderName, std::vector<CString>& titles,
                           std::vector<CString>& paths, const CString& pattern);
