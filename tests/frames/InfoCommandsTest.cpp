// Information requests over HTTP: the information server's URL and the
// download job a request packet becomes, read back from a recording
// download plug-in wrapper while its call runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/TextEncoding.h"
#include "app/ui/DownloadJob.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/InfoCommands.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"
#include "tests/frames/MainFrameFixture.h"

namespace {

struct RecordedJob {
    int calls = 0;
    uint32_t kind = 0, message = 0, window = 0;
    int fetch = 0, fetchAgain = 0;
    std::string base, folder, folder2, program;
    std::vector<std::pair<std::string, std::string>> items;
};
// The plug-in entry is a plain function pointer without a context argument, so what it sees has to
// be stored in a global.
RecordedJob g_job;

std::string Text(uint32_t handle) {
    const auto* text = handles::ResolveAs<CString>(handle);
    return text ? text->GetString() : "<none>";
}

// The download plug-in's entry: the job holds only during the call.
int RecordJob(DownloadOperation* operation) {
    // The cast relies on the operation passed in being the leading part of a DownloadJobRecord,
    // which adds the list of items.
    const auto* record = reinterpret_cast<const DownloadJobRecord*>(operation);
    ++g_job.calls;
    g_job.kind = operation->operation;
    g_job.message = operation->notifyMessage;
    g_job.window = operation->notifyWindow;
    g_job.fetch = operation->fetch;
    g_job.fetchAgain = operation->fetchAgain;
    // Texts and items are copied out here because the handles cannot be resolved once the call has
    // ended.
    g_job.base = Text(operation->target);
    g_job.folder = Text(operation->downloadFolder);
    g_job.folder2 = Text(operation->downloadFolder2);
    g_job.program = Text(operation->programFolder);
    g_job.items.clear();
    // An item list that does not resolve leaves the recorded items empty.
    if (const auto* items = handles::ResolveAs<std::vector<DownloadJobItem>>(record->items))
        for (const DownloadJobItem& item : *items) g_job.items.emplace_back(item.name.GetString(), item.url.GetString());
    return 1;
}

struct InfoCommandsTest : mainframetest::MainFrameFixture {
    void SetUp() override {
        mainframetest::MainFrameFixture::SetUp();
        // The global outlives a test, so it is reset before each one.
        g_job = RecordedJob{};
        recorder.m_pOperatorA = &RecordJob;
    }
    // The current information server of Communication.ini.
    void Server(const char* address, const char* virtualPath) {
        // The lookup takes two steps: 资讯站点 names the current server, here 主站, and that name is the
        // section holding the address and the virtual path.
        const CString file = GetDirectory(DIR_SETTING) + "Communication.ini";
        WritePrivateProfileString("资讯站点", "Socket/Http/Https_Cur_Server", "主站", file.GetString());
        WritePrivateProfileString("主站", "Socket/Http/Https_Address0", address, file.GetString());
        WritePrivateProfileString("主站", "Socket/Http/Https_HttpVirtualPath0", virtualPath, file.GetString());
    }
    // A request of the type, its body bytes from offset 2 zero unless set.
    static std::string Packet(uint16_t type, size_t size) {
        std::string packet(size, '\0');
        // The type is copied in the machine's own byte order.
        std::memcpy(packet.data(), &type, 2);
        return packet;
    }
    // The text overwrites as many bytes as it has, so the packet keeps its size as long as the
    // text fits before the end.
    static void Put(std::string& packet, size_t at, const std::string& text) { packet.replace(at, text.size(), text); }
    int Send(const std::string& packet) {
        return SendInfoCommand(packet.data(), static_cast<int>(packet.size()), &recorder);
    }
    // The whole packet is encoded into the URL, so a changed byte anywhere in it would alter the
    // expected address.
    static std::string UrlOf(const std::string& base, const std::string& packet) {
        return base + EncodeInfoUrlRecord(packet.data(), static_cast<int>(packet.size())).GetString();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& item : g_job.items) names.push_back(item.first);
        return names;
    }

    // The wrapper is named after a library that is not meant to exist; its entry is replaced by
    // RecordJob in SetUp.
    CDownloadDll recorder{"NoSuchDownload.dll"};
};

