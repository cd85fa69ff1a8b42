// The information page: what it asks the information service for (F10
// index and items, user-defined items), what it opens in its browser pane
// instead (address templates, addresses, HTML texts), how index answers
// fill its tabs and how texts reach its text pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/Environment.h"
#include "app/DirectoryTable.h"
#include "app/InfoRequests.h"
#include "app/PageFile.h"
#include "app/PacketRecords.h"
#include "pages/PageTemplates.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/VqMultiDocTemplate.h"
#include "bars/tabs/CoolTabItem.h"
#include "bars/tabs/NuvCoolTab.h"
#include "data/MarketRegistry.h"
#include "frames/ChildFrame.h"
#include "comm/RequestSending.h"
#include "pages/NuvNewsPreView.h"
#include "pages/VqDocManager.h"
#include "pages/VqDoc.h"
#include "pages/info/ViewInfo.h"
#include "platform/ByteReader.h"
#include "platform/Path.h"
#include "platform/ui/DialogBar.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/FileSystem.h"
#include "platform/ui/WinApp.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFramesSetup.h"
#include "tests/support/PopupTexts.h"
#include "tests/support/TestSupport.h"

namespace {

// Byte positions in a packet: the type is a word at 0 and the key four bytes at 4. Between them,
// byte 2 holds the serial. Requests also carry the stock code at 8 and the file name at 228.
constexpr int kTypeOffset = 0, kKeyOffset = 4, kFileNameOffset = 228;

struct SentRequest {
    WORD type = 0;
    int serial = 0;
    uint32_t key = 0;
    StockCode code{};
    std::string fileName;
};

// A 256-byte index item with its title and file name.
InfoItem Item(const char* title, const char* fileName) {
    // The item starts out zeroed and the texts are copied without their terminator, so the zero
    // bytes behind them end the strings. Nothing checks the lengths, so a title has to end before
    // the file name at byte 75.
    InfoItem item{};
    std::memcpy(item.data() + kInfoItemTitle, title, std::strlen(title));
    std::memcpy(item.data() + 75, fileName, std::strlen(fileName));
    return item;
}

// An F10 index answer (type 0x0502) of the serial.
std::vector<BYTE> IndexAnswer(int serial, const std::vector<InfoItem>& items) {
    // An answer is a header of 420 bytes with the size of the body at 416, and the items follow
    // without gaps. Two items of 256 bytes give a size of 512 and an answer of 932 bytes.
    std::vector<BYTE> b(420, 0);
    StoreUnaligned<WORD>(b.data(), 0x0502);
    b[2] = static_cast<BYTE>(serial);
    const char* fields = "%sF10资讯路径;演示; ;infopath.ini";
    std::memcpy(b.data() + 32, fields, std::strlen(fields));
    StoreUnaligned<int32_t>(b.data() + 416, static_cast<int32_t>(items.size() * kInfoItemSize));
    for (const InfoItem& item : items) b.insert(b.end(), item.begin(), item.end());
    return b;
}

// A text answer of the type, serial and key.
std::vector<BYTE> TextAnswer(WORD type, int serial, uint32_t key, const std::string& text) {
    // The text follows the same 420-byte header without a terminator, so its end is known only
    // from the size at 416. An empty text leaves the bare header with size 0.
    std::vector<BYTE> b(420 + text.size(), 0);
    StoreUnaligned<WORD>(b.data(), type);
    b[2] = static_cast<BYTE>(serial);
    StoreUnaligned<uint32_t>(b.data() + kKeyOffset, key);
    StoreUnaligned<int32_t>(b.data() + 416, static_cast<int32_t>(text.size()));
    if (!text.empty()) std::memcpy(b.data() + 420, text.data(), text.size());
    return b;
}

class InfoPageTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        SetCurrentInfoProvider("演示", false);
        pagetest::OpenPageFramesMain(app, main, manager);
        // A failed assertion inside the helper only returns from the helper, so SetUp has to stop
        // here itself before it uses the manager.
        if (HasFatalFailure()) return;
        auto* t = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                          RUNTIME_CLASS(CViewInfo));
        manager->AddDocTemplate(t);
        // The template must be registered under its number before OpenPage is asked for that
        // number.
        CVqDocManager::SetPageTemplate(28491, t);
        auto* frame = dynamic_cast<CVqChildFrame*>(manager->OpenPage(28491, nullptr, 0, 0, 0));
        ASSERT_NE(frame, nullptr);
        page = dynamic_cast<CViewInfo*>(frame->GetActiveView());
        ASSERT_NE(page, nullptr);
        // The recorder is set after the page has opened, so the list holds only what a test causes
        // itself. The fields are copied out of the packet during the call.
        SetServerRequestRecorder([this](const void* data, int length, int, int) {
            const auto* p = static_cast<const BYTE*>(data);
            SentRequest r;
            r.type = LoadUnaligned<WORD>(p + kTypeOffset);
            r.serial = p[2];
            r.key = LoadUnaligned<uint32_t>(p + kKeyOffset);
            std::memcpy(&r.code, p + 8, sizeof r.code);
            // A packet that ends at or before the file name leaves the name empty instead of being
            // read past its end.
            if (length > kFileNameOffset) r.fileName = reinterpret_cast<const char*>(p + kFileNameOffset);
            sent.push_back(r);
            return 1;
        });
    }
    void TearDown() override {
        // The recorder points into this fixture, so it goes first, before closing the page could
        // send anything.
        SetServerRequestRecorder({});
        SetCurrentInfoProvider("", false);
        pagetest::ClosePageFramesMain(app, main);
        ClearMarkets();
        EnvironmentFixture::TearDown();
    }
    const StockInfo* Stock() {
        const StockCode code = marketfixtures::Code(0x1101, "600000");
        return FindStock(&code, false);
    }
    void ShowUserItem(int item) {
        // User-defined items are numbered from 0 upwards from kind 28514, so item 2 is kind 28516
        // and item -1 is 28513, just below the range.
        page->GetPageRequest().m_lKind = 28514 + item;
        page->SendInfoRequest();
    }
    // Hands the bytes to the page as a finished transfer, with received equal to total. The result
    // is 1 when the page takes the answer and 0 when it turns it down as not its own.
    LRESULT Answer(const std::vector<BYTE>& bytes) {
        CommNotify notify;
        notify.m_state = kCommDataComplete;
        notify.m_pData = bytes.data();
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(bytes.size());
        return page->DispatchAnswer(0, reinterpret_cast<LPARAM>(&notify));
    }
    std::vector<CString> Navigated() {
        // The browser pane may not exist yet, which counts as nothing opened.
        return page->FindBrowserPane() ? page->FindBrowserPane()->Navigated() : std::vector<CString>{};
    }
    CString PaneText() {
        CString text;
        page->GetTextPane()->GetWindowText(text);
        return text;
    }
    std::vector<CString> TabCaptions() {
        std::vector<CString> captions;
        // The page may have no strip yet. The loop then does not run and the list stays empty, as
        // the test of a stale answer expects.
        CNuvCoolTab* tabs = page->GetIndexTabs();
        for (int i = 0; tabs && i < tabs->GetItemCount(); ++i)
            if (const CoolTabItem* item = tabs->GetItemAt(i)) captions.push_back(item->caption);
        return captions;
    }

    CWinApp app{"资料页测试"};
    CMDIFrameWnd* main = nullptr;
    CVqDocManager* manager = nullptr;
    CViewInfo* page = nullptr;
    std::vector<SentRequest> sent;
};

