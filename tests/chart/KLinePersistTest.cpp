// Storing the K-line page: its archive record at the page-file versions,
// the initial layout keys of the main profile, and the chart layout block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/PageFileVersion.h"
#include "chart/pages/ChartLayoutBlock.h"
#include "chart/pages/KLinePageArchive.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"
#include "KLinePageFixture.h"

namespace {

using Column = std::vector<std::vector<std::string>>;

// Little-endian bytes as the archive writes them.
class Bytes {
public:
    // Appends the value's raw memory, so the template type sets the field's width: Put<int32_t>(6)
    // adds 06 00 00 00. The bytes come out little-endian because the host is. Name the type
    // wherever a literal would deduce another one.
    template <typename T>
    Bytes& Put(T value) {
        const auto* p = reinterpret_cast<const BYTE*>(&value);
        data.insert(data.end(), p, p + sizeof value);
        return *this;
    }
    // One length byte, then the characters without a terminator: "VOL" gives 03 56 4F 4C.
    Bytes& Text(const char* gbk) {
        const size_t n = std::strlen(gbk);
        data.push_back(static_cast<BYTE>(n));
        data.insert(data.end(), gbk, gbk + n);
        return *this;
    }
    std::vector<BYTE> data;
};

// Points the application's profile at a scratch ini file for each test and resets the global
// page-file version, so neither the profile keys nor the version carries over from one test to the
// next.
class KLinePersistTest : public klinetest::KLinePageFixture {
protected:
    void SetUp() override {
        KLinePageFixture::SetUp();
        if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>();
        ini = testsupport::MakeScratchDir("kline-persist") + "CorvelStar.ini";
        // The old pointer is put back in TearDown and not freed here. The replacement comes from
        // strdup, which is why TearDown releases it with free.
        savedProfile = AfxGetApp()->m_pszProfileName;
        AfxGetApp()->m_pszProfileName = strdup(path::FromNative(ini).c_str());
        SetPageFileVersion(7);
    }
    void TearDown() override {
        std::free(const_cast<char*>(AfxGetApp()->m_pszProfileName));
        AfxGetApp()->m_pszProfileName = savedProfile;
        SetPageFileVersion(7);
        KLinePageFixture::TearDown();
    }
    // The default page less MACD and the net value: [KLINE, MA], [VOL].
    void MakeTwoGroupPage() {
        MakePage(30);
        page->DeleteFigure(kMacdFigureId, 0);
        page->DeleteFigure(kNetValueFigureId, 0);
        ASSERT_EQ(Names(), (Column{{"KLINE", "MA"}, {"VOL"}}));
    }
    // Leaves the global version at the one given, so a later step that needs another must set it
    // again.
    std::vector<BYTE> Store(WORD version) {
        SetPageFileVersion(version);
        CMemFile file;
        {
            // The inner scope destroys the archive before the bytes are copied, so nothing is
            // still waiting in its buffer.
            CArchive ar(&file, CArchive::store);
            page->Serialize(ar);
        }
        const std::string& b = file.bytes();
        return std::vector<BYTE>(b.begin(), b.end());
    }
    // A page of the same stock loaded from bytes.
    std::unique_ptr<CCutTechAnalysis> Load(const std::vector<BYTE>& bytes, WORD version) {
        // The version must be the one the bytes were stored with, since the record doesn't have
        // the same fields at each version. An exception from Serialize passes through to the test,
        // and the unique_ptr frees the half-read page.
        SetPageFileVersion(version);
        CMemFile file;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.SeekToBegin();
        auto loaded = std::make_unique<CCutTechAnalysis>();
        CArchive ar(&file, CArchive::load);
        loaded->Serialize(ar);
        return loaded;
    }
    static Column NamesOf(const CCutTechAnalysis& p) {
        Column out;
        for (IFigureGroup* g : p.m_groups) {
            auto* group = dynamic_cast<CDragObjManager*>(g);
            std::vector<std::string> names;
            for (int i = 0; i < group->GetCount(); ++i) {
                auto* f = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(i));
                // A figure without an indicator is listed as an empty string, so it still counts
                // in its group.
                names.push_back(f->GetTechIndicator() ? f->GetTechIndicator()->GetName().GetString() : "");
            }
            out.push_back(names);
        }
        return out;
    }
    // The qualified call stores the base class part alone. Its length is the offset at which the
    // page's own fields begin in a full record.
    size_t BaseLength() {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        page->CCutBase::Serialize(ar);
        return file.bytes().size();
    }
    CString Profile(const char* key) {
        char value[2048] = {};
        // Both keys the tests read lie in this one section. A missing key gives an empty string,
        // which is how the tests see that nothing was written.
        GetPrivateProfileString("日线初始指标组合", key, "", value, sizeof value, path::FromNative(ini).c_str());
        return value;
    }

