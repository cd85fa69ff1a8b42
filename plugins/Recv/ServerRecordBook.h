// The server records of Communication.ini as the plug-in's connect and
// settings dialogs edit them, and the site block's current servers and
// auto-connect byte.
//
// Nothing is written until Save: the dialogs edit the book in memory and a
// cancelled dialog simply drops it. Save writes every change in one atomic
// replace of the file (records added or edited, records deleted or renamed,
// the site block), so a reader sees the old file or the new one. Records
// keep every byte they were read with (the plug-in's own settings among
// them); only name, address, port, user and password are edited here.
#pragma once

#include <vector>

#include "app/PacketRecords.h"
#include "app/ProfileIni.h"
#include "platform/CString.h"

class ServerRecordBook {
public:
    explicit ServerRecordBook(CString iniPath);

    // Reads the records of the class (kAnyServerClass: of every class) in
    // file order, and the site block.
    void Load(int serverClass);

    int Count() const { return static_cast<int>(m_entries.size()); }
    const CommSettings& Record(int index) const { return m_entries[static_cast<size_t>(index)].record; }
    // -1 when no record has that name (compared without case).
    int Find(const CString& name) const;

    // The first fault of a record with these fields at index (-1: a new
    // one), as the trader reads it; empty when it may be stored.
    CString Check(const CString& name, const CString& address, const CString& port, int index) const;
    // Adds or edits after Check; the index of the record.
    int Add(const CString& name, const CString& address, int port);
    void Edit(int index, const CString& name, const CString& address, int port);
    void SetLogin(int index, const CString& user, const CString& password);
    void Remove(int index);

    // The class's current server of the site block.
    CString CurrentServer(int serverClass) const;
    void SetCurrentServer(int serverClass, const CString& name);
    bool AutoConnect() const { return m_site.m_byAutoConnect != 0; }
    void SetAutoConnect(bool on);

    // Writes the changes in one atomic replace; false, the file as it was,
    // when it could not be written.
    bool Save();

    // The class of a record name by its leading class text, 0 for none.
    static int ClassOfName(const char* name);
    // A record as the dialogs list it: "name  address:port".
    static CString ListLine(const CommSettings& record);

private:
    struct Entry {
        CString storedName;  // the section it was read from; empty for a new record
        CommSettings record;
        bool changed = false;
    };

    CString m_path;
    std::vector<Entry> m_entries;
    std::vector<CString> m_removed;  // sections to delete
    SiteBlock m_site;
    bool m_siteChanged = false;
};
