// The right-hand strip beside a Hong Kong stock and a futures contract, fed
// with built answers and painted off screen: the texts and colours of given
// cells, and pictures to look at (hk-panels.png, futures-panels.png; kept
// in CORVEL_TEST_OUTPUT when it names a folder).
#include <gtest/gtest.h>

#include <cstdlib>

#include "chart/panels/CutRBottom.h"
#include "chart/panels/DrawRFuturesInfo.h"
#include "platform/ui/RenderImage.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace quotepanels;

// Builds the strip under test, shows one tab at a time and feeds built packets to whichever panels
// are then visible. The shown panels paint into a recording context, which gives both the text
// calls to check and the pixels to save. A tab must therefore be selected before the packets are
// fed, and the painting comes last. The shots of one test gather in a vector that Save joins into
// a single picture. 300 by 600 is the common size of window, strip, context and shot, so a change
// to one has to reach the others.
class StripPictureTest : public MarketPanelTest {
public:
    void SetUp() override {
        MarketPanelTest::SetUp();
        host.window.MoveWindow(0, 0, 300, 600, FALSE);
    }
    // Feeds the packet to every shown panel of the strip.
    void FeedShown(CCutRBottom& bottom, const std::vector<BYTE>& packet) {
        // Hidden panels are passed over and get nothing later, so after another tab is selected
        // the packets have to be fed again. Shown panels that take no answers drop out at the
        // cast.
        for (CVqDrawObj* panel : bottom.CreatedPanels())
            if (panel->IsVisible())
                if (auto* target = dynamic_cast<CVqAnswerTarget*>(panel)) Feed(*target, packet);
    }
    // Paints the shown panels as the page does and records what they drew.
    static std::vector<DcRecord> PaintShown(CCutRBottom& bottom, CRecordingDC& dc) {
        // Starts from black, so parts that no panel paints still have a known colour in the
        // picture. The fill is recorded too, but the DrawText filter leaves it out of the result.
        dc.FillSolidRect(0, 0, 300, 600, 0);
        for (CVqDrawObj* panel : bottom.CreatedPanels())
            if (panel->IsVisible()) panel->DrawContent(&dc, 0);
        return dc.CallsOf("DrawText");
    }
    // The drawn texts, for failure messages.
    static std::string Joined(const std::vector<DcRecord>& texts) {
        // The brackets keep leading blanks visible: " 1000" is reported as "[ 1000]".
        std::string all;
        for (const DcRecord& call : texts) all += "[" + call.text + "]";
        return all;
    }
    // Compares the whole text, leading blanks included, and gives the first match in drawing
    // order. The pointer leads into texts, so that vector must outlive its use; a text that was
    // not drawn gives nullptr.
    static const DcRecord* Find(const std::vector<DcRecord>& texts, const std::string& text) {
        for (const DcRecord& call : texts)
            if (call.text == text) return &call;
        return nullptr;
    }
    // Pictures side by side, saved as one.
    static void Save(const std::vector<ImageData>& shots, const char* name) {
        // Shot i fills the columns from i * 300. With two shots the joined row is 600 wide, so
        // pixel (10, 2) of the second lands at 2 * 600 + 300 + 10 = 1510. A smaller shot leaves
        // opaque black around it, a larger one is cut off.
        ImageData all;
        all.height = 600;
        all.width = static_cast<int>(shots.size()) * 300;
        all.argb.assign(static_cast<size_t>(all.width) * all.height, 0xFF000000u);
        for (size_t i = 0; i < shots.size(); ++i)
            for (int y = 0; y < std::min(600, shots[i].height); ++y)
                for (int x = 0; x < std::min(300, shots[i].width); ++x)
                    all.argb[static_cast<size_t>(y) * all.width + i * 300 + x] = shots[i].Pixel(x, y);
        const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
        const std::string folder = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("strip-pictures");
        EXPECT_TRUE(SaveImageDataToPng(all, (folder + name).c_str()));
    }
};

// Lays out 64 bytes: two parts of 20 bytes, both carrying the code, then three entries of 8 from
// offset 40. An entry is four characters and two 16-bit numbers, so the third one starts at 56
// with its numbers at 60 and 62.
std::vector<BYTE> BrokerQueue(const StockCode& code) {
    std::vector<BYTE> p(20 + 20 + 8 * 3, 0);
    StoreUnaligned<WORD>(&p[0], 0x0A05);
    std::memcpy(&p[8], &code, 8);
    StoreUnaligned<int32_t>(&p[16], 1);
    std::memcpy(&p[20], &code, 8);
    StoreUnaligned<int32_t>(&p[36], 3);
    const char* brokers[3] = {"1000", "2000", "3000"};
    for (int i = 0; i < 3; ++i) {
        // Copies the four characters without the closing zero, which would fall into the number
        // that follows.
        std::memcpy(&p[40 + 8 * i], brokers[i], 4);
        StoreUnaligned<int16_t>(&p[44 + 8 * i], 0);
        StoreUnaligned<int16_t>(&p[46 + 8 * i], static_cast<int16_t>(i < 2 ? 1 : 2));
    }
    return p;
}

