/*
 * Stores server records and the site block as nibble-letter text in an INI file, and lists, picks
 * and remembers servers from it. A load decodes the text into a zeroed struct, moves older fields
 * to their current places and only then fills the caller's copy. With the default file, a second
 * list from the login server can supply records whose names the first file lacks. The file
 * argument decides this: methods pass their caller's argument on when both files should count, and
 * an explicit path when just one should.
 */
#include "app/ProfileIni.h"

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/LoginServerFiles.h"
#include "app/ProfileHelpers.h"
#include "app/TextEncoding.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace {

// 4095 characters give 2047 whole bytes. The 1606-byte SiteBlock takes 3212 characters, but a
// struct that grew past 2047 bytes would lose its tail on reading.
constexpr int kMaxHexText = 4095;

// Copies at most size - 1 characters and zero-fills the rest.
void CopyField(char* field, size_t size, const char* text) {
    // Clearing first guarantees the ending zero, because strncpy adds none when the text fills all
    // size - 1 characters.
    std::memset(field, 0, size);
    if (text) std::strncpy(field, text, size - 1);
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The name text a record of the class begins with ("行情" for unknown classes).
const char* RecordPrefixOfClass(int serverClass) {
    const char* name = ServerClassName(serverClass);
    return name ? name : ServerClassName(kServerClassQuotes);
}

}  // namespace

CString EncodeNibbleLettersUnsigned(const void* bytes, int count) {
    CString text;
    if (!bytes || count <= 0) return text;
    const auto* p = static_cast<const BYTE*>(bytes);
    std::string& s = text.str();
    s.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        // The low nibble goes first: 0x1F becomes 'P' (15) and then 'B' (1), so "PB".
        s += static_cast<char>('A' + (p[i] & 0x0F));
        s += static_cast<char>('A' + (p[i] >> 4));
    }
    return text;
}

int ReadProfileHexBlock(const char* section, const char* key, void* buffer, int size, const char* file) {
    if (!buffer || size <= 0) return 0;
    std::memset(buffer, 0, static_cast<size_t>(size));
    CString text = GetPrivateProfileCString(section, key, "", file);
    if (text.GetLength() > kMaxHexText) text = text.Left(kMaxHexText);
    if (text.IsEmpty()) return 0;
    // An odd last character is dropped, so 7 characters give 3 bytes. Text shorter than the struct
    // leaves the remaining fields at the zeros set above, which is how the loaders recognise an
    // older layout.
    const int decoded = text.GetLength() / 2;
    std::vector<BYTE> bytes(static_cast<size_t>(decoded) + 1, 0);
    DecodeNibbleLetters(text.GetString(), text.GetLength(), bytes.data(), decoded);
    std::memcpy(buffer, bytes.data(), static_cast<size_t>(std::min(decoded, size)));
    // This counts characters, not bytes, and callers test it only against 0. A single character
    // returns 1 although no byte was decoded.
    return text.GetLength();
}

BOOL WriteProfileHexBlock(const char* section, const char* key, const void* data, int size, const char* file) {
    return WritePrivateProfileString(section, key, EncodeNibbleLetters(data, size), file);
}

// ---- SiteBlock ---------------------------------------------------------------------

SiteBlock::SiteBlock() {
    // The struct is plain bytes without virtual methods, so it can be cleared as a whole. Layout 1
    // then marks a fresh block as current, so that a later load does not copy the empty old fields
    // over the plugin fields.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    m_dwLayout = 1;
}

int SiteBlock::MainClass() const {
    // The bytes are added, not searched: {0, 0, 3, 0, 0, 0} gives class 3. The sum is not limited
    // to 6, so a writer must keep it in range.
    int sum = 0;
    for (BYTE b : m_byMainClass) sum += b;
    return sum > 0 ? sum : 1;
}

int SiteBlock::RepairMainClass() {
    int sum = 0;
    for (BYTE b : m_byMainClass) sum += b;
    if (sum > 0) return sum;
    m_byMainClass[0] = 1;
    return 1;
}

