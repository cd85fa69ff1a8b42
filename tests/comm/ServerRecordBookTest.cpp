/*
 * Edits server records through ServerRecordBook and checks the result in a real ini file. The
 * fixture seeds a scratch Communication.ini through CProfileIni, the book loads it, changes are
 * made in memory, and Save writes them back. CProfileIni then reads the file again, so the book is
 * judged by what another reader finds, not by its own state. Check comes before Add or Edit and
 * returns a fault text that is empty when the entry is acceptable.
 */
#include "plugins/Recv/ServerRecordBook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

// Returns the raw bytes, so comparing two calls also catches rewritten or reordered lines that an
// ini reader would not notice.
std::string ReadAll(const std::string& path) {
    std::string bytes;
    files::ReadAll(path, bytes);
    return bytes;
}

class ServerRecordBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = testsupport::MakeScratchDir("serverbook") + "Communication.ini";
        m_ini.SetFileName(m_path.c_str());
    }
    // The strings are copied without a length check, so names and addresses given here must fit
    // the record's fields. A failed ASSERT leaves this helper but not the calling test, which goes
    // on to its own checks.
    void AddServer(const char* name, const char* address, WORD port, BYTE pluginByte = 0) {
        CommSettings r{};
        std::strcpy(r.m_szName, name);
        std::strcpy(r.m_szAddress, address);
        r.m_wPort = port;
        r.m_dwAddressMoved = 1;
        // Puts a recognisable byte in the reserved area, so a test can tell whether an edit
        // carried over the bytes the book does not show.
        r.m_reserved506[10] = pluginByte;
        ASSERT_TRUE(m_ini.SaveServerRecord(name, r));
    }
    // Saves a fresh site block in which the quotes class alone is given a current server.
    void SetCurrent(const char* name) {
        SiteBlock site;
        std::strcpy(SiteCurrentServerName(site, kServerClassQuotes), name);
        ASSERT_TRUE(m_ini.SaveSiteInfo(site));
    }
    std::string m_path;
    CProfileIni m_ini;
};

// The index tells Check what is being entered: -1 is a new record, 0 is the one record loaded
// here. That is why 行情本机 passes at index 0, where it keeps its own name, and fails at -1, where it
// is a duplicate. Port bounds are tried on both sides: 65535 passes, 70000 and 0 do not.
TEST_F(ServerRecordBookTest, ChecksRefuseWhatCannotBeStoredOrConnectedTo) {
    AddServer("行情本机", "127.0.0.1", 7709);
    ServerRecordBook book(m_path.c_str());
    book.Load(kAnyServerClass);
    struct Case {
        const char* what;
        const char* name;
        const char* address;
        const char* port;
        int index;
        bool accepted;
    } cases[] = {
        {"a new quote server", "行情备用", "10.0.0.2", "7710", -1, true},
        {"the highest port", "行情备用", "host.example", "65535", -1, true},
        {"an existing record keeping its own name", "行情本机", "127.0.0.1", "7711", 0, true},
        {"a port above 65535", "行情备用", "10.0.0.2", "70000", -1, false},
        {"port 0", "行情备用", "10.0.0.2", "0", -1, false},
        {"a port with letters", "行情备用", "10.0.0.2", "77a", -1, false},
        {"no port", "行情备用", "10.0.0.2", "", -1, false},
        {"no address", "行情备用", "", "7710", -1, false},
        {"an address with a blank", "行情备用", "10.0.0.2 x", "7710", -1, false},
        {"a single-label host name", "行情备用", "localhost", "7710", -1, true},
        {"a host name with a hyphen and digits", "行情备用", "hq-2.example.com", "7710", -1, true},
        {"the lowest and highest IPv4 parts", "行情备用", "0.0.0.255", "7710", -1, true},
        {"punctuation", "行情备用", "!!!", "7710", -1, false},
        {"IPv4 parts above 255", "行情备用", "999.999.999.999", "7710", -1, false},
        {"one IPv4 part at 256", "行情备用", "10.0.0.256", "7710", -1, false},
        {"three IPv4 parts", "行情备用", "10.0.2", "7710", -1, false},
        {"five IPv4 parts", "行情备用", "10.0.0.2.1", "7710", -1, false},
        {"a port in the address", "行情备用", "127.0.0.1:7709", "7710", -1, false},
        {"an address of a web page", "行情备用", "http://127.0.0.1/", "7710", -1, false},
        {"an IPv6 address, which the connection does not take", "行情备用", "::1", "7710", -1, false},
        {"an empty label", "行情备用", "hq..example.com", "7710", -1, false},
        {"a label ending in a hyphen", "行情备用", "hq-.example.com", "7710", -1, false},
        {"a hexadecimal part", "行情备用", "0x7f.0.0.1", "7710", -1, false},
        {"no name", "", "10.0.0.2", "7710", -1, false},
        {"a name of no server class", "主站", "10.0.0.2", "7710", -1, false},
        {"the site block's name", "站点公共信息", "10.0.0.2", "7710", -1, false},
        {"a name that would break its section", "行情[1]", "10.0.0.2", "7710", -1, false},
        {"a name already taken", "行情本机", "10.0.0.2", "7710", -1, false},
        {"a name too long for the record", nullptr, "10.0.0.2", "7710", -1, false},
    };
    // Stands in for the table row whose name is nullptr. It starts with a valid class prefix, so
    // its length of over 130 characters is what gets it refused.
    const CString longName = CString("行情") + CString(std::string(130, 'x'));
    for (const Case& c : cases) {
        const CString name = c.name ? CString(c.name) : longName;
        const CString fault = book.Check(name, c.address, c.port, c.index);
        EXPECT_EQ(fault.IsEmpty(), c.accepted) << c.what << ": " << fault.GetString();
        // Picks the refused rows whose name and port are good and whose address is not empty.
        // There the address alone can be at fault, so the message has to contain 地址. The row
        // without an address is left out of this check.
        if (!c.accepted && c.name && std::string(c.name) == "行情备用" && std::string(c.port) == "7710" && c.address[0]) {
            EXPECT_GE(fault.Find("地址"), 0) << c.what << ": the message names the address";
        }
    }
}