TEST_F(InfoPageTest, UserDefinedItemsOpenAddressesOrAskForTheirPath) {
    // Items are counted through all sections and the empty key is skipped: 网站 is 0, 文件 is 1, 路径 is
    // 2 and 多段 is 3. A leading number and comma are not part of the path, and of "q,r" only q is
    // asked for.
    WriteSetting("userdefinfo.ini",
                 "[甲]\r\n网站=1,http://a/b\r\n空=\r\n文件=0,p\r\n[乙]\r\n路径=p\r\n多段=2,q,r\r\n");
    ShowUserItem(0);
    EXPECT_EQ(Navigated(), std::vector<CString>{"http://a/b"});
    EXPECT_EQ(page->GetHtmlMode(), 1);
    EXPECT_TRUE(sent.empty()) << "an address is opened, never asked for";

    struct Case {
        int item;
        const char* title;
        const char* path;
    } cases[] = {{1, "文件", "p"}, {2, "路径", "p"}, {3, "多段", "q"}};
    for (const Case& c : cases) {
        sent.clear();
        ShowUserItem(c.item);
        ASSERT_EQ(sent.size(), 1u) << c.item;
        EXPECT_EQ(sent[0].type, 0x0504);
        // The request carries the page's current key, by which the page later tells its own text
        // answers from those meant for others.
        EXPECT_EQ(sent[0].key, page->GetInfoRequestKey());
        EXPECT_EQ(sent[0].fileName, c.path);
        EXPECT_EQ(page->GetInfoTitle(), CString(c.title));
        EXPECT_EQ(page->GetHtmlMode(), 0);
    }
    sent.clear();
    ShowUserItem(4);   // no fifth item
    ShowUserItem(-1);  // the menu's placeholder
    EXPECT_TRUE(sent.empty());
}