char* SiteCurrentServerName(SiteBlock& block, int serverClass) {
    // Class 4 uses m_szCurrent[3]. The pointer leads into block, so writing through it changes the
    // block and it must not outlive it.
    if (serverClass >= 2 && serverClass <= 6) return block.m_szCurrent[serverClass - 1];
    if (serverClass == kServerClassTrading) return block.m_szCurrentTrading;
    return block.m_szCurrent[0];
}

void ApplyServerRecord(CommSettings& settings, const CommSettings& record, const SiteBlock* site) {
    std::memcpy(settings.m_szName, record.m_szName, sizeof settings.m_szName);
    // A record decoded from a file may fill a field to its last byte, so each copied text gets its
    // ending zero here. Members of settings not named in this function keep their values.
    settings.m_szName[sizeof settings.m_szName - 1] = '\0';
    std::memcpy(settings.m_szAddress, record.m_szAddress, sizeof settings.m_szAddress);
    settings.m_szAddress[sizeof settings.m_szAddress - 1] = '\0';
    settings.m_wPort = record.m_wPort;
    const bool fromSite = site && site->m_bySiteLogin;
    const char* user = fromSite ? site->m_szUser : record.m_szUser;
    const char* password = fromSite ? site->m_szPassword : record.m_szPassword;
    std::memcpy(settings.m_szUser, user, sizeof settings.m_szUser);
    std::memcpy(settings.m_szPassword, password, sizeof settings.m_szPassword);
    settings.m_szUser[sizeof settings.m_szUser - 1] = '\0';
    settings.m_szPassword[sizeof settings.m_szPassword - 1] = '\0';
    settings.m_byLoginOption = fromSite ? site->m_byLoginOption : record.m_byLoginOption;
}

// ---- CProfileIni -------------------------------------------------------------------

CProfileIni::CProfileIni() = default;

CString CProfileIni::GetFileName() {
    if (m_fileName.IsEmpty()) m_fileName = GetDirectory(DIR_SETTING) + kCommunicationIni;
    return m_fileName;
}

CString CProfileIni::ServerListOr(const char* file) const {
    // m_fileName cannot show whether a file was named, because GetFileName stores the default path
    // there too. The separate flag keeps the login server's list out of reads from a named file.
    return (file && *file) || m_namedFile ? CString() : LoginServersPath();
}

bool CProfileIni::HasRecord(const char* name, const CString& path) {
    // A record is stored under a key equal to its section name, so the name serves as both. An
    // empty value counts as no record.
    return !GetPrivateProfileCString(name, name, "", path).IsEmpty();
}

CString CProfileIni::FileOr(const char* file) { return file && *file ? CString(file) : GetFileName(); }

int CProfileIni::GetInt(const char* section, const char* key, int defaultValue) {
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, GetFileName()));
}

BOOL CProfileIni::WriteInt(const char* section, const char* key, int value) {
    return WritePrivateProfileString(section, key, CString::Formatted("%d", value), GetFileName());
}

CString CProfileIni::GetString(const char* section, const char* key, const char* defaultValue) {
    CString value = GetPrivateProfileCString(section, key, defaultValue ? defaultValue : "", GetFileName());
    return value.GetLength() > 4095 ? value.Left(4095) : value;
}

BOOL CProfileIni::WriteString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, GetFileName());
}

std::vector<BYTE> CProfileIni::ReadBinary(const char* section, const char* key) {
    const CString text = GetString(section, key, "");
    // The spare byte keeps the buffer non-empty even for a missing value. It is removed again
    // before returning, so the caller sees exactly half the text length.
    std::vector<BYTE> bytes(static_cast<size_t>(text.GetLength() / 2) + 1, 0);
    DecodeNibbleLetters(text.GetString(), text.GetLength(), bytes.data(), text.GetLength() / 2);
    bytes.pop_back();
    return bytes;
}

BOOL CProfileIni::WriteBinary(const char* section, const char* key, const void* bytes, int length) {
    return WriteString(section, key, EncodeNibbleLettersUnsigned(bytes, length));
}

