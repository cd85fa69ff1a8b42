// The K-line figure's user drawings with two stub tools: placement by a
// click, the mouse and keys routed to the current drawing, the drawing
// commands, copies, the drawings file and the trade drawings of ".exchange".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "chart/figures/DrawToolFactory.h"
#include "chart/framework/CursorDataRecord.h"
#include "chart/pages/ExchangeMarks.h"
#include "KLinePageFixture.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ui/Messages.h"

namespace {

// A tool that keeps one number and its name in its archive and records
// what the figure routes to it.
class StubDrawing : public CUserDrawing {
public:
    explicit StubDrawing(const CRect& rect) : CUserDrawing(rect) {}
    // An entry in the file has no length of its own, so loading must read exactly the bytes that
    // storing wrote, in the same order. Otherwise the next entry would start at the wrong place.
    void Serialize(CArchive& ar) override {
        CVqDrawObj::Serialize(ar);
        if (ar.IsStoring()) {
            ar << value;
            ar.Write(m_szName, sizeof m_szName);
        } else {
            ar >> value;
            ar.ReadExact(m_szName, sizeof m_szName);
        }
    }
    int MouseHit(CPoint p, CVqView*, int, UINT) override {
        // Works on an ordered copy, since a drawing's corners may be dragged past each other. The
        // two extra pixels let a horizontal line of no height be hit, as an empty rectangle
        // contains no point. The answer -1 stands for the whole drawing rather than one of its
        // anchors.
        CRect r = m_rect;
        r.NormalizeRect();
        r.InflateRect(2, 2);
        return r.PtInRect(p) ? -1 : 0;
    }
    void TrackRect(int code, CPoint p, CVqView*, UINT) override {
        trackedCode = code;
        trackedPoint = p;
    }
    int OnKey(UINT key, UINT, UINT, CVqView*) override {
        lastKey = static_cast<int>(key);
        return 1;
    }
    void EditProperties(int code, CVqView*) override { editedCode = code; }
    void DrawContent(CDC*, int) override { ++draws; }
    void BeginPlacement(CVqView*) override { ++placements; }
    int PrepareTrade(const BYTE*) override { return ++trades; }

    LONG value = 0;
    int trackedCode = 0;
    CPoint trackedPoint;
    int lastKey = 0;
    int editedCode = 0;
    int draws = 0;
    int placements = 0;
    int trades = 0;
};

// The tool code and the figure are ignored, so the type code and name seen in the tests were set
// by the figure after the drawing was made.
CUserDrawing* MakeStub(int, const CRect& rect, CVqMinuteFigure*) { return new StubDrawing(rect); }

StubDrawing* Stub(CUserDrawing* drawing) { return dynamic_cast<StubDrawing*>(drawing); }

// A drawings file: header, count and raw entries.
std::string DrawingFile(LONG count, const std::string& entries) {
    // The head is four 32-bit values, 0, 1, 0, 0, followed by the count. The count is not checked
    // against the entries, which lets a test write a file that claims more than it holds.
    std::string bytes(16, '\0');
    bytes[4] = 1;
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    return bytes + entries;
}

std::string Code(LONG code) { return std::string(reinterpret_cast<const char*>(&code), 4); }

class UserDrawingsTest : public klinetest::KLinePageFixture {
protected:
    void SetUp() override {
        KLinePageFixture::SetUp();
        MakePage(200);
        host.m_pCurrentCut = page.get();
        // Only the figure with this id has a drawings file, so most tests work on it.
        main = page->FindFigure(0x20000);
        ASSERT_NE(main, nullptr);
        plot = CRect(main->GetPainterRect());
        // New drawings are 100 pixels wide, and the plot needs room for one on either side of a
        // click.
        ASSERT_GT(plot.Width(), 200);
        // Drops the redraws caused by building the page, so that a test sees only those of its own
        // commands.
        host.redrawn.clear();
    }
    void TearDown() override {
        // The host lets go of the page before the base class takes the fixture down, so it keeps
        // no pointer to a page that is gone.
        host.m_pCurrentCut = nullptr;
        host.m_nPendingTool = 0;
        KLinePageFixture::TearDown();
    }
    CString FilePath() const { return GetDirectory(1) + "600000,10,1.dawline"; }
    // A press with a drawing command at a point of the plot.
    int Place(int tool, CPoint at) {
        // The pending command decides what the press means: with a registered tool the figure
        // makes a drawing at the point instead of looking for one.
        host.m_nPendingTool = tool;
        return main->HitTestHandle(at.x, at.y, &host, 1, 0);
    }
    std::string FileBytes() const {
        std::string bytes;
        files::ReadAll(FilePath().view(), bytes);
        return bytes;
    }