TEST_F(InfoPageTest, AnAddressTemplateOpensInLowerCaseAnyOtherValueIsAskedFor) {
    WriteSetting("infopath.ini", "[演示]\r\n上证F10资讯路径=HTTP://x/%S.htm\r\n");
    page->ShowStockRecord(Stock(), 1);
    EXPECT_EQ(Navigated(), std::vector<CString>{"http://x/600000.htm"});
    EXPECT_EQ(page->GetDefaultUrl(), CString("http://x/600000.htm"));
    EXPECT_TRUE(sent.empty());

    // A browser page shows its address for the next stock.
    page->ShowStockRecord(Stock(), 1);
    EXPECT_EQ(Navigated().size(), 2u);
    EXPECT_TRUE(sent.empty());

    WriteSetting("infopath.ini", "[演示]\r\n上证F10资讯路径=http://x/y.htm\r\n");
    // The page became a browser page in the steps before and would only show its address again.
    // Setting the kind back makes it read the changed setting.
    page->GetPageRequest().m_lKind = kInfoPageStock;
    page->ShowStockRecord(Stock(), 1);
    ASSERT_EQ(sent.size(), 1u) << "\"http:\" without \"%s\" is no template";
    EXPECT_EQ(sent[0].type, 0x0502);
    EXPECT_EQ(sent[0].code.GetCode(), CString("600000"));
    EXPECT_EQ(page->GetInfoTitle(), CString("浦发银行"));
    EXPECT_EQ(page->GetHtmlMode(), 0);
    // The text pane put the title on the page's list item and the stock in its strip.
    CNuvCoolTab* tabs = page->GetIndexTabs();
    ASSERT_NE(tabs, nullptr);
    CoolTabItem* list = tabs->GetFixedItem(0);
    ASSERT_NE(list, nullptr);
    // The "^" is appended to the title by the strip's list item and is not part of the stock's
    // name.
    EXPECT_EQ(list->caption, CString("浦发银行^"));
    EXPECT_EQ(tabs->GetStock().GetCode(), CString("600000"));
}

TEST_F(InfoPageTest, TextsGoToTheTextPaneHtmlAndAddressesToTheBrowser) {
    // The kind gives the written HTML file its name: 96 becomes 96.htm, while kind 0 falls back to
    // content.htm, as the last check shows.
    page->GetPageRequest().m_lKind = 96;
    if (!GetEnvironment()->FindFontItem(2009)) GetEnvironment()->InitColorsAndFonts();
    // Blanks before the first "<" do not keep the text from being taken as HTML. It is written to
    // a file and the browser pane is sent there.
    page->ShowInfoText("  <P>a", -1, "标题");
    const std::string htmlFile = path::ToNative((GetDirectory(DIR_HTML) + "96.htm").view());
    const std::string written = testsupport::ReadFileBytes(htmlFile);
    EXPECT_NE(written.find("<title>标题</title>"), std::string::npos);
    EXPECT_EQ(written.substr(written.size() - 4), "<P>a");
    // The information font (资讯浏览) leads the text, its size 12 below its height.
    CEnvValueItem* font = GetEnvironment()->FindFontItem(2009);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->font, nullptr);
    LOGFONT log = font->font->LogFont();
    CString base;
    // The font height may be negative, so its absolute value is used: a height of -16 would give
    // size 4. The title tag follows directly, so the whole beginning of the file can be compared.
    base.Format("<BASEFONT face=%s size=%d ></HEAD><title>", log.lfFaceName, static_cast<int>(std::labs(log.lfHeight)) - 12);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins with the expected text.
    EXPECT_EQ(written.rfind(base.GetString(), 0), 0u) << written;
    EXPECT_EQ(std::string(log.lfFaceName), "宋体");
    ASSERT_FALSE(Navigated().empty());
    EXPECT_EQ(Navigated().back(), GetDirectory(DIR_HTML) + "96.htm");
    EXPECT_EQ(page->GetHtmlMode(), 1);

    page->ShowInfoText("www.x.cn", -1, nullptr);
    EXPECT_EQ(Navigated().back(), CString("www.x.cn"));

    const std::string longAddress = "http://" + std::string(293, 'a');
    page->ShowInfoText(longAddress.c_str(), -1, nullptr);
    EXPECT_EQ(page->GetHtmlMode(), 0);
    EXPECT_EQ(PaneText(), CString(longAddress));
    // A lone line feed becomes a carriage return and line feed, the line end that the text pane
    // works with.
    page->ShowInfoText("第一行\n第二行", 0, nullptr);
    EXPECT_EQ(PaneText(), CString("第一行\r\n第二行"));

    page->GetPageRequest().m_lKind = 0;
    EXPECT_EQ(page->HtmlFilePath(), GetDirectory(DIR_HTML) + "content.htm");
}