BOOL CProfileIni::LoadSiteInfo(SiteBlock& block, const char* file) {
    const CString path = FileOr(file);
    // A missing file is a success that leaves block as it was, so callers must pass an initialised
    // block.
    if (!files::Exists(path.view())) return TRUE;
    SiteBlock loaded;
    if (ReadProfileHexBlock(kSiteSection, kSiteSection, &loaded, sizeof loaded, path) == 0) return FALSE;
    // The upgrade happens in memory only and is repeated on each load until SaveSiteInfo stores
    // the block. The old texts may lack an ending zero, hence the strnlen limits.
    if (loaded.m_dwLayout == 0) {
        loaded.m_dwLayout = 1;
        CopyField(loaded.m_szPluginUser, sizeof loaded.m_szPluginUser, CString(std::string_view(loaded.m_szOldUser, strnlen(loaded.m_szOldUser, 64))));
        CopyField(loaded.m_szPluginPassword, sizeof loaded.m_szPluginPassword,
                  CString(std::string_view(loaded.m_szOldPassword, strnlen(loaded.m_szOldPassword, 64))));
        CopyField(loaded.m_szPluginAddress, sizeof loaded.m_szPluginAddress,
                  CString(std::string_view(loaded.m_szOldAddress, strnlen(loaded.m_szOldAddress, 17))));
        loaded.m_dwPluginValue1 = loaded.m_dwOldValue1;
        loaded.m_dwPluginValue2 = loaded.m_dwOldValue2;
    }
    loaded.RepairMainClass();
    block = loaded;
    return TRUE;
}

BOOL CProfileIni::SaveSiteInfo(const SiteBlock& block, const char* file) {
    return WriteProfileHexBlock(kSiteSection, kSiteSection, &block, sizeof block, FileOr(file));
}

BOOL CProfileIni::LoadServerRecord(const char* name, CommSettings& record, int serverClass, const char* file) {
    if (!name || !*name || CString(name).CompareNoCase(kSiteSection) == 0 || StartsWith(name, kProxyPrefix))
        return FALSE;
    CString path = FileOr(file);
    // A record the trader keeps is never shadowed by the server's list.
    const CString beside = ServerListOr(file);
    // Both lookups use the exact name. If neither file holds it, path stays on the first file and
    // the read below fails.
    if (!beside.IsEmpty() && !HasRecord(name, path) && HasRecord(name, beside)) path = beside;
    CommSettings loaded{};
    if (ReadProfileHexBlock(name, name, &loaded, sizeof loaded, path) == 0) return FALSE;
    loaded = StorableSettings(loaded);
    // Zero marks a record whose address is still in the old field. The flag is set and the record
    // saved to the file it came from, so loading or just listing servers can write to disk, once
    // for each such record.
    if (loaded.m_dwAddressMoved == 0) {
        loaded.m_dwAddressMoved = 1;
        if (loaded.m_szOldAddress[0])
            CopyField(loaded.m_szAddress, sizeof loaded.m_szAddress,
                      CString(std::string_view(loaded.m_szOldAddress, strnlen(loaded.m_szOldAddress, 128))));
        SaveServerRecord(name, loaded, path);
    }
    // The caller's record is filled before the class check, so a FALSE from the last line can
    // still have changed it. Class 20 returns here and accepts a record without an address.
    record = loaded;
    if (serverClass == kAnyServerClass) return TRUE;
    loaded.m_szName[sizeof loaded.m_szName - 1] = '\0';
    return loaded.m_szAddress[0] != '\0' && StartsWith(loaded.m_szName, RecordPrefixOfClass(serverClass));
}

BOOL CProfileIni::SaveServerRecord(const char* name, const CommSettings& record, const char* file) {
    if (!name || !*name) return FALSE;
    const CommSettings stored = StorableSettings(record);
    return WriteProfileHexBlock(name, name, &stored, sizeof stored, FileOr(file));
}

