// The program folder's files that the main window's bars read, through the
// whole terminal (fuzz/FuzzTerminal.h) with the status bar's HTML pages at
// its top and bottom: the page file (Face\1\2\status_top.htm, and the
// bottom one alike) read again as a downloaded page is, then the top one
// filled with the index tickers of a status answer; and the scrolling
// ticker's news file (Setting\dynnews.ini) read into the ticker's items and
// into the top page's news marquee. The bars are drawn after each input.
//
// Input: the first byte chooses the file (bit 0: 0 the page, 1 the news
// file); the rest is the file.
#include <cstring>
#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "app/StockCode.h"
#include "bars/DlgToolBarStatus.h"
#include "bars/DynNewsSettings.h"
#include "bars/DynNewsWnd.h"
#include "bars/IndexStatusBar.h"
#include "bars/IndexTickerTable.h"
#include "bars/MainFrmTopTitle.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzTerminal.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr WORD kStatusTickerAnswer = 0x0A02;

std::string g_home;

std::string PagePath(const char* which) { return g_home + "Face/1/2/status_" + which + ".htm"; }

// The status bar's HTML pages, 24 pixels high each, with pages that have a
// place for the index cells.
void PrepareFolder(const std::string& home) {
    g_home = home;
    const std::string settings = home + "Setting/FilterMenu.cfg";
    WritePrivateProfileString("选项", "是否使用超文本状态条_顶部", "24", settings.c_str());
    WritePrivateProfileString("选项", "是否使用超文本状态条_底部", "24", settings.c_str());
    std::filesystem::create_directories(g_home + "Face/1/2");
    for (const char* which : {"top", "bottom"})
        fuzz::WriteFile(PagePath(which), "<html><body><table id=\"indexcells\"><tr><td>-</td></tr></table></body></html>");
}

// A status answer with the leading index's quote, as the server pushes it;
// the quote moves with every answer, so that the cells are filled again.
std::string StatusTickerAnswer() {
    static int round = 0;
    std::string answer(20, '\0');
    std::memcpy(answer.data(), &kStatusTickerAnswer, sizeof kStatusTickerAnswer);
    const int16_t count = 1;
    std::memcpy(answer.data() + 16, &count, sizeof count);
    StockCode code{};
    code.m_wMarket = 0x1100;
    std::memcpy(code.m_szCode, "1A0001", 6);
    IndexQuote quote{};
    quote.last = 3125000 + (++round % 1000);
    answer.append(reinterpret_cast<const char*>(&code), sizeof code);
    answer.append(reinterpret_cast<const char*>(&quote), sizeof quote);
    answer.resize(20 + 32, '\0');
    return answer;
}

bool Draws(CWnd* window) {
    if (!window || !::IsWindow(window->GetSafeHwnd())) return true;  // a bar the folder does not show
    CRect client;
    window->GetClientRect(&client);
    const ImageData image = RenderWindowToImage(window);
    return image.width == client.Width() && image.height == client.Height();
}

}  // namespace

void FuzzSetUp() { fuzz::StartTerminal(nullptr, &PrepareFolder); }

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    fuzz::Terminal& terminal = fuzz::StartTerminal(nullptr, &PrepareFolder);
    const std::string_view file = fuzz::Text(data + 1, size - 1);
    CIndexStatusBar* bar = GetIndexStatusBar();
    FUZZ_CHECK(bar != nullptr);
    auto* status = dynamic_cast<CDlgToolBarStatus*>(bar->GetParent());
    CMainFrmTopTitle* top = status ? status->GetHtmlBar(0) : nullptr;
    FUZZ_CHECK(top != nullptr && status->GetHtmlBar(1) != nullptr);
    if ((data[0] & 1) == 0) {
        fuzz::WriteFile(PagePath("top"), file);
        fuzz::WriteFile(PagePath("bottom"), file);
        top->Refresh();
        bar->NotifyBottomStatusPage();
        const std::string answer = StatusTickerAnswer();
        fuzz::SendAnswerToMainWindow(fuzz::kUnknownServerConnection, reinterpret_cast<const uint8_t*>(answer.data()),
                                     static_cast<DWORD>(answer.size()), static_cast<DWORD>(answer.size()));
    } else {
        fuzz::WriteFile(g_home + "Setting/dynnews.ini", file);
        GetDynNewsSettings().flags |= kDynNewsNews;
        if (CDynNewsWnd* ticker = GetDynNewsWnd()) {
            ticker->ReloadItems();
            ticker->Layout();
            FUZZ_CHECK(Draws(ticker));
        }
        top->UpdateNewsMarquee();
    }
    FUZZ_CHECK(terminal.AllPagesStand());
    FUZZ_CHECK(Draws(status));
    return 0;
}