// The display modes go into the page file with the browser's address and
// come back when the page is read again; a browser mode no page has reads
// as 0.
TEST_F(InfoPageTest, TheDisplayModesAndTheAddressAreKeptInThePageFile) {
    // An address that fails at once: the tab shows its error page there.
    page->NuvOpenIE2("http://127.0.0.1:1/b", 1);
    // The browser takes on the address asynchronously, so events are pumped for at most 300
    // rounds. If the address never arrives, the assertion after the loop fails the test instead of
    // letting it hang.
    for (int i = 0; i < 300 && page->FindBrowserPane()->GetPageUrl() != "http://127.0.0.1:1/b"; ++i)
        ProcessPendingEvents(10);
    ASSERT_EQ(page->FindBrowserPane()->GetPageUrl(), "http://127.0.0.1:1/b");
    page->SetBrowserMode(1);
    PageFileDocument written;
    written.pages.emplace_back();
    page->StorePageRecord(written.pages[0]);
    const std::string bytes = WritePageFile(written);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[2], 8) << "a page with modes is written at version 8";

    // The page moves on: another address, then a plain text.
    page->ShowInfoText("www.x.cn", -1, nullptr);
    // Address, HTML mode and browser mode now all differ from what was stored, so the values
    // checked after loading can only come from the page record.
    page->ShowInfoText("正文", 0, nullptr);
    page->SetBrowserMode(0);
    PageFileDocument read;
    ASSERT_TRUE(ReadPageFile(bytes.data(), bytes.size(), read).ok());
    ASSERT_EQ(read.pages.size(), 1u);
    page->LoadPageRecord(read.pages[0]);
    EXPECT_EQ(page->GetHtmlMode(), 1);
    EXPECT_EQ(page->GetBrowserMode(), 1);
    ASSERT_FALSE(Navigated().empty());
    EXPECT_EQ(Navigated().back(), CString("http://127.0.0.1:1/b"));
    EXPECT_TRUE(page->BrowserWindow()->IsWindowVisible());

    // A text page with browser mode 7: text pane, mode 0.
    read.pages[0].pageState = std::string("\x00\x07\x00\x00", 4);
    page->LoadPageRecord(read.pages[0]);
    EXPECT_EQ(page->GetHtmlMode(), 0);
    EXPECT_EQ(page->GetBrowserMode(), 0);
}

TEST_F(InfoPageTest, AnIndexAnswerFillsTheTabsAndAsksForTheFirstItemsText) {
    // The part before the semicolon names the index file and the part after it an item's file, so
    // stock 600000 asks for 600000.idx first and later for the file name found in the index item.
    WriteSetting("infopath.ini", "[演示]\r\n上证F10资讯路径=%s.idx;%s\r\n");
    page->ShowStockRecord(Stock(), 1);
    ASSERT_EQ(sent.size(), 1u);
    const int serial = sent[0].serial;
    EXPECT_EQ(sent[0].fileName, "600000.idx");

    // Another serial is stale.
    EXPECT_EQ(Answer(IndexAnswer(serial + 1, {Item("公司概况", "a.txt")})), 0);
    EXPECT_TRUE(TabCaptions().empty());

    // Clearing the list here leaves only the request that the accepted index answer sets off: type
    // 0x0503 for the file of the first tab.
    sent.clear();
    EXPECT_EQ(Answer(IndexAnswer(serial, {Item("公司概况", "a.txt"), Item("财务分析", "b.txt")})), 1);
    EXPECT_EQ(TabCaptions(), (std::vector<CString>{"公司概况", "财务分析"}));
    EXPECT_EQ(page->GetIndexTabs()->GetCurSel(), 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x0503);
    EXPECT_EQ(sent[0].fileName, "a.txt");

    // The item's text, only with the page's key.
    EXPECT_EQ(Answer(TextAnswer(0x0503, sent[0].serial, page->GetInfoRequestKey() + 1, "别人的")), 0);
    EXPECT_EQ(Answer(TextAnswer(0x0503, sent[0].serial, page->GetInfoRequestKey(), "主营业务：银行")), 1);
    EXPECT_EQ(PaneText(), CString("主营业务：银行"));
    EXPECT_EQ(page->GetHtmlMode(), 0);
}

TEST_F(InfoPageTest, APlainTextWithoutATabHidesTheStripUntilTabsComeBack) {
    WriteSetting("infopath.ini", "[演示]\r\n上证F10资讯路径=%s.idx;%s\r\n");
    page->ShowStockRecord(Stock(), 1);
    ASSERT_EQ(sent.size(), 1u);
    page->ShowInfoText("纯文本", -1, nullptr);
    EXPECT_TRUE(page->AreTabsHidden());
    ASSERT_NE(page->GetIndexTabs(), nullptr) << "the strip is kept for later answers";
    EXPECT_FALSE(page->GetIndexTabs()->IsWindowVisible());
    // Showing a plain text sent no request, so the serial of the first one is still current and
    // its late index answer is accepted.
    Answer(IndexAnswer(sent[0].serial, {Item("公司概况", "a.txt")}));
    EXPECT_FALSE(page->AreTabsHidden());
    EXPECT_TRUE(page->GetIndexTabs()->IsWindowVisible());
    EXPECT_EQ(TabCaptions(), std::vector<CString>{"公司概况"});
    // The text of the selected tab keeps its strip.
    ASSERT_EQ(sent.size(), 2u);
    // The second request was sent for the selected tab when the index arrived, and its text
    // belongs to that tab. That is why the strip stays, unlike with the text shown without a tab.
    Answer(TextAnswer(0x0503, sent[1].serial, page->GetInfoRequestKey(), "公司概况的正文"));
    EXPECT_EQ(PaneText(), CString("公司概况的正文"));
    EXPECT_TRUE(page->GetIndexTabs()->IsWindowVisible());
    CRect strip, text;
    page->GetIndexTabs()->GetWindowRect(&strip);
    page->GetTextPane()->GetWindowRect(&text);
    EXPECT_GT(strip.Height(), 0);
    EXPECT_GE(text.top, strip.bottom) << "the text lies below the strip";
}