    std::string ini;
    const char* savedProfile = nullptr;
    // Set when no application object existed before the test. As a member it outlives TearDown,
    // which still goes through AfxGetApp().
    std::unique_ptr<CWinApp> ownApp;
};

TEST_F(KLinePersistTest, GoldenRecordAtVersionSeven) {
    MakeTwoGroupPage();
    // Four different values, so that two fields stored in the wrong order would show in the
    // comparison.
    page->m_nZoomLevel = 9;
    page->m_nPeriodKind = 1;
    page->m_barRequest.m_wUnit = 192;
    page->m_barRequest.m_wMultiple = 7;
    const size_t base = BaseLength();
    const std::vector<BYTE> bytes = Store(7);
    Bytes expected;
    expected.Put<BYTE>(0).Put<int32_t>(6).Text("日线").Put<int32_t>(9).Put<int32_t>(1).Put<uint16_t>(192).Put<uint16_t>(7);
    expected.Put<int32_t>(2);
    // The whole ratio array is stored, including the slots beyond the two groups in use.
    for (float ratio : page->m_fFigureRatio) expected.Put(ratio);
    // The id of MA is read from the page rather than written as a constant; MA is the second
    // member of the first group.
    const DWORD ma = page->FindFigureGroup(nullptr)->GetIds()[1];
    // The price object has no formula type of its own: 0.
    expected.Put<int32_t>(2).Put<int32_t>(1).Text("KLINE").Put<int32_t>(0).Put<int32_t>(0x20000);
    // A figure is a presence mark, its name, its type and its id. A group starts with its figure
    // count, so the two leading ones of the VOL line are the count and the presence mark.
    expected.Put<int32_t>(1).Text("MA").Put<int32_t>(1).Put<int32_t>(static_cast<int32_t>(ma));
    expected.Put<int32_t>(1).Put<int32_t>(1).Text("VOL").Put<int32_t>(1).Put<int32_t>(0x20001);
    // Must hold before the next line, which steps base bytes into the vector.
    ASSERT_EQ(bytes.size(), base + expected.data.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + static_cast<std::ptrdiff_t>(base), bytes.end()), expected.data);

    auto loaded = Load(bytes, 7);
    EXPECT_EQ(NamesOf(*loaded), (Column{{"KLINE", "MA"}, {"VOL"}}));
    EXPECT_EQ(loaded->GetPeriodCode(), 6);
    EXPECT_EQ(loaded->m_strPeriodTitle, CString("日线"));
    EXPECT_EQ(loaded->m_nZoomLevel, 9);
    EXPECT_EQ(loaded->m_nPeriodKind, 1);
    EXPECT_EQ(loaded->m_barRequest.m_wMultiple, 7);
    // The expected bytes have no field for the main or the bottom figure, so loading has to find
    // both again among the restored figures.
    EXPECT_EQ(loaded->m_pMainFigure, loaded->FindFigure(kMainKLineKey));
    EXPECT_EQ(loaded->m_pBottomFigure, loaded->FindFigure(kVolumeFigureId));
    EXPECT_EQ(loaded->m_fFigureRatio[0], page->m_fFigureRatio[0]);
}