int CProfileIni::ListServers(std::vector<CString>& names, int serverClass, const char* file) {
    names.clear();
    const CString path = FileOr(file);
    std::vector<CString> sections;
    if (!GetIniKeyNames(nullptr, sections, path)) return 0;
    for (const CString& section : sections) {
        CommSettings record;
        // Passing path explicitly stops LoadServerRecord from consulting the second list, so this
        // pass finds only what this file holds.
        if (LoadServerRecord(section, record, serverClass, path)) names.push_back(section);
    }
    const CString beside = ServerListOr(file);
    if (beside.IsEmpty() || !GetIniKeyNames(nullptr, sections, beside)) return static_cast<int>(names.size());
    for (const CString& section : sections) {
        CommSettings record;
        // A name held by the first file is skipped even if its record there is of another class.
        // This also keeps a server from being listed twice.
        if (!HasRecord(section, path) && LoadServerRecord(section, record, serverClass, beside)) names.push_back(section);
    }
    return static_cast<int>(names.size());
}

BOOL CProfileIni::PickRandomServer(CommSettings& record, int serverClass, const char* file) {
    std::vector<CString> names;
    if (ListServers(names, serverClass, file) == 0) return FALSE;
    SeedRandom(static_cast<uint32_t>(timeutil::NowSeconds()));
    // The count is nonzero here, so the remainder is defined: 7 with 3 servers picks index 1. The
    // seed has one-second steps, so calls within the same second start from the same seed.
    const size_t index = static_cast<size_t>(NextRandom()) % names.size();
    return LoadServerRecord(names[index], record, serverClass, file);
}

BOOL CProfileIni::PickNextServer(const char* current, CommSettings& record, int serverClass, const char* file) {
    std::vector<CString> names;
    if (!current || ListServers(names, serverClass, file) == 0) return FALSE;
    // The name is compared without regard to case. With three servers, index 2 is followed by (2 +
    // 1) % 3 = 0, and a lone server is followed by itself.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].CompareNoCase(current) == 0)
            return LoadServerRecord(names[(i + 1) % names.size()], record, serverClass, file);
    return FALSE;
}

BOOL CProfileIni::SaveCurrentServer(const char* name, int serverClass, const char* file) {
    SiteBlock site;
    // The whole block is read first so that saving one slot keeps the other fields. A missing file
    // starts from a fresh block, while a file without a readable block stops here with nothing
    // written.
    if (!LoadSiteInfo(site, file)) return FALSE;
    if (serverClass != kServerClassTrading) {
        char* slot = SiteCurrentServerName(site, serverClass);
        std::memset(slot, 0, 128);
        if (name) std::strncpy(slot, name, 128);
    }
    return SaveSiteInfo(site, file);
}

BOOL CProfileIni::LoadCurrentServer(CommSettings& settings, int serverClass, const SiteBlock* site, const char* file) {
    const CString path = FileOr(file);
    const CString beside = ServerListOr(file);
    const bool traderFile = files::Exists(path.view());
    // With neither file present, the settings the caller brought are good enough if they have an
    // address and a port.
    if (!traderFile && (beside.IsEmpty() || !files::Exists(beside.view())))
        return settings.m_szAddress[0] != '\0' && settings.m_wPort != 0;
    // The trader's current server first; the one the server's list names
    // only when the trader's names no server.
    for (const CString& from : {path, beside}) {
        if (from.IsEmpty() || !files::Exists(from.view())) continue;
        SiteBlock loaded;
        if (!LoadSiteInfo(loaded, from)) {
            // An unreadable site block in the first file ends the search, whereas one in the
            // second list is merely passed over.
            if (from == path) return FALSE;
            continue;
        }
        const char* slot = SiteCurrentServerName(loaded, serverClass);
        // A 128-character name fills the slot without an ending zero, so the length is bounded by
        // the slot size.
        const CString name(std::string_view(slot, strnlen(slot, 128)));
        CommSettings record;
        // The original file argument is passed, so a name from one file may find its record in the
        // other. An empty name or a record of another class moves the search on to the next file.
        if (!LoadServerRecord(name, record, serverClass, file)) continue;
        // The login data comes from the caller's site block, not from the one just loaded. With a
        // null site the record's own user and password are used.
        ApplyServerRecord(settings, record, site);
        return TRUE;
    }
    return traderFile ? FALSE : settings.m_szAddress[0] != '\0' && settings.m_wPort != 0;
}