// The page with its index tabs over an item's text: the picture to look
// at goes to CORVEL_TEST_OUTPUT when set.
TEST_F(InfoPageTest, PictureOfThePageWithItsTabsAndAnItemsText) {
    WriteSetting("infopath.ini", "[演示]\r\n上证F10资讯路径=%s.idx;%s\r\n");
    page->MoveWindow(0, 0, 500, 300);
    page->ShowStockRecord(Stock(), 1);
    ASSERT_EQ(sent.size(), 1u);
    Answer(IndexAnswer(sent[0].serial, {Item("公司概况", "a.txt"), Item("财务分析", "b.txt")}));
    ASSERT_EQ(sent.size(), 2u);
    Answer(TextAnswer(0x0503, sent[1].serial, page->GetInfoRequestKey(), "主营业务：银行\r\n注册资本：一百亿元"));
    // The strip and the text pane have to be placed for the 500 by 300 page before the picture is
    // taken.
    page->RecalcPaneLayout();
    const ImageData image = RenderWindowToImage(page);
    ASSERT_FALSE(image.IsNull());
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string folder = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("info-page");
    EXPECT_TRUE(SaveImageDataToPng(image, (folder + "page-CViewInfo.png").c_str()));
    // The strip and the text each draw more than their ground colour.
    auto marked = [&](const CRect& area) {
        int count = 0;
        // The pixel near the lower right corner is taken as the ground colour, so the area must be
        // free of text there. Right and bottom lie just outside the rectangle, so 2 less is inside
        // it and off the last row and column.
        const COLORREF ground = image.ColorAt(area.right - 2, area.bottom - 2);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += image.ColorAt(x, y) != ground ? 1 : 0;
        return count;
    };
    CRect strip, text;
    page->GetIndexTabs()->GetWindowRect(&strip);
    page->GetTextPane()->GetWindowRect(&text);
    page->ScreenToClient(&strip);
    page->ScreenToClient(&text);
    EXPECT_GT(marked(strip), 100) << "the tabs' captions";
    // Only the top 40 rows are counted, where the two lines of text stand. The minimum keeps the
    // area inside a pane that is lower than that.
    EXPECT_GT(marked(CRect(text.left, text.top, text.right, std::min(text.bottom, text.top + 40))), 100)
        << "the item's text";
    // Below its lines the pane shows the ground it paints on the screen.
    EXPECT_EQ(image.ColorAt(text.CenterPoint().x, text.bottom - 10), page->GetTextPane()->GetBackColour());
}

TEST_F(InfoPageTest, ARefillSelectsTheRememberedTabOnlyInsideTheCount) {
    WriteSetting("infopath.ini", "[演示]\r\n上证F10资讯路径=%s.idx;%s\r\n");
    page->ShowStockRecord(Stock(), 1);
    ASSERT_EQ(sent.size(), 1u);
    const int serial = sent[0].serial;
    Answer(IndexAnswer(serial, {Item("一", "1"), Item("二", "2"), Item("三", "3")}));
    // Selecting the tab does not count as a click here, so the message that the strip would send
    // follows by hand.
    page->GetIndexTabs()->SetCurSel(2, TRUE);
    page->SendMessage(g_uMsgTabActivated, 2, [&] {
        // The point is static because its address is used after the lambda has returned. Its y
        // carries the window handle of the strip and its x the kind of event, with the tab's index
        // in the wParam.
        static POINT info;
        info = POINT{-1, static_cast<LONG>(reinterpret_cast<intptr_t>(page->GetIndexTabs()->GetSafeHwnd()))};
        return reinterpret_cast<LPARAM>(&info);
    }());
    EXPECT_EQ(page->GetRememberedTab(), 2);

    // Activating the tab sent a new request, and each index answer taken sends another one for an
    // item's text. The next answer therefore has to carry the serial of the latest request or it
    // would be stale.
    const int now = sent.back().serial;
    Answer(IndexAnswer(now, {Item("一", "1"), Item("二", "2"), Item("三", "3")}));
    EXPECT_EQ(page->GetIndexTabs()->GetCurSel(), 2);
    // With a single item there is no tab 2 to select, so tab 0 is shown, but the remembered 2
    // survives for a longer list later.
    Answer(IndexAnswer(sent.back().serial, {Item("一", "1")}));
    EXPECT_EQ(page->GetIndexTabs()->GetCurSel(), 0);
    EXPECT_EQ(page->GetRememberedTab(), 2) << "one item keeps the remembered tab";
    // With two items the remembered 2 lies outside 0 to 1. Tab 0 is selected and, unlike with a
    // single item, the remembered tab drops to 0 as well.
    Answer(IndexAnswer(sent.back().serial, {Item("一", "1"), Item("二", "2")}));
    EXPECT_EQ(page->GetIndexTabs()->GetCurSel(), 0);
    EXPECT_EQ(page->GetRememberedTab(), 0);
}