TEST_F(KLinePersistTest, OlderVersionsLeaveTheirFieldsOut) {
    MakeTwoGroupPage();
    const size_t base = BaseLength();
    const size_t seven = Store(7).size();
    const std::vector<BYTE> six = Store(6);
    // In the golden record the period kind takes 4 bytes and the bar request's unit and multiple 2
    // each, which makes the 8.
    EXPECT_EQ(six.size(), seven - 8) << "no multi-period fields";
    const std::vector<BYTE> four = Store(4);
    // The 36 ratios are floats of 4 bytes, so version 4 is 144 bytes shorter than version 6 and
    // 152 shorter than version 7.
    EXPECT_EQ(four.size(), seven - 8 - 36 * 4) << "no ratios either";
    EXPECT_GT(four.size(), base);
    for (auto [bytes, version] : {std::pair{six, 6}, std::pair{four, 4}}) {
        auto loaded = Load(bytes, static_cast<WORD>(version));
        EXPECT_EQ(NamesOf(*loaded), (Column{{"KLINE", "MA"}, {"VOL"}})) << version;
    }
    // A damaged record (cut short) throws instead of reading on, and the
    // page it was read into keeps its figures.
    std::vector<BYTE> cut(six.begin(), six.end() - 5);
    // Going by the golden layout, the last 5 bytes are the id of VOL and one byte of its type, so
    // the reader runs out inside the last figure.
    EXPECT_THROW(Load(cut, 6), CArchiveException);
    CMemFile file(std::string(cut.begin(), cut.end()));
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(page->Serialize(ar), CArchiveException);
    EXPECT_EQ(Names(), (Column{{"KLINE", "MA"}, {"VOL"}}));
    // Page files walk past a stored page with the same reader.
    SetPageFileVersion(6);
    CMemFile whole(std::string(six.begin(), six.end()));
    CArchive scan(&whole, CArchive::load);
    ScanKLinePageObject(scan);
    // The scan must end exactly at the record's end, or whatever follows the page in a file would
    // be read from the wrong offset.
    EXPECT_EQ(scan.BytesLeft(), 0u);
}

TEST_F(KLinePersistTest, ZoomZeroOverlaysAndFiguresWithoutIndicator) {
    MakeTwoGroupPage();
    MessageBoxRecorder boxes;
    boxes.QueueResult(IDNO);
    const StockInfo other = StockOf("600036");
    ASSERT_EQ(page->AddOverlay(&other, kMainKLineKey, "KLINE", 0, nullptr), 0);
    ASSERT_EQ(page->m_barBuffers.size(), 2u);
    page->m_nZoomLevel = 0;
    CDrawTechKLine* vol = page->FindFigure(kVolumeFigureId);
    vol->m_pIndicator.reset();
    const std::vector<BYTE> bytes = Store(7);
    // Storing corrects the page itself and not just the record: a zoom level of 0 becomes 1 in
    // both.
    EXPECT_EQ(page->m_nZoomLevel, 1);
    EXPECT_EQ(page->m_barBuffers.size(), 1u) << "overlays are gone after storing";
    // VOL was alone in its group, so the group leaves no empty entry or extra semicolon behind.
    EXPECT_EQ(Profile("日线初始指标组合"), CString("KLINE,MA:1;")) << "the figure without indicator is left out";
    // Two int32 fields: figure count 1 and presence 0. An absent figure ends there, with no name,
    // type or id after the mark.
    const std::vector<BYTE> tail(bytes.end() - 8, bytes.end());
    EXPECT_EQ(tail, (std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0})) << "last group: one figure, presence 0";
    auto loaded = Load(bytes, 7);
    EXPECT_EQ(loaded->m_barBuffers.size(), 1u);
    EXPECT_EQ(loaded->m_nZoomLevel, 1);
}