TEST_F(StripPictureTest, AHongKongStocksPanelsShowTheirFigures) {
    // The broker names and the static record are written before the strip is built, so they are in
    // place whenever a panel looks them up.
    WriteBrokers(1, "NC0=甲证券\r\nNE0=Alpha\r\nCS0=1000\r\nCE0=1000\r\n");
    HkStatic record;
    record.code = hk.m_code;
    record.name = "腾讯控股";
    record.calls = {Code(kHkType, "12345")};
    WriteHkStatic({record});
    CCutRBottom bottom(CRect(), &hk, &host);
    bottom.SetPanelType(3);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &host);
    HkQuote q;
    q.volume = 1000001;
    std::vector<BYTE> statistics = Answer(0x0609, 5, hk.m_code, 1, std::vector<BYTE>(60, 0));
    // Offsets count from the start of the packet, not of the 60-byte body: the number at 76 ends
    // at byte 80.
    StoreUnaligned<int32_t>(&statistics[28], 100000);
    StoreUnaligned<int32_t>(&statistics[52], 101000);
    StoreUnaligned<int32_t>(&statistics[76], 1000);  // historical volatility 1.000
    struct Tab {
        int command;
        // Blanks in front belong to the expected text. 1000001 shares round to "1.00M", and "
        // 12345" is the code entered in record.calls.
        const char* text;  // a text the tab's panel draws
    } tabs[] = {{40012, "1.00M"}, {40013, " 1.00K"}, {40015, " 1000"}, {40018, " 12345"}, {40019, "1.000"}};
    std::vector<ImageData> shots;
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.command);
        bottom.SelectPanel(tab.command);
        // Matches the 5 given to Answer above. It is set after the tab change, so whatever serial
        // the selection leaves behind does not matter.
        SetRequestSerialForTesting(5);  // the statistics answer the strip's last request
        ASSERT_NE(bottom.GetTabPanel(tab.command), nullptr);
        FeedShown(bottom, Push({RecordOf(hk.m_code, {}, HkBody(q))}));
        FeedShown(bottom, statistics);
        FeedShown(bottom, BrokerQueue(hk.m_code));
        CRecordingDC dc(300, 600);
        const auto texts = PaintShown(bottom, dc);
        const DcRecord* shown = Find(texts, tab.text);
        // Stops here when the text is missing, since shown is dereferenced below.
        ASSERT_NE(shown, nullptr) << tab.text << Joined(texts);
        if (tab.command == 40012) {
            EXPECT_EQ(shown->textColor, *EnvColour(9)) << "成交股数 in the rising colour";
        }
        shots.push_back(dc.GetImageData());
    }
    Save(shots, "hk-panels.png");
}

TEST_F(StripPictureTest, AFuturesContractsPanelsShowTheirFigures) {
    CCutRBottom bottom(CRect(), &futures, &host);
    bottom.SetPanelType(3);
    bottom.SetRectOnHost(CRect(0, 0, 300, 600), &host);
    FuturesQuote q;
    q.shortClose = 0;
    std::vector<ImageData> shots;
    // One strip serves both tabs, so the last price must still be drawn after the change to 40028,
    // while 5000 is asked of that tab alone.
    for (int command : {40026, 40028}) {
        SCOPED_TRACE(command);
        bottom.SelectPanel(command);
        FeedShown(bottom, Push({RecordOf(futures.m_code, HeadPart{0, 7, 40, 50, 0, 3}, FuturesBody(q))}));
        CRecordingDC dc(300, 600);
        const auto texts = PaintShown(bottom, dc);
        EXPECT_NE(Find(texts, "3020"), nullptr) << "the last price in the information table";
        if (command == 40028) {
            EXPECT_NE(Find(texts, "5000"), nullptr) << "持仓 in lots";
        }
        shots.push_back(dc.GetImageData());
    }
    // The loop ends on 40028, so the layout checked here is the one that tab leaves in the top
    // panel.
    auto* info = dynamic_cast<CDrawRFuturesInfo*>(bottom.GetTopPanel());
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsDepthLayout());
    Save(shots, "futures-panels.png");
}

}  // namespace