// The strip's "^" lists the index items; the chosen one is asked for and
// remembered, as a click on its tab would.
TEST_F(InfoPageTest, TheListItemOffersTheIndexItemsAndAsksForTheChosenOne) {
    WriteSetting("infopath.ini", "[演示]\r\n上证F10资讯路径=%s.idx;%s\r\n");
    page->ShowStockRecord(Stock(), 1);
    ASSERT_EQ(sent.size(), 1u);
    Answer(IndexAnswer(sent[0].serial, {Item("一", "1.txt"), Item("二", "2.txt"), Item("三", "3.txt")}));
    CNuvCoolTab* tabs = page->GetIndexTabs();
    ASSERT_NE(tabs, nullptr);
    const CoolTabItem* list = tabs->GetFixedItem(0);
    ASSERT_NE(list, nullptr);
    std::vector<CString> offered;
    // The tracker takes the place of the real menu, which would wait for the user. It keeps the
    // offered texts and answers 3; menu answers count from 1, so this is the item at index 2.
    SetPopupTracker([&](const PopupRequest& request) -> UINT {
        offered = testsupport::PopupTexts(request);
        return 3;
    });
    sent.clear();
    // For the list item the wParam is the item itself and not an index, and x is -3 where a click
    // on a tab has -1.
    POINT info{-3, static_cast<LONG>(reinterpret_cast<intptr_t>(tabs->GetSafeHwnd()))};
    page->SendMessage(g_uMsgTabActivated, reinterpret_cast<WPARAM>(list), reinterpret_cast<LPARAM>(&info));
    // The tracker writes into a local vector, so it is removed before the checks, which could end
    // the test early.
    SetPopupTracker(nullptr);
    EXPECT_EQ(offered, (std::vector<CString>{"1、一", "2、二", "3、三"}));
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_EQ(page->GetRememberedTab(), 2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x0503);
    EXPECT_EQ(sent[0].fileName, "3.txt");
}

TEST_F(InfoPageTest, TheTitleFollowsTheContent) {
    EXPECT_EQ(page->GetPageTitle(), CString("信息浏览"));
    page->GetPageRequest().m_lKind = kInfoPageBrowser;
    EXPECT_EQ(page->GetPageTitle(), CString("浏览器"));
    // The kind is still that of the browser, so the changed title shows that this flag is looked
    // at before the kind.
    page->SetHostFlag(0x20000, FALSE);
    EXPECT_EQ(page->GetPageTitle(), CString("基本面分析"));
}

// Records the boxes shown, answering OK.
struct ShownBoxes : IMessageBoxService {
    int Show(HWND, const CString& text, const CString& caption, UINT) override {
        // Caption and text are joined with a bar, so one comparison covers both.
        shown.push_back(caption + "|" + text);
        return IDOK;
    }
    std::vector<CString> shown;
};