int CProfileIni::GetSiteMainServerClass() {
    SiteBlock site;
    if (!files::Exists(GetFileName().view()) || !LoadSiteInfo(site)) return 1;
    return site.MainClass();
}

SiteBlock& GetSiteBlock() {
    // Built on the first call and shared by all callers through the reference. It starts as an
    // empty block; nothing is read from a file here.
    static SiteBlock block;
    return block;
}

BOOL IsMainServerType(int serverTypeCode, int serverClass) {
    CProfileIni ini;
    SiteBlock site;
    const CString path = ini.GetFileName();
    // Without a stored block there is no main class to compare with, so every type counts as main.
    // A stored block with all class bytes 0 still compares as class 1.
    if (!files::Exists(path.view()) || ReadProfileHexBlock(kSiteSection, kSiteSection, &site, sizeof site, path) == 0)
        return TRUE;
    const int mainClass = site.MainClass();
    if (serverClass != -1) return serverClass == mainClass;
    return serverTypeCode == ServerTypeOfClass(mainClass);
}

const char* ServerKeyPrefix() { return "Socket/Http/Https"; }

int LoadPrefixedServerEntry(CProfileIni& ini, const char* section, InfoServerEntry& entry, int index) {
    const CString prefix = ServerKeyPrefix();
    CString useSection = section;
    if (index < 0) {
        // The section passed in only names the section that holds the entry, and the entry is then
        // read at index 0. A successful call with a negative index therefore returns 0.
        useSection = ini.GetString(section, prefix + "_Cur_Server", "").Left(127);
        index = 0;
    }
    entry.name = ini.GetString(useSection, CString::Formatted("%s_Name%d", prefix.GetString(), index), "");
    entry.address = ini.GetString(useSection, CString::Formatted("%s_Address%d", prefix.GetString(), index), "");
    // On this return entry.name is already replaced, while port and virtualPath keep their earlier
    // values.
    if (entry.address.IsEmpty()) return -1;
    entry.port = ini.GetInt(useSection, CString::Formatted("%s_Port%d", prefix.GetString(), index), 8001);
    entry.virtualPath = ini.GetString(useSection, CString::Formatted("%s_HttpVirtualPath%d", prefix.GetString(), index), "");
    return index;
}

namespace {

int RandomNonzeroByte() {
    SeedRandom(static_cast<uint32_t>(timeutil::NowSeconds()));
    for (;;) {
        // Only the low byte counts: 0x1200 is drawn again. A leading 0 would leave the first text
        // byte unchanged by the XOR.
        const int r = NextRandom() & 0xFF;
        if (r != 0) return r;
    }
}

}  // namespace

CString ScrambleText(const char* text) {
    std::string bytes(1, static_cast<char>(RandomNonzeroByte()));
    if (text) bytes += text;
    // Going from the end backwards, each byte meets its neighbour's original value. With lead byte
    // 05, "AB" (41 42) becomes 05 44 03. Undoing it must run forwards: 44 ^ 05 = 41, then 03 ^ 41
    // = 42.
    for (size_t i = bytes.size() - 1; i >= 1; --i) bytes[i] = static_cast<char>(bytes[i] ^ bytes[i - 1]);
    // Equal neighbours XOR to 0, as in "AA", so the length is passed explicitly and the bytes are
    // stored as letters. A null text gives just the lead byte.
    return EncodeNibbleLetters(bytes.data(), static_cast<int>(bytes.size()));
}

// The second pass scrambles the letters of the first, so n characters grow to 2(n + 1) and then to
// 4n + 6: 2 become 6, then 14.
CString ScrambleTextTwice(const char* text) { return ScrambleText(ScrambleText(text)); }