// An IPv4 address is stored as the connection reads it: a part written with
// leading zeros is decimal, not the octal the resolver would take.
TEST_F(ServerRecordBookTest, AnAddressIsStoredInTheFormItIsConnectedTo) {
    // The part 010 must come out as 10, where an octal reading would give 8, and 001 as 1. A host
    // name is not normalised: Hq.Example.com keeps its capitals after Edit.
    ServerRecordBook book(m_path.c_str());
    book.Load(kAnyServerClass);
    ASSERT_TRUE(book.Check("行情备用", "192.168.001.010", "7710", -1).IsEmpty());
    // Add returns the new record's index, which stays valid for Record and Edit below.
    const int index = book.Add("行情备用", "192.168.001.010", 7710);
    EXPECT_STREQ(book.Record(index).m_szAddress, "192.168.1.10");
    book.Edit(index, "行情备用", "Hq.Example.com", 7710);
    EXPECT_STREQ(book.Record(index).m_szAddress, "Hq.Example.com");
}

// Covers add, rename and delete in one Save, next to data the book must leave alone: a server of
// another class and a section of another kind in the same file.
TEST_F(ServerRecordBookTest, SaveWritesAddedEditedAndDeletedRecordsAndKeepsTheRest) {
    AddServer("行情本机", "127.0.0.1", 7709, 0x5A);
    AddServer("行情旧站", "10.0.0.9", 7709);
    AddServer("期货一号", "10.0.0.3", 7720);
    SetCurrent("行情本机");
    // Written straight to the file, past the book and CProfileIni, to show that Save keeps a
    // section it does not manage.
    ASSERT_TRUE(WritePrivateProfileString("资讯站点", "Socket/Http/Https_Cur_Server", "资讯一号", m_path.c_str()));

    ServerRecordBook book(m_path.c_str());
    book.Load(kServerClassQuotes);
    ASSERT_EQ(book.Count(), 2);  // the futures server is another class
    book.Add("行情备用", "10.0.0.2", 7710);
    // The index is looked up by name just before it is used, so the test does not rely on where
    // Add placed the new record. The edit changes the name and the port together.
    book.Edit(book.Find("行情本机"), "行情本地", "127.0.0.1", 7711);
    book.Remove(book.Find("行情旧站"));
    ASSERT_TRUE(book.Save());

    std::vector<CString> names;
    m_ini.ListServers(names, kAnyServerClass);
    // Three servers were seeded, one was added and one removed, and the rename replaces a name
    // without adding one: 3 + 1 - 1 = 3. A leftover 行情本机 section would make it four.
    ASSERT_EQ(names.size(), 3u);
    CommSettings record{};
    ASSERT_TRUE(m_ini.LoadServerRecord("行情备用", record, kServerClassQuotes));
    EXPECT_STREQ(record.m_szAddress, "10.0.0.2");
    EXPECT_EQ(record.m_wPort, 7710);
    ASSERT_TRUE(m_ini.LoadServerRecord("行情本地", record, kServerClassQuotes));
    EXPECT_EQ(record.m_wPort, 7711);
    EXPECT_EQ(record.m_reserved506[10], 0x5A) << "the plug-in's own bytes stay";
    EXPECT_FALSE(m_ini.LoadServerRecord("行情本机", record, kAnyServerClass)) << "the old name is gone";
    EXPECT_FALSE(m_ini.LoadServerRecord("行情旧站", record, kAnyServerClass));
    EXPECT_TRUE(m_ini.LoadServerRecord("期货一号", record, kServerClassFutures));
    // The renamed server is still its class's current server.
    SiteBlock site;
    // SetCurrent stored the old name 行情本机. Save has to carry the rename into the site block, or
    // the class would point at a server that no longer exists.
    ASSERT_TRUE(m_ini.LoadSiteInfo(site));
    EXPECT_STREQ(SiteCurrentServerName(site, kServerClassQuotes), "行情本地");
    EXPECT_EQ(GetPrivateProfileCString("资讯站点", "Socket/Http/Https_Cur_Server", "", m_path.c_str()), "资讯一号");
}

