/*
 * Holds an editable copy of an INI file's server records and site block, and writes the changes
 * back together. Load fills the copy; the editing methods change memory and leave marks, which
 * Save turns into one update of the file. A record's name serves as its section and also decides
 * its class, through the text it begins with. Edits are taken as given, so callers run Check
 * beforehand. Indexes are positions in m_entries, and those after a removed record move down by
 * one.
 */
#include "plugins/Recv/ServerRecordBook.h"

#include <cctype>
#include <cstring>
#include <string>

#include "app/HostAddress.h"
#include "app/TextEncoding.h"
#include "platform/IniFile.h"

namespace {

constexpr size_t kNameField = sizeof(CommSettings::m_szName);
constexpr size_t kAddressField = sizeof(CommSettings::m_szAddress);
constexpr size_t kLoginField = sizeof(CommSettings::m_szUser);

// The whole field is cleared first because records are saved as raw bytes: remains of a longer old
// name or password would otherwise reach the file. At most size - 1 bytes are copied, which leaves
// the last one zero.
void CopyField(char* field, size_t size, const CString& text) {
    std::memset(field, 0, size);
    std::strncpy(field, text.GetString(), size - 1);
}

CString FieldText(const char* field, size_t size) { return CString(std::string_view(field, strnlen(field, size))); }

bool StartsWith(const CString& text, const char* prefix) {
    return std::strncmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
}

// 1 to 65535 written as plain decimal digits; 0 otherwise.
int ParsePort(const CString& text) {
    const std::string s = text.GetString();
    // Five digits at most also keep the sum below 100000, far from overflow. "00080" gives 80,
    // "000080" gives 0.
    if (s.empty() || s.size() > 5) return 0;
    int port = 0;
    for (char c : s) {
        // The cast matters for non-ASCII text, whose bytes may be negative as char, and isdigit is
        // undefined for those.
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        port = port * 10 + (c - '0');
    }
    // "70000" passes the digit test and is turned down here; "0" yields 0 too, so callers treat
    // both as no port.
    return port <= 65535 ? port : 0;
}

// Characters that would break the record's section line or key.
bool HasIniSyntax(const CString& text) { return text.view().find_first_of("[]=;\r\n") != std::string_view::npos; }

}  // namespace

ServerRecordBook::ServerRecordBook(CString iniPath) : m_path(std::move(iniPath)) {}

// The name need only begin with a class text, so anything may follow it. 0 means the name belongs
// to no server class; the lowest-numbered match wins.
int ServerRecordBook::ClassOfName(const char* name) {
    if (!name) return 0;
    for (int serverClass = kServerClassQuotes; serverClass <= kServerClassTrading; ++serverClass) {
        const char* text = ServerClassName(serverClass);
        if (text && std::strncmp(name, text, std::strlen(text)) == 0) return serverClass;
    }
    return 0;
}

CString ServerRecordBook::ListLine(const CommSettings& record) {
    return FieldText(record.m_szName, kNameField) + "  " + FieldText(record.m_szAddress, kAddressField) +
           CString::Formatted(":%u", static_cast<unsigned>(record.m_wPort));
}

// Starts afresh: edits not yet saved are discarded along with their marks.
void ServerRecordBook::Load(int serverClass) {
    m_entries.clear();
    m_removed.clear();
    m_siteChanged = false;
    CProfileIni ini;
    ini.SetFileName(m_path.GetString());
    m_site = SiteBlock();
    // Whatever a failed read left in the block is replaced by an empty one.
    if (!ini.LoadSiteInfo(m_site)) m_site = SiteBlock();
    std::vector<CString> names;
    ini.ListServers(names, kAnyServerClass);
    for (const CString& name : names) {
        Entry entry;
        if (!ini.LoadServerRecord(name.GetString(), entry.record, kAnyServerClass)) continue;
        // Only the servers proper: a known class text and an address.
        if (ClassOfName(name.GetString()) == 0 || entry.record.m_szAddress[0] == '\0') continue;
        if (serverClass != kAnyServerClass && ClassOfName(name.GetString()) != serverClass) continue;
        // The section as it stands in the file, kept apart from the editable name so that Save and
        // Remove know which section to delete.
        entry.storedName = name;
        // The section is the name that counts: a record whose own name
        // field differs is shown and saved under its section.
        CopyField(entry.record.m_szName, kNameField, name);
        m_entries.push_back(entry);
    }
}