    // These codes have a maker as long as the fixture lives. 30090 is left out on purpose: a test
    // below needs a drawing code that nothing can make.
    ScopedDrawTool trend{30084, MakeStub};
    ScopedDrawTool level{30101, MakeStub};
    ScopedDrawTool trade{30102, MakeStub};
    CDrawTechKLine* main = nullptr;
    CRect plot;
};

TEST_F(UserDrawingsTest, APressWithoutToolOrDrawingGivesTheBarUnderIt) {
    const CPoint inside(plot.left + plot.Width() / 2, plot.top + 20);
    // The press answers the bar's index plus one, so that 0 can mean no bar even though index 0 is
    // a valid bar.
    const int bar = main->HitTestBar(inside.x, inside.y, TRUE);
    ASSERT_GE(bar, 0);
    EXPECT_EQ(main->HitTestHandle(inside.x, inside.y, &host, 1, 0), bar + 1);
    EXPECT_EQ(main->HitTestHandle(plot.right + 50, plot.top, &host, 1, 0), 0) << "no bar there";
    EXPECT_EQ(main->HitTestHandle(inside.x, inside.y, nullptr, 1, 0), 0) << "no host";
    EXPECT_EQ(main->m_pCurrentDrawing, nullptr);
}

TEST_F(UserDrawingsTest, AClickWithAToolMakesTheDrawingThatTheDragThenPlaces) {
    const CPoint at(plot.left + 40, plot.top + 30);
    ASSERT_EQ(Place(30084, at), kDragHitCode);
    ASSERT_EQ(main->m_drawings.size(), 1u);
    StubDrawing* made = Stub(main->m_drawings[0]);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeCode(), 30084);
    EXPECT_EQ(made->GetDisplayName(), "线段");
    // The drawing starts as a square of 100 pixels with its first corner at the click, and the
    // drag then moves the second anchor.
    EXPECT_EQ(made->m_rect, CRect(at.x, at.y, at.x + 100, at.y + 100));
    EXPECT_EQ(main->m_pCurrentDrawing, made);
    EXPECT_EQ(main->m_nDrawingHit, 2) << "the second anchor follows the drag";
    EXPECT_EQ(made->placements, 1);
    // After one click the command is replaced by this word rather than by 0. While it stands, a
    // press neither makes nor selects a drawing, as the last checks of this test show.
    EXPECT_EQ(host.m_nPendingTool, 0x75970000) << "the command acts for one click";
    EXPECT_TRUE(files::Exists(FilePath().view())) << "a new drawing is saved at once";

    // The drag goes to the drawing's part; a move with the placing word set makes nothing.
    main->TrackHandle(kDragHitCode, at.x + 60, at.y + 50, &host);
    EXPECT_EQ(made->trackedCode, 2);
    EXPECT_EQ(made->trackedPoint, CPoint(at.x + 60, at.y + 50));
    EXPECT_EQ(main->HitTestHandle(at.x, at.y, &host, 1, 0), 0) << "a press with no table tool";
    EXPECT_EQ(main->m_drawings.size(), 1u);
}

