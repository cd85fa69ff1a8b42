// Communication.ini: the server records of every class, each class's
// current server and the site block shared by all servers, and CProfileIni,
// the small INI accessor that reads and writes it.
//
// Binary records are stored as nibble letters: each byte becomes two
// characters, low nibble + 'A' then high nibble + 'A'. WriteBinary writes
// the unsigned form (letters A to P); WriteProfileHexBlock the signed form
// (bytes of 0x80 and above give characters below 'A'). One decoder reads
// both. Reads stop at the declared sizes: a longer, odd or non-letter text
// loads harmlessly. The three handle slots of CommSettings are written as 0
// and never taken from a file.
#pragma once

#include <cstddef>
#include <vector>

#include "app/PacketRecords.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct SiteBlock {
    char m_szCurrent[6][128];    // 0: current server name of classes 1 to 6
    BYTE m_byAutoConnect;        // 768: connect automatically at start
    BYTE m_bySiteLogin;          // 769: the site's user, password and option for every server
    BYTE m_byRandom[6];          // 770: classes 1 to 6: first automatic connection picks at random
    BYTE m_byMainClass[6];       // 776: the main class is the sum of these
    BYTE m_reserved782;
    BYTE m_byExplicitEntry;      // 783: a connection was given an explicit ServerEntry
    BYTE m_reserved784[131];
    char m_szOldUser[64];        // 915: older layout of the block at 1214
    char m_szOldPassword[64];    // 979
    char m_szOldAddress[17];     // 1043
    DWORD m_dwOldValue1;         // 1060
    DWORD m_dwOldValue2;         // 1064
    char m_szUser[64];           // 1068
    char m_szPassword[64];       // 1132
    BYTE m_byLoginOption;        // 1196
    BYTE m_reserved1197[6];
    BYTE m_byRandomTrading;      // 1203: class 7 picks at random
    BYTE m_reserved1204[6];
    DWORD m_dwLayout;            // 1210: 1 when the block at 1214 has its current layout
    char m_szPluginUser[64];     // 1214
    char m_szPluginPassword[64];  // 1278
    char m_szPluginAddress[128];  // 1342
    DWORD m_dwPluginValue1;      // 1470
    DWORD m_dwPluginValue2;      // 1474
    char m_szCurrentTrading[128];  // 1478: current server name of class 7

    SiteBlock();
    // The main class (1 to 6 by the sum of the six bytes); a sum that is
    // not positive sets byte 776 and gives 1.
    int RepairMainClass();
    int MainClass() const;
};
#pragma pack(pop)
static_assert(sizeof(SiteBlock) == 1606);
static_assert(offsetof(SiteBlock, m_byExplicitEntry) == 783);
static_assert(offsetof(SiteBlock, m_szOldUser) == 915);
static_assert(offsetof(SiteBlock, m_szUser) == 1068);
static_assert(offsetof(SiteBlock, m_byRandomTrading) == 1203);
static_assert(offsetof(SiteBlock, m_dwLayout) == 1210);
static_assert(offsetof(SiteBlock, m_szCurrentTrading) == 1478);

constexpr const char* kSiteSection = "站点公共信息";
constexpr const char* kCommunicationIni = "Communication.ini";
// Names of the records that are never servers.
constexpr const char* kProxyPrefix = "代理";
// Class 20 accepts a record of any class.
constexpr int kAnyServerClass = 20;

// Each byte as two letters, 'A' + low nibble then 'A' + high nibble.
CString EncodeNibbleLettersUnsigned(const void* bytes, int count);

// Zero-fills buffer; reads the value (at most 4095 characters) and decodes
// at most size bytes; the text length, 0 when empty or missing.
int ReadProfileHexBlock(const char* section, const char* key, void* buffer, int size, const char* file);
// Writes size bytes as signed nibble letters.
BOOL WriteProfileHexBlock(const char* section, const char* key, const void* data, int size, const char* file);