// Compares without regard to case, so two names that differ in case alone count as the same
// server; -1 when nothing matches.
int ServerRecordBook::Find(const CString& name) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (FieldText(m_entries[i].record.m_szName, kNameField).CompareNoCase(name) == 0) return static_cast<int>(i);
    return -1;
}

// Returns the message for the first rule broken, or an empty string when the input is acceptable.
// The index is that of the record being edited, which may keep its own name; with -1 a match with
// an existing record is a clash.
CString ServerRecordBook::Check(const CString& name, const CString& address, const CString& port, int index) const {
    if (name.IsEmpty()) return "请输入服务器名称。";
    if (static_cast<size_t>(name.GetLength()) >= kNameField) return "服务器名称太长。";
    // A server's name becomes its section, so the site block's section name is barred: Save would
    // write both to the same place.
    if (ClassOfName(name.GetString()) == 0 || name.CompareNoCase(kSiteSection) == 0 || StartsWith(name, kProxyPrefix))
        return "服务器名称须以“行情”、“期货”、“资讯”、“外汇”、“港股”、“外盘”或“交易”开头。";
    if (HasIniSyntax(name)) return "服务器名称不能含有 [ ] = ; 这些字符。";
    const int same = Find(name);
    if (same >= 0 && same != index) return CString::Formatted("已经有名为“%s”的服务器，请换一个名称。", name.GetString());
    if (address.IsEmpty()) return "请输入服务器地址。";
    if (static_cast<size_t>(address.GetLength()) >= kAddressField || CanonicalHostAddress(address.view()).empty())
        return "服务器地址不正确：请输入主机名（如 hq.example.com）或 IPv4 地址（如 192.168.1.10，每段 0 到 255），"
               "端口请填在“端口”一栏。";
    if (ParsePort(port) == 0) return "端口须为 1 到 65535 之间的整数。";
    return CString();
}

int ServerRecordBook::Add(const CString& name, const CString& address, int port) {
    Entry entry;
    entry.record = CommSettings{};
    entry.record.m_dwAddressMoved = 1;
    // Appended with an empty name, so Edit sees no rename, and with an empty storedName, so no old
    // section is deleted for it.
    m_entries.push_back(entry);
    const int index = Count() - 1;
    Edit(index, name, address, port);
    return index;
}

void ServerRecordBook::Edit(int index, const CString& name, const CString& address, int port) {
    Entry& entry = m_entries[static_cast<size_t>(index)];
    // Taken before the field is overwritten; the current-server check below needs it.
    const CString oldName = FieldText(entry.record.m_szName, kNameField);
    CopyField(entry.record.m_szName, kNameField, name);
    // Stored as it is connected to ("010" of an IPv4 address is ten).
    const std::string canonical = CanonicalHostAddress(address.view());
    // Text with no canonical form is stored as typed instead of leaving the address empty.
    const CString stored = canonical.empty() ? address : CString(canonical);
    CopyField(entry.record.m_szAddress, kAddressField, stored);
    // The older address field goes with it, so that no reader of the older
    // layout connects to the address the trader replaced.
    if (entry.record.m_szOldAddress[0]) CopyField(entry.record.m_szOldAddress, sizeof entry.record.m_szOldAddress, stored);
    entry.record.m_wPort = static_cast<WORD>(port);
    entry.changed = true;
    // A renamed current server stays its class's current server.
    if (!oldName.IsEmpty() && oldName != name) {
        const int serverClass = ClassOfName(oldName.GetString());
        if (serverClass && CurrentServer(serverClass).CompareNoCase(oldName) == 0) SetCurrentServer(serverClass, name);
    }
}

