// Timing, start-up and preparation helpers shared by the benchmarks.
#pragma once

// Include only where the program is built with the GB18030 execution charset
// (the full <chrono> names the micro sign, which GBK cannot hold).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "comm/CommManager.h"
#include "comm/ReconnectTimer.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Time.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Window benchmarks draw off-screen unless the caller chose a platform.
struct OffscreenPlatform {
    OffscreenPlatform() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }
};

// The code text of stock i of the market below: "6%05d".
inline std::string BenchCodeOf(int i) {
    char code[8];
    std::snprintf(code, sizeof code, "6%05d", i % 100000);
    return code;
}

// A scratch program folder /tmp/<name>-<time>/ made current (once per
// process, removed at exit); its path, ending with '/'.
inline const std::string& ScratchProgramFolder(const char* name) {
    static const std::string home = "/tmp/" + std::string(name) + "-" + std::to_string(timeutil::NowMilliseconds()) + "/";
    static const struct Cleanup {
        ~Cleanup() { files::DeleteTree(home); }
    } cleanup;
    static const bool made = [] {
        files::CreateFolderTree(home);
        SetProgramFolder(home.c_str());
        return true;
    }();
    (void)made;
    return home;
}

// Shanghai (0x1100, date 20240105) with one kind 0x1101 of count stocks
// BenchCodeOf(i) named "股<i>", previous close 1000 + i % 500, applied as a
// server's code table would be; then the block-index and former-name markets.
inline void InstallBenchMarket(int count) {
    ByteWriter w;
    MarketSectionHead head{};
    std::memcpy(head.m_szName, "Bench", 5);
    head.m_wMarketType = 0x1100;
    head.m_nKindCount = 1;
    head.m_lDate = 20240105;
    w.Write(head);
    MarketKindInfo kind{};
    kind.m_wKindType = 0x1101;
    kind.m_nStockCount = static_cast<int16_t>(count);
    kind.m_nPriceExponent = kind.m_nDecimals = -1;
    w.Write(kind);
    w.Write(static_cast<int16_t>(count));
    w.Write(static_cast<int16_t>(0));
    for (int i = 0; i < count; ++i) {
        MarketCodeRecord r{};
        std::snprintf(r.m_szName, sizeof r.m_szName, "股%d", i);
        r.m_code.m_wMarket = 0x1101;
        r.m_code.SetCodeText(BenchCodeOf(i));
        r.m_lFirst = 1000 + i % 500;
        w.Write(r);
    }
    const std::string section = w.bytes();
    ApplyMarketCodeTable(section.data(), section.size(), count, nullptr, nullptr, true);
    CreateLocalMarkets();
}

// A hidden window that receives the communication plug-in's events ("NUV
// Comm Data" handed to the connection manager) and keeps the complete
// answers, for the benchmarks that talk to the loopback server.
class CommSinkWnd : public CWnd, public IConnectionEvents {
public:
    std::vector<std::string> answers;
    bool loggedIn = false;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT commData = RegisterWindowMessage("NUV Comm Data");
        if (message == commData) return GetCommManager()->OnCommData(this, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    LRESULT OnConnectionEvent(CommNotify* r) override {
        if (r->m_dwEvent == kCommEventConnected) loggedIn = true;
        if (r->m_dwEvent == kCommEventData && r->m_state == kCommDataComplete)
            answers.emplace_back(reinterpret_cast<const char*>(r->m_pData), r->m_dwTotal);
        return 1;
    }

    // Creates the window, makes the quote channel on the plug-in and logs
    // in to the server on 127.0.0.1:port; the failure's reason, or null.
    const char* ConnectQuotes(uint16_t port) {
        if (!CreateEx(0, nullptr, "sink", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr)) return "no window";
        CCommManager* manager = GetCommManager();
        manager->CreateChannels(HandleFromHwnd(GetSafeHwnd()), 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0);
        CCommConnection* connection = manager->GetConnection(1);
        if (!connection) return "no quotes connection (is libRecv.so beside the program?)";
        std::strcpy(connection->Settings().m_szName, "行情1");
        std::strcpy(connection->Settings().m_szAddress, "127.0.0.1");
        connection->Settings().m_wPort = port;
        connection->Connect();
        if (!guitask::WaitServingGui([&] { return loggedIn; }, std::chrono::seconds(5))) return "no login";
        return nullptr;
    }
};

// The reconnect timers stay still: the benchmarks connect by hand.
class NoReconnectTimers : public ReconnectTimerSource {
public:
    void Start(DWORD, DWORD, UINT) override {}
    void Stop(DWORD, DWORD) override {}
};

}  // namespace bench