// The class's current-server slot (2 to 6 their own, 7 the trading slot,
// any other class the class 1 slot).
char* SiteCurrentServerName(SiteBlock& block, int serverClass);
// Copies name, address and port, and user, password and option byte from
// the site block when it asks for them (byte 769), else from the record.
void ApplyServerRecord(CommSettings& settings, const CommSettings& record, const SiteBlock* site);

class CProfileIni {
public:
    CProfileIni();
    virtual ~CProfileIni() = default;

    virtual int GetInt(const char* section, const char* key, int defaultValue);
    virtual BOOL WriteInt(const char* section, const char* key, int value);
    // Values up to 4096 characters; default empty.
    virtual CString GetString(const char* section, const char* key, const char* defaultValue = "");
    virtual BOOL WriteString(const char* section, const char* key, const char* value);
    // The decoded bytes (half the text length); empty when missing.
    virtual std::vector<BYTE> ReadBinary(const char* section, const char* key);
    virtual BOOL WriteBinary(const char* section, const char* key, const void* bytes, int length);
    // The file: Setting\Communication.ini unless set. With that default
    // file, reads of servers (records, lists, the current server) also find
    // the records the server's login text listed (LoginServers.ini) whose
    // names the trader's file does not hold; writes go to the trader's file.
    virtual CString GetFileName();
    void SetFileName(const char* path) {
        m_fileName = path;
        m_namedFile = true;
    }

    // file null: the object's file. Missing file: 1, block untouched;
    // missing value: 0; else decoded, older layout moved up, main class
    // repaired, nonzero.
    BOOL LoadSiteInfo(SiteBlock& block, const char* file = nullptr);
    BOOL SaveSiteInfo(const SiteBlock& block, const char* file = nullptr);
    // Reads a server record; refuses the site key and "代理" names, and
    // records of another class (class 20 takes any) or without address.
    BOOL LoadServerRecord(const char* name, CommSettings& record, int serverClass, const char* file = nullptr);
    BOOL SaveServerRecord(const char* name, const CommSettings& record, const char* file = nullptr);
    // The class's servers in file order; the count.
    int ListServers(std::vector<CString>& names, int serverClass, const char* file = nullptr);
    BOOL PickRandomServer(CommSettings& record, int serverClass, const char* file = nullptr);
    // The server after current (wrapping); 0 when current is not listed.
    BOOL PickNextServer(const char* current, CommSettings& record, int serverClass, const char* file = nullptr);
    BOOL SaveCurrentServer(const char* name, int serverClass, const char* file = nullptr);
    BOOL LoadCurrentServer(CommSettings& settings, int serverClass, const SiteBlock* site = nullptr,
                           const char* file = nullptr);
    // The site's main class; 1 when the file has none.
    int GetSiteMainServerClass();

private:
    CString FileOr(const char* file);
    // The server-owned list read after the default file (LoginServers.ini);
    // empty when a file is named.
    CString ServerListOr(const char* file) const;
    static bool HasRecord(const char* name, const CString& path);
    CString m_fileName;
    bool m_namedFile = false;
};

// The process-wide site block (loaded by the connection code).
SiteBlock& GetSiteBlock();
// Loads the Setting folder's site block: 1 without one; with a class other
// than -1 whether it is the main class, with -1 whether the type code is
// the main class's.
BOOL IsMainServerType(int serverTypeCode, int serverClass);

// The process-wide key prefix of the information-service entries.
const char* ServerKeyPrefix();
struct InfoServerEntry {
    CString name;
    CString address;
    CString virtualPath;
    int port = 0;
};
// Reads "<prefix>_Name<i>" ... from the section (index < 0: the section
// named by "<prefix>_Cur_Server", index 0); the index, -1 without address.
int LoadPrefixedServerEntry(CProfileIni& ini, const char* section, InfoServerEntry& entry, int index);

// A random nonzero byte before the text, each byte XORed with the one
// before it, as signed nibble letters.
CString ScrambleText(const char* text);
CString ScrambleTextTwice(const char* text);