void ServerRecordBook::SetLogin(int index, const CString& user, const CString& password) {
    Entry& entry = m_entries[static_cast<size_t>(index)];
    // An unchanged login leaves the record unmarked, so that merely showing it does not make Save
    // rewrite it.
    if (FieldText(entry.record.m_szUser, kLoginField) == user &&
        FieldText(entry.record.m_szPassword, kLoginField) == password)
        return;
    CopyField(entry.record.m_szUser, kLoginField, user);
    CopyField(entry.record.m_szPassword, kLoginField, password);
    entry.changed = true;
}

void ServerRecordBook::Remove(int index) {
    const Entry& entry = m_entries[static_cast<size_t>(index)];
    // A record that was added and not yet saved has no section in the file, so there is nothing to
    // note for deletion.
    if (!entry.storedName.IsEmpty()) m_removed.push_back(entry.storedName);
    const CString name = FieldText(entry.record.m_szName, kNameField);
    const int serverClass = ClassOfName(name.GetString());
    // Otherwise the site block would go on naming a server that no longer exists.
    if (serverClass && CurrentServer(serverClass).CompareNoCase(name) == 0) SetCurrentServer(serverClass, CString());
    // Last, because entry refers into the vector and is invalid after the erase.
    m_entries.erase(m_entries.begin() + index);
}

CString ServerRecordBook::CurrentServer(int serverClass) const {
    // The lookup wants a non-const block; the cast is for that alone, and the slot is just read
    // here.
    SiteBlock& site = const_cast<SiteBlock&>(m_site);
    return FieldText(SiteCurrentServerName(site, serverClass), 128);
}

void ServerRecordBook::SetCurrentServer(int serverClass, const CString& name) {
    // An exact comparison, unlike Find: a change of case is still written.
    if (CurrentServer(serverClass) == name) return;
    CopyField(SiteCurrentServerName(m_site, serverClass), 128, name);
    m_siteChanged = true;
}

void ServerRecordBook::SetAutoConnect(bool on) {
    if (AutoConnect() == on) return;
    m_site.m_byAutoConnect = on ? 1 : 0;
    m_siteChanged = true;
}

bool ServerRecordBook::Save() {
    const bool ok = ini::Update(m_path.view(), [this](ini::IniDocument& doc) {
        // Removals go before the writes: if a server is deleted and another added under the same
        // name, the reverse order would wipe the new section.
        for (const CString& name : m_removed) doc.DeleteSection(name.view());
        for (const Entry& entry : m_entries) {
            if (!entry.changed) continue;
            const CString name = FieldText(entry.record.m_szName, kNameField);
            if (!entry.storedName.IsEmpty() && entry.storedName != name) doc.DeleteSection(entry.storedName.view());
            const CommSettings stored = StorableSettings(entry.record);
            // Section and key share the name, and the value is the entire record encoded as text.
            if (!doc.SetValue(name.view(), name.view(), EncodeNibbleLettersUnsigned(&stored, sizeof stored).view()))
                return false;
        }
        if (m_siteChanged &&
            !doc.SetValue(kSiteSection, kSiteSection, EncodeNibbleLetters(&m_site, sizeof m_site).view()))
            return false;
        return true;
    });
    // The marks survive a failed update, so a second Save tries the same changes again.
    if (!ok) return false;
    for (Entry& entry : m_entries) {
        entry.changed = false;
        // The file now has the new name; a later rename must delete this section, not the one
        // before it.
        entry.storedName = FieldText(entry.record.m_szName, kNameField);
    }
    m_removed.clear();
    m_siteChanged = false;
    return true;
}