TEST_F(KLinePersistTest, ProfileKeysAndHostStyles) {
    MakePage(30);
    // The indicator types: 0 writes no ':' part, 2 writes "NAME:2".
    page->FindFigure(kVolumeFigureId)->GetTechIndicator()->m_descriptor.ClearFlags(0xFF);
    CTechAnalysisObj* macd = page->FindFigure(kMacdFigureId)->GetTechIndicator();
    // All low flags are cleared first, so that 2 is the whole type and not combined with an
    // earlier flag.
    macd->m_descriptor.ClearFlags(0xFF);
    macd->m_descriptor.SetFlags(2);
    Store(7);
    // Commas separate the figures of a group and a semicolon closes each group. KLINE has no
    // suffix because its type is 0.
    EXPECT_EQ(Profile("日线初始指标组合"), CString("KLINE,MA:1,净值:1;VOL;MACD:2;"));
    // The value starts with the group count, followed by the ratios with six decimals each.
    CString ratios = "3";
    for (float r : page->m_fFigureRatio) {
        CString one;
        one.Format(",%f", static_cast<double>(r));
        ratios += one;
    }
    EXPECT_EQ(Profile("日线初始比例"), ratios);
    // One comma stands before each ratio, so 36 commas mean that the whole array is written though
    // the page has three groups.
    EXPECT_EQ(std::count(ratios.GetString(), ratios.GetString() + ratios.GetLength(), ','), 36);

    // The file is removed before each further Store; otherwise the keys of the previous one would
    // still be read and hide that nothing was written.
    std::remove(ini.c_str());
    host.SetHostFlag(0x1000000, FALSE);
    Store(7);
    EXPECT_EQ(Profile("日线初始指标组合"), CString(""));
    EXPECT_EQ(Profile("日线初始比例"), ratios) << "only the ratios";
    // Cleared again so that the next case tests flag 2 alone, which holds back both keys.
    host.ClearHostFlag(0x1000000, FALSE);

    std::remove(ini.c_str());
    host.SetHostFlag(2, FALSE);
    Store(7);
    EXPECT_EQ(Profile("日线初始指标组合"), CString(""));
    EXPECT_EQ(Profile("日线初始比例"), CString(""));
}

TEST_F(KLinePersistTest, LastGroupOfTwoLoadsItsFirstAsBottomAndSecondOverlaid) {
    MakeTwoGroupPage();
    CDrawTechKLine* vol = page->FindFigure(kVolumeFigureId);
    // MA is looked up through its place in the first group, because its id is not a fixed
    // constant. The check below pins the resulting order, on which the rest of the test depends.
    page->MoveFigureToGroup(kVolumeFigureId, page->FindFigure(static_cast<DWORD>(page->FindFigureGroup(nullptr)->GetIds()[1]))->GetId(), FALSE);
    ASSERT_EQ(Names(), (Column{{"KLINE"}, {"VOL", "MA"}}));
    (void)vol;
    auto loaded = Load(Store(7), 7);
    ASSERT_EQ(NamesOf(*loaded), (Column{{"KLINE"}, {"VOL", "MA"}}));
    auto* group = dynamic_cast<CDragObjManager*>(loaded->m_groups[1]);
    auto* first = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(0));
    auto* second = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(1));
    // The bottom figure is the first member of the last group, here VOL, not the last figure of
    // the page.
    EXPECT_EQ(loaded->m_pBottomFigure, first) << loaded->m_pBottomFigure->GetTechIndicator()->GetName().GetString();
    EXPECT_TRUE(first->TestState(kFigureSelectedState));
    EXPECT_EQ(second->m_bFlag1, 1);
}