TEST_F(UserDrawingsTest, TheHorizontalLineNearThePlotsRightEdgeIsPlacedLeftOfTheClick) {
    const int y = plot.top + 30;
    // The line is 100 pixels long. At 111 from the right edge it runs right and ends 11 short of
    // the edge. At 109 it would end only 9 short, so it is laid to the left and ends at the click.
    struct Case {
        int x;
        CRect rect;
    } cases[] = {
        {plot.right - 111, CRect(plot.right - 111, y, plot.right - 11, y)},
        {plot.right - 109, CRect(plot.right - 209, y, plot.right - 109, y)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Place(30101, CPoint(c.x, y)), kDragHitCode);
        EXPECT_EQ(main->m_pCurrentDrawing->m_rect, c.rect) << c.x;
        EXPECT_EQ(main->m_nDrawingHit, 1);
    }
}

TEST_F(UserDrawingsTest, APressSelectsTheDrawingUnderItAndTheFigureRoutesMouseKeysAndProperties) {
    ASSERT_EQ(Place(30084, CPoint(plot.left + 40, plot.top + 30)), kDragHitCode);
    // With the command at 0 a press selects again; the word left behind by the placing click would
    // prevent it.
    host.m_nPendingTool = 0;
    main->m_pCurrentDrawing = nullptr;
    EXPECT_EQ(main->HitTestHandle(plot.left + 41, plot.top + 31, &host, 1, 0), kDragHitCode);
    StubDrawing* stub = Stub(main->m_pCurrentDrawing);
    ASSERT_NE(stub, nullptr);
    // The figure keeps the hit code its drawing answered and tells its caller only kDragHitCode.
    // Later calls with kDragHitCode are passed on with the kept code, which is why the stub sees
    // -1 in EditProperties.
    EXPECT_EQ(main->m_nDrawingHit, -1);
    main->EditProperties(kDragHitCode, &host);
    EXPECT_EQ(stub->editedCode, -1);
    EXPECT_EQ(main->OnKey(VK_LEFT, 0, 0, &host), 1);
    EXPECT_EQ(stub->lastKey, VK_LEFT);
    EXPECT_EQ(main->RunDrawingCommand(&host, 6, 0), 1);
    EXPECT_EQ(main->RunDrawingCommand(&host, 5, 0), 1);
    // Delete removes it and the file keeps no drawing.
    EXPECT_EQ(main->OnKey(46, 0, 0, &host), 1);
    EXPECT_TRUE(main->m_drawings.empty());
    EXPECT_EQ(main->m_pCurrentDrawing, nullptr);
    // Deleting with the key saves at once. The file stays, with a count of 0.
    EXPECT_EQ(FileBytes(), DrawingFile(0, ""));
}

TEST_F(UserDrawingsTest, ADrawingIsDraggedWithinThePlotAndGivesNoCursorData) {
    ASSERT_EQ(Place(30084, CPoint(plot.left + 40, plot.top + 30)), kDragHitCode);
    StubDrawing* stub = Stub(main->m_pCurrentDrawing);
    ASSERT_NE(stub, nullptr);
    // Past the plot's corner the drawing gets the corner; inside, the point.
    main->TrackRect(kDragHitCode, CPoint(plot.right + 50, plot.bottom + 50), &host, MK_LBUTTON);
    // A rectangle's right and bottom edges lie outside it, so the last point of the plot is one
    // pixel less each way.
    EXPECT_EQ(stub->trackedPoint, CPoint(plot.right - 1, plot.bottom - 1));
    main->TrackRect(kDragHitCode, CPoint(plot.left - 30, plot.top + 10), &host, WM_LBUTTONUP);
    // Each direction is limited by itself: x is brought to the left edge while y, already inside,
    // is kept.
    EXPECT_EQ(stub->trackedPoint, CPoint(plot.left, plot.top + 10));
    // No tool gives data-window texts: the record is emptied.
    CursorDataRecord record;
    record.title = "old";
    // Naming the base class calls its version directly, past an override in the K-line figure.
    EXPECT_EQ(main->CVqMinuteFigure::GetCursorDataText(&record, 3, POINT{plot.left + 40, plot.top + 30}), 0);
    EXPECT_TRUE(record.title.IsEmpty());
    EXPECT_EQ(record.first, -1);
}