TEST_F(InfoCommandsTest, TheServerUrlFollowsTheCurrentInformationServer) {
    // With nothing configured the local address is used, and the command name is Info, not the one
    // passed in.
    EXPECT_EQ(GetInfoServerUrl("NuvInfoCommand", "info/Info.dll?"), "http://127.0.0.1/info/Info.dll?Info&");
    Server("info.example", "vq/");
    // A configured virtual path replaces the default path given by the caller.
    EXPECT_EQ(GetInfoServerUrl("NuvInfoCommand", "info/Info.dll?"), "http://info.example/vq/NuvInfoCommand&");
    // An empty command adds neither a name nor the closing &.
    EXPECT_EQ(GetInfoServerUrl("", "info/Info.dll?"), "http://info.example/vq/");
    Server("info.example", "");
    // An empty virtual path falls back to the caller's path. When that is empty too, as below,
    // only the host remains and the command is dropped.
    EXPECT_EQ(GetInfoServerUrl("NuvInfoCommand", "info/Info.dll?"),
              "http://info.example/info/Info.dll?NuvInfoCommand&");
    EXPECT_EQ(GetInfoServerUrl("NuvInfoCommand", ""), "http://info.example/");
}

// A request for three stocks' items: one job of three items named by the
// codes, all with the packet's URL, reported to the main window.
TEST_F(InfoCommandsTest, EachCodeOfAStockRequestIsOneItemOfTheJob) {
    // The header takes 22 bytes and each stock 8, so three stocks make 46 bytes.
    std::string packet = Packet(0x0102, 22 + 3 * 8);
    // Byte 20 holds the number of stocks, which must agree with the records that follow.
    packet[20] = 3;
    // The code sits 2 bytes into its record, so the three codes start at 24, 32 and 40.
    Put(packet, 22 + 2, "600000");
    Put(packet, 30 + 2, "000001");
    Put(packet, 38 + 2, "600519");
    EXPECT_EQ(1, Send(packet));
    ASSERT_EQ(1, g_job.calls);
    EXPECT_EQ(g_job.kind, kDownloadInfoCommand);
    EXPECT_EQ(g_job.message, g_uMsgDownloadDataOther);
    // The record holds the window as a 32-bit handle, so the main window has to be converted
    // before comparing.
    EXPECT_EQ(g_job.window, HandleFromHwnd(main->GetSafeHwnd()));
    EXPECT_EQ(g_job.fetch, 1);
    EXPECT_EQ(g_job.fetchAgain, 1);
    EXPECT_EQ(g_job.base, "http://127.0.0.1/info/Info.dll?Info&");
    EXPECT_EQ(g_job.folder, GetDirectory(DIR_DOWNLOAD_DATA_TEMP).GetString());
    EXPECT_EQ(g_job.folder2, g_job.folder);
    EXPECT_EQ(g_job.program, GetAppDirectory().GetString());
    EXPECT_EQ(Names(), (std::vector<std::string>{"600000", "000001", "600519"}));
    // The items differ by name only, since one URL carries the complete request.
    for (const auto& item : g_job.items) EXPECT_EQ(item.second, UrlOf(g_job.base, packet));
}

TEST_F(InfoCommandsTest, TheRequestTypeNamesTheItems) {
    struct Case {
        uint16_t type;
        size_t size;
        size_t at;  // where the name is written
        const char* name;
        std::vector<std::string> names;
    };
    // The two 0x0B01 rows differ in size: with 40 bytes the name at 23 is read, while the 30-byte
    // packet must give no item.
    const Case cases[] = {
        {0x0901, 40, 16, "新闻栏目", {"新闻栏目"}},
        {0x0A03, 40, 16, "研究报告", {"研究报告"}},
        {0x0B01, 40, 23, "公告", {"公告"}},
        {0x0B01, 30, 0, "", {}},                  // the name would lie past the packet
        {0x0202, 24, 18, "600036", {"600036"}},  // the code of the stock at 16
        {0x0209, 20, 0, "", {"下载公式"}},
        {0x0305, 20, 0, "", {}},                  // no item for this type
        {0x0102, 22, 0, "", {}},                  // a count the packet does not hold
    };
    for (const Case& c : cases) {
        std::string packet = Packet(c.type, c.size);
        if (*c.name) Put(packet, c.at, c.name);
        // Five stocks would need 22 + 5 * 8 = 62 bytes, but the packet has 22, so the count must
        // not be trusted and no item results.
        if (c.type == 0x0102) packet[20] = 5;
        g_job = RecordedJob{};
        // The result is 1 even for packets that yield no items; 0 is returned for the null and the
        // empty packet below.
        EXPECT_EQ(1, Send(packet)) << std::hex << c.type;
        EXPECT_EQ(Names(), c.names) << std::hex << c.type;
    }
    g_job = RecordedJob{};
    EXPECT_EQ(0, SendInfoCommand(nullptr, 20, &recorder));
    EXPECT_EQ(0, SendInfoCommand("x", 0, &recorder));
    // The record was reset just before, so zero calls shows that neither of these reached the
    // plug-in.
    EXPECT_EQ(0, g_job.calls);
}

}  // namespace