TEST_F(KLinePersistTest, LayoutBlockRoundTripAndLyingCounts) {
    MakePage(30);
    auto record = std::make_unique<PaneContentRecord>();
    record->Init();
    page->SaveLayoutBlock(record.get(), 1);
    // Init left the count at 0, so a block that was skipped reads as having no groups.
    EXPECT_EQ(record->GetChartLayoutBlock()->m_nGroupCount, 0) << "flag set: nothing written";
    page->SaveLayoutBlock(record.get(), 0);
    const ChartLayoutBlock& block = *record->GetChartLayoutBlock();
    EXPECT_EQ(block.m_nPeriod, 6);
    EXPECT_EQ(block.GetPeriodTitle(), CString("日线"));
    std::vector<NamedStringList> groups;
    ASSERT_EQ(block.ReadGroups(groups), 3);
    EXPECT_EQ(groups[0].name, CString("KLINE"));
    // The first figure names the group and the others are its items: KLINE, MA, 净值 becomes the
    // name KLINE with two items.
    EXPECT_EQ(groups[0].items, (std::vector<CString>{"MA", "净值"}));
    EXPECT_EQ(groups[2].name, CString("MACD"));

    // Counts of a damaged file stop the reading at the table's end.
    ChartLayoutBlock lying;
    lying.m_nGroupCount = 1000;
    int32_t huge = 1 << 20;
    // A group is a 4-byte count followed by entries of 36 bytes. With one entry in the first
    // group, the second group's count lies at 4 + 36 = 40, and a million entries cannot fit behind
    // it.
    std::memcpy(lying.m_groupTable + 4 + 36, &huge, 4);
    int32_t one = 1;
    std::memcpy(lying.m_groupTable, &one, 4);
    // Skips the group's count and the entry's own leading 4 bytes to reach the name. With no
    // terminator, the reader has to stop at the field's 32 bytes.
    std::memset(lying.m_groupTable + 4 + 4, 'A', 32);  // a name of 32 bytes, no terminator
    groups.clear();
    EXPECT_EQ(lying.ReadGroups(groups), 1);
    EXPECT_EQ(groups[0].name.GetLength(), 32);
    ChartLayoutBlock zeros;
    zeros.m_nGroupCount = 1000;
    groups.clear();
    // A zero count takes 4 bytes and has no entries, so 512 groups use up a table of 2048 bytes.
    // The expression comes to 512.
    EXPECT_EQ(zeros.ReadGroups(groups), 1000 > 512 ? 512 : 1000) << "empty groups, four bytes each";
    ChartLayoutBlock none;
    none.m_nGroupCount = -3;
    // A negative count reads as no groups.
    EXPECT_EQ(none.ReadGroups(groups), 0);

    // Whole groups while they fit: 60 figures in one group do not.
    ChartLayoutEntry entry;
    // The text has 36 characters; the name keeps the first 32, the 26 letters and six digits.
    entry.Set(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_EQ(entry.GetName(), CString("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
}

TEST(PaneContentRecordTest, InitAndSharedLinkEntries) {
    auto a = std::make_unique<PaneContentRecord>();
    auto b = std::make_unique<PaneContentRecord>();
    // Filled with a nonzero pattern first, so that the zeros checked below must come from Init.
    std::memset(a->m_bytes, 0x5A, sizeof a->m_bytes);
    a->Init();
    int32_t v = 0;
    // The offset is odd, so the value is copied out rather than read through an int pointer.
    std::memcpy(&v, a->m_bytes + 15359, 4);
    EXPECT_EQ(v, 255);
    std::memcpy(&v, a->m_bytes + 15355, 4);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(a->m_bytes[0], 0);
    b->Init();
    EXPECT_EQ(a->SharesLinkEntry(nullptr), 0);
    // Writes one 16-bit entry of the link table that starts at byte 206; entry 11 lies at 206 + 22
    // = 228.
    auto link = [](PaneContentRecord& r, int i, int16_t value) { std::memcpy(r.m_bytes + 206 + 2 * i, &value, 2); };
    link(*a, 11, 3);
    // Without a second record the question is just whether this one has a link set. With one, both
    // must hold the same nonzero value at the same position.
    EXPECT_EQ(a->SharesLinkEntry(nullptr), 1);
    EXPECT_EQ(a->SharesLinkEntry(b.get()), 0);
    link(*b, 11, 4);
    EXPECT_EQ(a->SharesLinkEntry(b.get()), 0) << "different values";
    link(*b, 11, 3);
    EXPECT_EQ(a->SharesLinkEntry(b.get()), 1);
    link(*b, 5, 3);
    link(*b, 11, 0);
    EXPECT_EQ(a->SharesLinkEntry(b.get()), 0) << "other positions do not count";
}

}  // namespace

namespace {

// The groups' bands of the page, top to bottom.
std::vector<CRect> GroupRects(const CCutTechAnalysis& page) {
    std::vector<CRect> rects;
    for (IFigureGroup* g : page.m_groups)
        if (auto* group = dynamic_cast<CDragObjManager*>(g)) rects.push_back(group->GetBoundsRect());
    return rects;
}

TEST_F(KLinePersistTest, ASqueezedWindowKeepsEveryPanelAndStoresSaneShares) {
    MakePage(30);
    const Column before = NamesOf(*page);
    ASSERT_EQ(before.size(), 3u);
    // The heights run from 120 through 20 and 0 to -30, and the last rectangle is roomy again. The
    // check for restored bands after the loop depends on that order.
    for (const CRect& r : {CRect(0, 0, 380, 120), CRect(0, 0, 200, 20), CRect(0, 0, 200, 0), CRect(0, 0, 120, -30),
                           CRect(0, 0, 1600, 900)}) {
        page->SetRectOnHost(r, &host);
        EXPECT_EQ(NamesOf(*page), before) << r.Height();
        // Each band must start at or below the end of the one before and must not be inverted. A
        // height of zero is allowed, since a squeezed page has no room for all.
        int floor = r.top;
        for (const CRect& band : GroupRects(*page)) {
            EXPECT_GE(band.top, floor) << r.Height();
            EXPECT_GE(band.bottom, band.top) << r.Height();
            floor = band.bottom;
        }
    }
    for (const CRect& band : GroupRects(*page)) EXPECT_GT(band.Height(), 100) << "restored";
    // A squeezed column says nothing of the shares: taking them from it
    // gives the defaults.
    page->SetRectOnHost(CRect(0, 0, 200, 20), &host);
    page->LoadHeightRatios(1);
    EXPECT_FLOAT_EQ(page->m_fFigureRatio[1], 0.2f);

    Store(7);
    const std::string set = Profile("日线初始指标组合").GetString();
    EXPECT_NE(set.find("VOL"), std::string::npos) << set;
    EXPECT_NE(set.find("MACD"), std::string::npos) << set;
    // Three is the group count of the default page; the stored text must parse as valid shares for
    // that many groups.
    float shares[kMaxFigureGroups]{};
    EXPECT_TRUE(ParseHeightRatios(Profile("日线初始比例").GetString(), 3, shares)) << Profile("日线初始比例");
}

TEST_F(KLinePersistTest, ANewPanelGetsADefaultShareAndStoredZeroSharesReadAsDefault) {
    MakePage(30);
    page->CreateFigure("VOL", page->m_pMainBuffer, 0, TRUE, TRUE, FALSE);
    // The shares are taken again before Resize lays out the bands, so that the fourth group has
    // one.
    page->LoadHeightRatios(1);
    page->Resize(page->m_rect, &host, 0);
    const std::vector<CRect> bands = GroupRects(*page);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_GE(bands.back().Height(), 600 / 8) << "the new panel is seen, above the date axis";
    EXPECT_LT(bands.back().Height(), bands.front().Height());
    EXPECT_TRUE(HeightRatiosFit(4, page->m_fFigureRatio));

    // The shares are never stored below the smallest share ...
    MakePage(30);
    std::fill(std::begin(page->m_fFigureRatio), std::end(page->m_fFigureRatio), 0.0f);
    // The first group holds everything and the other two nothing. Storing lifts those two to the
    // smallest share and takes the difference from the first, which leaves 1 - 2 *
    // kMinFigureShare.
    page->m_fFigureRatio[0] = 1.0f;
    std::vector<BYTE> bytes = Store(7);
    float stored[3]{};
    const float first = 1.0f - 2 * kMinFigureShare;
    // Finds the ratios by the byte pattern of the expected first share, so the test needs no fixed
    // offset. The next two floats belong to the other groups.
    const auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const BYTE*>(&first),
                                reinterpret_cast<const BYTE*>(&first) + 4);
    ASSERT_NE(at, bytes.end());
    std::memcpy(stored, &*at, sizeof stored);
    EXPECT_FLOAT_EQ(stored[1], kMinFigureShare);
    // ... and a page file whose groups have no height opens with the default column.
    const float vanished[3] = {1.0f, 0.0f, -0.5f};
    // Overwrites the three floats in place, so the record keeps its length and its other fields.
    // One share is zero and one negative, and the loader replaces the set as a whole, including
    // the valid first share.
    std::memcpy(&*at, vanished, sizeof vanished);
    const std::unique_ptr<CCutTechAnalysis> loaded = Load(bytes, 7);
    float defaults[kMaxFigureGroups]{};
    DefaultHeightRatios(3, defaults);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(loaded->m_fFigureRatio[i], defaults[i]) << i;
}

}  // namespace