TEST_F(UserDrawingsTest, DeleteAllWithoutDrawingsAnswersZeroAndTellsTheHostNothing) {
    // Command 3 answers the figure when it removed something and null when there was nothing, in
    // which case no redraw is asked for either.
    EXPECT_EQ(main->DrawToolCommand(&host, 3, 1), nullptr);
    EXPECT_TRUE(host.redrawn.empty());
    ASSERT_EQ(Place(30084, CPoint(plot.left + 40, plot.top + 30)), kDragHitCode);
    ASSERT_EQ(Place(30084, CPoint(plot.left + 80, plot.top + 60)), kDragHitCode);
    EXPECT_EQ(main->DrawToolCommand(&host, 3, 1), main);
    EXPECT_TRUE(main->m_drawings.empty());
    EXPECT_EQ(main->m_pCurrentDrawing, nullptr);
    EXPECT_EQ(main->DrawToolCommand(&host, 4, 1), nullptr) << "no list without drawings";
}

TEST_F(UserDrawingsTest, ACopySitsTenPixelsRightAndDownAndOwnsItsFields) {
    ASSERT_EQ(Place(30084, CPoint(plot.left + 40, plot.top + 30)), kDragHitCode);
    StubDrawing* source = Stub(main->m_pCurrentDrawing);
    source->value = 77;
    ASSERT_EQ(main->RunDrawingCommand(&host, 1, 0), 1);
    ASSERT_EQ(main->m_drawings.size(), 2u);
    StubDrawing* copy = Stub(main->m_drawings[1]);
    EXPECT_EQ(main->m_pCurrentDrawing, copy);
    // The source has its corner at 40, 30 from the plot's corner, so the copy has it at 50, 40 and
    // keeps the size of 100.
    EXPECT_EQ(copy->m_rect, CRect(plot.left + 50, plot.top + 40, plot.left + 150, plot.top + 140));
    EXPECT_EQ(copy->value, 77);
    EXPECT_EQ(copy->GetDisplayName(), "线段");
    EXPECT_EQ(copy->GetTypeCode(), 30084);
    copy->value = 5;
    EXPECT_EQ(source->value, 77);
}

TEST_F(UserDrawingsTest, OnlyThePriceFigureKeepsAFileNamedByCodeAndPeriod) {
    ASSERT_EQ(Place(30084, CPoint(plot.left + 40, plot.top + 30)), kDragHitCode);
    // The value is set behind the figure's back, so the file written by the click does not have it
    // yet. The save below stores it.
    Stub(main->m_pCurrentDrawing)->value = 1234;
    main->SerializeDrawings(nullptr, 1);
    const std::string bytes = FileBytes();
    // 16 bytes of head, 4 of count, then one entry: 4 for the type code, 49 for the base class, 4
    // for the value and 32 for the name.
    ASSERT_EQ(bytes.size(), 16u + 4 + 4 + 49 + 4 + 32);
    EXPECT_EQ(bytes.substr(0, 20), DrawingFile(1, "")) << "header 0, 1, 0, 0 and the count";
    EXPECT_EQ(bytes.substr(20, 4), Code(30084));

    // The same stock loads into a figure of another page: type, name and fields.
    CDrawTechKLine* other = nullptr;
    for (CVqDrawObj* object : page->m_figures)
        if (auto* f = dynamic_cast<CDrawTechKLine*>(object); f && f != main) other = f;
    ASSERT_NE(other, nullptr);
    // Here 1 saves and 0 loads. Neither call may touch the price figure's file, which is read
    // again below and must still hold 1234.
    other->SerializeDrawings(nullptr, 1);
    other->SerializeDrawings(nullptr, 0);
    EXPECT_TRUE(other->m_drawings.empty()) << "a figure other than 0x20000 has no file";

    // Delete-all empties the figure but leaves the file alone, unlike the Delete key. That is why
    // the load that follows finds the drawing again.
    ASSERT_EQ(main->DrawToolCommand(&host, 3, 1), main);
    main->SerializeDrawings(nullptr, 0);
    ASSERT_EQ(main->m_drawings.size(), 1u);
    StubDrawing* loaded = Stub(main->m_drawings[0]);
    EXPECT_EQ(loaded->GetTypeCode(), 30084);
    EXPECT_EQ(loaded->GetDisplayName(), "线段");
    EXPECT_EQ(loaded->value, 1234);
    // A loaded drawing must point to the figure that loaded it, just like one made by a click.
    EXPECT_EQ(loaded->GetFigure(), main);

    // A figure of no page names its file by the code alone.
    CVqMinuteFigure bare(CRect(0, 0, 100, 100), CRect());
    // Without this id the figure would not write a file at all.
    bare.m_dwId = 0x20000;
    bare.SetHost(&host);
    bare.SerializeDrawings(nullptr, 1);
    EXPECT_TRUE(files::Exists((GetDirectory(1) + "600000.dawline").view()));
}