// Follows a connect choice: pick a server, give it a login, make it current and turn on
// auto-connect, then one Save. The check goes through LoadCurrentServer, which must find the
// chosen record by the name in the site block.
TEST_F(ServerRecordBookTest, TheConnectChoiceBecomesTheCurrentServerWithItsLoginAndAutoConnect) {
    AddServer("行情本机", "127.0.0.1", 7709);
    AddServer("行情备用", "10.0.0.2", 7710);
    SetCurrent("行情本机");
    ServerRecordBook book(m_path.c_str());
    book.Load(kServerClassQuotes);
    EXPECT_FALSE(book.AutoConnect());
    const int chosen = book.Find("行情备用");
    // The login belongs to the record at this index, while the current server is set by class and
    // name, so both calls are needed for the choice.
    book.SetLogin(chosen, "trader", "secret");
    book.SetCurrentServer(kServerClassQuotes, "行情备用");
    book.SetAutoConnect(true);
    ASSERT_TRUE(book.Save());

    SiteBlock site;
    ASSERT_TRUE(m_ini.LoadSiteInfo(site));
    EXPECT_EQ(site.m_byAutoConnect, 1);
    CommSettings settings{};
    ASSERT_TRUE(m_ini.LoadCurrentServer(settings, kServerClassQuotes, &site));
    EXPECT_STREQ(settings.m_szName, "行情备用");
    EXPECT_STREQ(settings.m_szUser, "trader");
    EXPECT_STREQ(settings.m_szPassword, "secret");
    EXPECT_EQ(settings.m_wPort, 7710);
}

// Without Save, the removal, the new record and the auto-connect flag stay in the book, and the
// file must match byte for byte.
TEST_F(ServerRecordBookTest, ABookNotSavedOrNotWritableLeavesTheFileAsItWas) {
    AddServer("行情本机", "127.0.0.1", 7709);
    SetCurrent("行情本机");
    const std::string before = ReadAll(m_path);
    {
        ServerRecordBook book(m_path.c_str());
        book.Load(kAnyServerClass);
        book.Remove(0);
        book.Add("行情备用", "10.0.0.2", 7710);
        book.SetAutoConnect(true);
    }  // cancelled: dropped without Save
    EXPECT_EQ(ReadAll(m_path), before);

    // The missing folder is not created, so loading yields an empty book. Adding still works in
    // memory, and the failure appears when Save returns false.
    ServerRecordBook nowhere((testsupport::MakeScratchDir("serverbook") + "missing/Communication.ini").c_str());
    nowhere.Load(kAnyServerClass);
    EXPECT_EQ(nowhere.Count(), 0);
    nowhere.Add("行情备用", "10.0.0.2", 7710);
    EXPECT_FALSE(nowhere.Save());
}

}  // namespace