// The picture is the page as the trader sees it: the text pane's lines
// are in it (the page itself draws nothing). A file that cannot be written
// and a kind the page cannot write are said, not passed over.
TEST_F(InfoPageTest, APictureExportHoldsTheTextPaneAndAFailureIsSaid) {
    page->MoveWindow(0, 0, 400, 300);
    page->ShowInfoText("第一行资料\r\n第二行资料\r\n第三行资料", -1, nullptr);
    page->RecalcPaneLayout();
    const std::string folder = testsupport::MakeScratchDir("info-export");
    ShownBoxes boxes;
    IMessageBoxService* previous = SetMessageBoxService(&boxes);
    // Kind 2 writes a picture and says nothing on success. The next two calls fail for different
    // reasons, a folder that does not exist and kind 0, and each leaves exactly one box.
    EXPECT_EQ(page->OnExport((folder + "page.bmp").c_str(), 2), 0);
    EXPECT_EQ(page->OnExport((folder + "missing/page.bmp").c_str(), 2), -1);
    EXPECT_EQ(page->OnExport((folder + "page.txt").c_str(), 0), -1);
    // The service is put back before the assertions, since the recorder is a local object and a
    // failed assertion leaves the test at once.
    SetMessageBoxService(previous);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0], CString("提示|导出文件失败!"));
    EXPECT_EQ(boxes.shown[1], CString("提示|此页面没有可以导出的内容。"));
    EXPECT_FALSE(files::Exists(folder + "page.txt"));
    // A 32-bit picture: count its colours; one colour is an empty page.
    const std::string bytes = testsupport::ReadFileBytes(folder + "page.bmp");
    // File header and information header take 14 and 40 bytes, and one 32-bit pixel takes 4 more.
    // A file of over 58 bytes thus holds more than a single pixel.
    ASSERT_GT(bytes.size(), 58u);
    ASSERT_EQ(bytes.substr(0, 2), "BM");
    // The bitmap header gives the start of the pixels at byte 10, so the count does not depend on
    // how long the headers are.
    const uint32_t offset = LoadUnaligned<uint32_t>(bytes.data() + 10);
    std::vector<uint32_t> colours;
    for (size_t at = offset; at + 4 <= bytes.size() && colours.size() < 3; at += 4) {
        // The fourth byte of a pixel is no colour and is masked out, so two pixels that differ
        // only there count as one colour. The loop stops at three colours because two are enough.
        const uint32_t pixel = LoadUnaligned<uint32_t>(bytes.data() + at) & 0xFFFFFF;
        if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) colours.push_back(pixel);
    }
    EXPECT_GE(colours.size(), 2u) << "the text is in the picture";
}

// The preview prints the text pane's lines, and while it shows the pane is
// in print colours (black on white); closing it brings the screen colours
// back.
TEST_F(InfoPageTest, ThePreviewPrintsTheTextAndThePaneKeepsPrintColoursUntilItCloses) {
    page->MoveWindow(0, 0, 400, 300);
    std::string text;
    for (int line = 1; line <= 20; ++line) text += "第" + std::to_string(line) + "行资料内容\r\n";
    page->ShowInfoText(text.c_str(), -1, nullptr);
    CInfoTextCtrl* pane = page->GetTextPane();
    auto paneColours = [&] { return std::make_pair(pane->GetBackColour(), pane->GetTextColour()); };
    // The colours are taken before the preview opens, as they are what must be back after it
    // closes.
    const auto screen = paneColours();
    page->SendMessage(WM_COMMAND, 57609, 0);
    ASSERT_TRUE(page->IsInPrintPreview());
    auto* preview = static_cast<CNuvPrintWnd*>(page->m_pPreviewFrame);
    ASSERT_NE(preview, nullptr);
    // An information page prints its own title: the bar's title edit is off.
    ASSERT_NE(preview->m_pPreview->Bar(), nullptr);
    EXPECT_FALSE(preview->m_pPreview->Bar()->GetDlgItem(CNuvNewsPreView::IDC_TITLE)->IsWindowEnabled());
    EXPECT_EQ(paneColours(), std::make_pair(RGB(255, 255, 255), RGB(0, 0, 0)));
    CBitmap sheet;
    ASSERT_TRUE(preview->m_pPreview->RenderSheet(sheet));
    const ImageData image = sheet.GetImageData();
    int inked = 0;  // rows with dark ink in them: the twenty lines of text
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const COLORREF c = image.ColorAt(x, y);
            // All three parts must be dark, so light grey edges of the letters do not count. The
            // row is left after its first dark pixel, and more than 150 rows for twenty lines
            // means over seven rows a line.
            if (GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96) {
                ++inked;
                break;
            }
        }
    EXPECT_GT(inked, 150);
    // The close box: the page hears that the preview ended.
    preview->SendMessage(WM_CLOSE, 0, 0);
    // The end of the preview may still wait in the event queue after the close message, so the
    // queue is emptied before the page is checked.
    ProcessPendingEvents();
    EXPECT_EQ(page->m_pPreviewFrame, nullptr);
    EXPECT_FALSE(page->IsInPrintPreview());
    EXPECT_EQ(paneColours(), screen);
}

class UserDefInfoEntryTest : public EnvironmentFixture {};

TEST_F(UserDefInfoEntryTest, ItemsCountOnlyKeysWithValuesOverAllSections) {
    // The key x has no value and takes no number, so y is item 0 and z is item 1 although it
    // stands in another section. The value comes back whole, with the "1," in front.
    WriteSetting("u.ini", "[a]\r\nx=\r\ny=1,v\r\n[b]\r\nz=w\r\n");
    CString name;
    EXPECT_EQ(FindUserDefInfoEntry("u.ini", 0, &name), CString("1,v"));
    EXPECT_EQ(name, CString("y"));
    EXPECT_EQ(FindUserDefInfoEntry("u.ini", 1, &name), CString("w"));
    EXPECT_EQ(name, CString("z"));
    // An index past the last item and a missing file both give an empty string, so a caller cannot
    // tell them apart by the result.
    EXPECT_EQ(FindUserDefInfoEntry("u.ini", 2, &name), CString());
    EXPECT_EQ(FindUserDefInfoEntry("missing.ini", 0, &name), CString());
}

}  // namespace