TEST_F(UserDrawingsTest, AFileOfOneTradeEntryLoadsEmptyAndIsDeleted) {
    // A trade entry is its type code with no fields after it. Loading makes no drawing from it,
    // and since nothing else is in the file, the file is removed.
    ASSERT_TRUE(atomicfile::WriteFile(FilePath().view(), DrawingFile(1, Code(30102))));
    main->SerializeDrawings(nullptr, 0);
    EXPECT_TRUE(main->m_drawings.empty());
    EXPECT_FALSE(files::Exists(FilePath().view()));
}

TEST_F(UserDrawingsTest, ADamagedFileIsMovedAsideKeepingTheDrawingsReadBeforeTheDamage) {
    ASSERT_EQ(Place(30084, CPoint(plot.left + 40, plot.top + 30)), kDragHitCode);
    // Skips the head and the count, which leaves one complete entry to build the damaged files
    // from.
    const std::string good = FileBytes().substr(20);
    main->DrawToolCommand(&host, 3, 1);
    const struct {
        const char* what;
        std::string entries;
    } cases[] = {
        {"a code outside the drawing commands", good + Code(30081) + good},
        {"an entry cut short", good + good.substr(0, 30)},
    };
    for (const auto& c : cases) {
        // Both files claim three drawings and have one readable entry before the damage. In the
        // first case the good entry after the bad code is not loaded either, because nothing tells
        // where it begins.
        const std::string bytes = DrawingFile(3, c.entries);
        ASSERT_TRUE(atomicfile::WriteFile(FilePath().view(), bytes));
        main->SerializeDrawings(nullptr, 0);
        EXPECT_EQ(main->m_drawings.size(), 1u) << c.what;
        EXPECT_FALSE(files::Exists(FilePath().view())) << c.what;
        std::string aside;
        EXPECT_TRUE(files::ReadAll((FilePath() + ".bad").view(), aside)) << c.what;
        EXPECT_EQ(aside, bytes) << c.what;
        // Both the figure and the moved file are cleared, so the next case cannot pass on what
        // this one left.
        main->DrawToolCommand(&host, 3, 1);
        files::DeleteFile((FilePath() + ".bad").view());
    }
}