// The text pane's colours: the profile's F10 colours on the information page
// of a page frame; the environment's information colours for a value
// without a comma and for a pane outside such a page, whatever the profile.
TEST_F(InfoPageTest, TheTextPaneTakesTheProfilesColoursOnlyOnTheInformationPage) {
    CInfoTextCtrl* pane = page->GetTextPane();
    ASSERT_NE(pane, nullptr);
    const COLORREF yellow = RGB(255, 255, 0), black = RGB(0, 0, 0);
    // Before the profile name is replaced the pane shows yellow on black, the same colours that a
    // value without a comma leads back to further down.
    EXPECT_EQ(pane->GetTextColour(), yellow);
    EXPECT_EQ(pane->GetBackColour(), black);
    const std::string profile = testsupport::MakeScratchDir("infocolours") + "app.ini";
    const char* previous = app.m_pszProfileName;
    // The name is a copy of its own made with strdup, so it is freed at the end of the test before
    // the old pointer goes back into the application.
    app.m_pszProfileName = strdup(profile.c_str());
    app.WriteProfileString("system", "F10前景颜色", "0,128,255");
    app.WriteProfileString("system", "F10背景颜色", "10,20,30");
    pane->ApplyColours();
    EXPECT_EQ(pane->GetTextColour(), RGB(0, 128, 255));
    EXPECT_EQ(pane->GetBackColour(), RGB(10, 20, 30));
    // The command applies the background again and must come to the same profile colour, not to
    // the one of the environment.
    pane->SendMessage(WM_COMMAND, CInfoTextCtrl::kCommandBackColour, 0);
    EXPECT_EQ(pane->GetBackColour(), RGB(10, 20, 30));

    app.WriteProfileString("system", "F10前景颜色", "255");
    pane->ApplyTextColour(false);
    EXPECT_EQ(pane->GetTextColour(), yellow);
    // With true the pane takes print colours, black on white, and the profile's background of
    // 10,20,30 is left aside although it is still set.
    pane->ApplyTextColour(true);
    pane->ApplyBackColour(true);
    EXPECT_EQ(pane->GetTextColour(), black);
    EXPECT_EQ(pane->GetBackColour(), RGB(255, 255, 255));

    CWnd parent;
    // This parent is a plain popup window without a page frame, so the pane in it falls back to
    // the environment's black although the profile still names another background.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    CInfoTextCtrl loose;
    ASSERT_TRUE(loose.Create(WS_CHILD, CRect(0, 0, 200, 100), &parent, 256));
    EXPECT_EQ(loose.GetBackColour(), black) << "outside the information page the profile is not read";
    loose.DestroyWindow();
    parent.DestroyWindow();
    free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = previous;
}

// A double click on the text: in list mode the index list comes back over
// the page; with tabs the click goes on to the page and nothing moves.
TEST_F(InfoPageTest, ADoubleClickOnTheTextBringsTheListBackInListMode) {
    WriteSetting("infopath.ini", "[演示]\r\n上证F10资讯路径=%s.idx;%s\r\n");
    page->ShowStockRecord(Stock(), 1);
    ASSERT_EQ(sent.size(), 1u);
    Answer(IndexAnswer(sent[0].serial, {Item("一", "1.txt"), Item("二", "2.txt")}));
    CInfoTextCtrl* pane = page->GetTextPane();
    CNuvCoolTab* tabs = page->GetIndexTabs();
    ASSERT_TRUE(pane && tabs);
    pane->ShowText("hello world");
    // Both windows are measured in the page's coordinates, so the rectangles before and after a
    // click can be compared directly.
    auto rectOf = [&](CWnd* window) {
        CRect rect;
        window->GetWindowRect(&rect);
        page->ScreenToClient(&rect);
        return rect;
    };
    const LPARAM onText = MAKELPARAM(12, 8);
    const CRect tabsBefore = rectOf(tabs), paneBefore = rectOf(pane);
    pane->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, onText);
    EXPECT_EQ(rectOf(tabs), tabsBefore);
    EXPECT_EQ(rectOf(pane), paneBefore);

    ASSERT_TRUE(tabs->SetListMode(TRUE));
    // In list mode this call gives the whole page to the text: the strip shrinks to height 0. The
    // double click that follows has to turn exactly this around.
    ASSERT_TRUE(page->OnFullScreenChild(1));
    EXPECT_EQ(rectOf(tabs).Height(), 0);
    EXPECT_GT(rectOf(pane).Height(), 0);
    pane->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, onText);
    EXPECT_GT(rectOf(tabs).Height(), 0) << "the list fills the page again";
    EXPECT_EQ(rectOf(pane).Height(), 0);
    tabs->SetListMode(FALSE);
}