TEST_F(UserDrawingsTest, ADrawingThisProgramCannotMakeStopsTheLoadAndSurvivesTheNextSave) {
    ASSERT_EQ(Place(30084, CPoint(plot.left + 40, plot.top + 30)), kDragHitCode);
    const std::string good = FileBytes().substr(20);
    main->DrawToolCommand(&host, 3, 1);
    // 30090 has no tool registered here: its bytes cannot be told apart.
    const std::string unknown = Code(30090) + std::string(200, '\x5A');
    // The count includes the unknown entry, so the loader knows that something is left when it
    // stops.
    const std::string bytes = DrawingFile(2, good + unknown);
    ASSERT_TRUE(atomicfile::WriteFile(FilePath().view(), bytes));
    main->SerializeDrawings(nullptr, 0);
    ASSERT_EQ(main->m_drawings.size(), 1u);
    EXPECT_EQ(FileBytes(), bytes) << "the file stays as it was";

    // A new drawing is saved before the entries that could not be read.
    ASSERT_EQ(Place(30084, CPoint(plot.left + 80, plot.top + 60)), kDragHitCode);
    const std::string saved = FileBytes();
    // The new file is longer by exactly one entry and its count goes from 2 to 3. The unreadable
    // bytes stay at the very end, unchanged, so a program that knows the tool can still load them.
    ASSERT_EQ(saved.size(), bytes.size() + good.size());
    EXPECT_EQ(saved.substr(0, 20), DrawingFile(3, ""));
    EXPECT_EQ(saved.substr(saved.size() - unknown.size()), unknown);
}

TEST_F(UserDrawingsTest, ValidExchangeRecordsBecomeTradeDrawings) {
    ExchangeRecord record(kExchangeRecordSize, 0);
    const int32_t active = 1;
    // The active mark at 17000 is set, and the two points follow as pairs of date and price: 16952
    // with 16960, and 16976 with 16984. The dates are taken from bars 150 and 160, so both points
    // fall on the chart.
    std::memcpy(record.data() + 17000, &active, 4);
    const double points[4] = {static_cast<double>(main->m_pBars[150].m_dwDate), 10.0,
                              static_cast<double>(main->m_pBars[160].m_dwDate), 11.0};
    const size_t at[4] = {16952, 16960, 16976, 16984};
    for (int i = 0; i < 4; ++i) std::memcpy(record.data() + at[i], &points[i], 8);
    std::string file(record.begin(), record.end());
    // The file is the same record twice. Equal records are not merged: each becomes its own
    // drawing.
    file += file;
    const CString path = ExchangeFilePath(&stock.m_code);
    ASSERT_FALSE(path.IsEmpty());
    // Writing the file needs its folder. The path is cut just behind the last backslash so that
    // only folders are created.
    files::CreateFolderTree(path.Left(path.ReverseFind('\\') + 1).view());
    ASSERT_TRUE(atomicfile::WriteFile(path.view(), file));
    page->LoadExchangeMarks(&stock, main);
    ASSERT_EQ(main->m_drawings.size(), 2u);
    for (CUserDrawing* d : main->m_drawings) {
        EXPECT_EQ(d->GetTypeCode(), 30102);
        EXPECT_EQ(d->GetDisplayName(), "画线交易");
        // Each drawing is given its record once; the pending command afterwards is the same word
        // that a placing click leaves.
        EXPECT_EQ(Stub(d)->trades, 1);
        EXPECT_EQ(d->m_rect.Width(), 100);
    }
    EXPECT_EQ(host.m_nPendingTool, 0x75970000);
    // A trade drawing is stored as its code alone.
    main->SerializeDrawings(nullptr, 1);
    EXPECT_EQ(FileBytes(), DrawingFile(2, Code(30102) + Code(30102)));
}

TEST_F(UserDrawingsTest, AnotherStockShowsNoneOfTheDrawings) {
    ASSERT_EQ(Place(30084, CPoint(plot.left + 40, plot.top + 30)), kDragHitCode);
    StockInfo other = StockOf("600036");
    // The figure is emptied by the change of stock. FilePath still names the first stock's file,
    // so the check below shows that emptying did not delete it.
    page->ChangeStock(&other);
    EXPECT_TRUE(main->m_drawings.empty());
    EXPECT_TRUE(files::Exists(FilePath().view())) << "the first stock's file stays";
}

}  // namespace
