// The chart object root and the drawing object base: ids, the persistent
// record, visibility, the drag, export, answers, handles and the tracker.
#include <gtest/gtest.h>

#include <cstring>

#include "TestPageView.h"
#include "platform/Archive.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/GuiTask.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"

using charttest::TestPageView;

namespace {

// Records the moves and after-drag calls the drag makes.
class DragObject : public CVqDrawObj {
public:
    explicit DragObject(const CRect& rect) : CVqDrawObj(rect) {}
    // Counts the call and then passes it on, so the object really moves and the tests can check
    // the rectangle as well as the count.
    void MoveTo(const CRect& rect) override {
        ++moves;
        CVqDrawObj::MoveTo(rect);
    }
    void AfterDrag() override { ++afterDrags; }
    int moves = 0;
    int afterDrags = 0;
};

class OwnerObject : public CVqDrawObj {
public:
    // Keeps the last child reported, which lets a test see that the drag told the owner and named
    // the right object.
    void OnChildMoved(CVqBase* child) override { movedChild = child; }
    CVqBase* movedChild = nullptr;
};

// Runs the input inside the drag's own message loop.
void DuringDrag(std::function<void(CWnd*)> input, CWnd* window) {
    // The drag runs its own message loop and does not return until it ends. Input therefore has to
    // be queued before OnLButtonDown is called, and it runs once that loop picks up the task.
    guitask::Post([input = std::move(input), window] { input(window); });
}

TEST(ChartObject, FreshObjectsAndFixedIds) {
    CVqBase first;
    CVqBase second(CRect(1, 2, 3, 4));
    // Each new object takes the next id from a shared counter, so the test compares ids with each
    // other and not with fixed numbers.
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
    EXPECT_TRUE(second.IsVisible());
    EXPECT_EQ(second.TestStyle(0xFFFF), 0);
    EXPECT_EQ(second.GetState(), 0u);
    EXPECT_EQ(second.GetBoundsRect(), CRect(1, 2, 3, 4));
    EXPECT_TRUE(second.GetPrevRect().IsRectEmpty());

    const DWORD counter = CVqBase::CurrentIdCounter();
    // A fixed id must lie above the counter. One equal to it is refused, and a refused call
    // changes neither the id nor the move kind.
    EXPECT_EQ(first.SetKindAndId(counter, kMoveVerticalOnly), 0);
    EXPECT_EQ(first.GetId(), second.GetId() - 1);
    EXPECT_FALSE(first.IsVerticalOnly());
    EXPECT_EQ(first.SetKindAndId(counter + 1, kMoveVerticalOnly), 1);
    EXPECT_EQ(first.GetId(), counter + 1);
    EXPECT_TRUE(first.IsVerticalOnly());
    // The comparison is unsigned: a "negative" id is far above the counter.
    EXPECT_EQ(second.SetKindAndId(0x80000000u, kMoveBoth), 1);
}

TEST(ChartObject, HiddenBitOverridesTheVisibleFlag) {
    TestPageView host;
    CVqDrawObj object(CRect(0, 0, 50, 50));
    object.SetHost(&host);
    // The object is given a host and the selectable style so that the hidden bit alone can be the
    // reason for the refusals below.
    object.SetStyle(kVqStyleSelectable);
    EXPECT_TRUE(object.IsSelectable());
    object.SetState(kVqStateHidden);
    EXPECT_EQ(object.m_byVisible, 1);
    EXPECT_FALSE(object.IsVisible());
    EXPECT_FALSE(object.IsSelectable());
    // A press on a hidden object returns 0 before any capture is taken, so no drag loop starts and
    // the call cannot block the test.
    EXPECT_EQ(object.OnLButtonDown(MK_LBUTTON, 10, 10, 0), 0);
    EXPECT_FALSE(CWnd::GetCapture());
}

TEST(ChartObject, PersistentRecordIsFortyNineBytes) {
    CVqBase stored(CRect(-5, 6, 70, 80));
    stored.m_rcPrev.SetRect(1, 2, 3, 4);
    stored.SetGridPos(7, -8);
    stored.SetState(0x2000);
    stored.SetVisibleFlag(0);
    CMemFile file;
    {
        // The archive buffers its output. Closing the block destroys it and flushes the bytes
        // before the size is checked.
        CArchive ar(&file, CArchive::store);
        stored.Serialize(ar);
    }
    // The sum of the fields: id 4, two rectangles of 16 each, grid column and row 4 each, state 4
    // and the visible flag 1, which makes 49.
    ASSERT_EQ(file.bytes().size(), 49u);
    EXPECT_EQ(LoadUnaligned<DWORD>(file.bytes().data()), stored.GetId());
    EXPECT_EQ(LoadUnaligned<LONG>(file.bytes().data() + 4), -5);

    CVqBase loaded;
    // Storing left the file position at the end, so loading has to start again from the beginning.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.GetId(), stored.GetId());
    EXPECT_EQ(loaded.m_rect, stored.m_rect);
    EXPECT_EQ(loaded.m_rcPrev, stored.m_rcPrev);
    EXPECT_EQ(loaded.m_nGridColumn, 7);
    EXPECT_EQ(loaded.m_nGridRow, -8);
    EXPECT_EQ(loaded.GetState(), 0x2000u);
    EXPECT_EQ(loaded.m_byVisible, 0);

    // One byte short of a full record. Loading must throw and not quietly accept a partly read
    // object.
    CMemFile shortFile(file.bytes().substr(0, 48));
    CArchive shortAr(&shortFile, CArchive::load);
    CVqBase damaged;
    EXPECT_THROW(damaged.Serialize(shortAr), CArchiveException);
}

TEST(ChartObject, VerticalOnlyDragMovesDownAndTellsTheOwner) {
    TestPageView host;
    OwnerObject owner;
    DragObject object(CRect(0, 0, 50, 50));
    object.SetHost(&host);
    object.SetOwner(&owner);
    // The id is one above the counter only because the move kind is refused along with an id that
    // is too low.
    object.SetKindAndId(CVqBase::CurrentIdCounter() + 1, kMoveVerticalOnly);
    DuringDrag(
        [](CWnd* w) {
            SimulateMouseMove(w, POINT{30, 40});
            SimulateMouseUp(w, POINT{30, 40});
        },
        &host.window);
    EXPECT_EQ(object.OnLButtonDown(MK_LBUTTON, 10, 10, 0), 1);
    // The mouse goes from (10, 10) to (30, 40). The horizontal 20 is dropped for this move kind
    // and the vertical 30 is kept, so top and bottom go from 0 and 50 to 30 and 80.
    EXPECT_EQ(object.m_rect, CRect(0, 30, 50, 80));
    // One move for the whole drag: while the mouse travels only the feedback is drawn, and the
    // object is placed once at the end.
    EXPECT_EQ(object.moves, 1);
    EXPECT_EQ(object.afterDrags, 1);
    EXPECT_EQ(owner.movedChild, &object);
    // The drag must give back both the mouse capture and the cursor clipping, or input would stay
    // confined after it ends.
    EXPECT_FALSE(CWnd::GetCapture());
    RECT clip;
    EXPECT_FALSE(GetClipCursor(&clip));
    // The window shows no trace of the feedback frame.
    CClientDC dc(&host.window);
    // The feedback brush gives neighbouring pixels different colours. Equal neighbours inside the
    // moved rectangle mean that the last frame was erased.
    EXPECT_EQ(dc.GetPixel(25, 55), dc.GetPixel(26, 55));
}

TEST(ChartObject, EscapeEndsTheDragButKeepsTheMove) {
    TestPageView host;
    DragObject object(CRect(20, 20, 60, 60));
    object.SetHost(&host);
    bool checkered = false;
    DuringDrag(
        [&checkered](CWnd* w) {
            // From the press at (30, 30) this is 5 to the right and 2 up, which takes the
            // rectangle (20, 20, 60, 60) to (25, 18, 65, 58).
            SimulateMouseMove(w, POINT{35, 28});
            // The feedback: the moved rectangle inverted through the halftone brush.
            CClientDC dc(w);
            // Read while the drag is still running, because the feedback is gone afterwards. In a
            // checkerboard pixels side by side differ and diagonal ones match.
            checkered = dc.GetPixel(40, 30) != dc.GetPixel(41, 30) && dc.GetPixel(40, 30) == dc.GetPixel(41, 31);
            SimulateKey(w, 'A');  // swallowed
            // Escape leaves the loop but does not cancel: the last offset is applied and the press
            // returns 1.
            SimulateKey(w, VK_ESCAPE);
        },
        &host.window);
    EXPECT_EQ(object.OnLButtonDown(MK_LBUTTON, 30, 30, 0), 1);
    EXPECT_TRUE(checkered);
    EXPECT_EQ(object.m_rect, CRect(25, 18, 65, 58));
}

TEST(ChartObject, NoDisplacementIsNoMove) {
    TestPageView host;
    DragObject object(CRect(0, 0, 50, 50));
    object.SetHost(&host);
    object.SetKindAndId(CVqBase::CurrentIdCounter() + 1, kMoveHorizontalOnly);
    DuringDrag(
        [](CWnd* w) {
            SimulateMouseMove(w, POINT{20, 45});  // only vertical: ignored
            // The right button ends the loop here. With x still at 20 the permitted displacement
            // is zero, so MoveTo is not called and the press returns 0.
            SimulateMouseDown(w, POINT{20, 45}, VK_RBUTTON);
        },
        &host.window);
    EXPECT_EQ(object.OnLButtonDown(MK_LBUTTON, 20, 20, 0), 0);
    EXPECT_EQ(object.moves, 0);
    EXPECT_EQ(object.m_rect, CRect(0, 0, 50, 50));
}

TEST(ChartObject, ReleasedCaptureEndsTheDrag) {
    TestPageView host;
    DragObject object(CRect(0, 0, 50, 50));
    object.SetHost(&host);
    DuringDrag(
        [](CWnd* w) {
            SimulateMouseMove(w, POINT{40, 40});
            // Losing the capture ends the loop like a button release. The offset reached so far,
            // 30 in both directions, is kept.
            ReleaseCapture();
        },
        &host.window);
    EXPECT_EQ(object.OnLButtonDown(MK_LBUTTON, 10, 10, 0), 1);
    EXPECT_EQ(object.m_rect, CRect(30, 30, 80, 80));
}

TEST(ChartObject, OnlyPicturesExportByDefault) {
    // Catches the message boxes and records them, so the test can read their texts and does not
    // wait for someone to close a window.
    MessageBoxRecorder boxes;
    CVqBase object;
    EXPECT_EQ(object.ExportText("a.txt", 1, nullptr), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("对不起，此页面仅支持图形方式的导出！"));
    // Mode 2 with an empty file name cannot be saved. That gives -1 and its own message, unlike
    // the 0 for a mode the page does not offer.
    EXPECT_EQ(object.ExportText("", 2, nullptr), -1);
    EXPECT_EQ(boxes.calls.back().text, CString("保存失败"));
}

TEST(ChartObject, AnswersAreMatchedByKeyAndReadWithinTheirLength) {
    CVqDrawObj object;
    StockInfo stock{};
    stock.m_code.m_wMarket = 0x1101;
    stock.m_code.SetCodeText("600001");
    object.SetStockRecord(&stock);

    // The answer's header is 20 bytes: the key of the asking object at offset 4 and the entry
    // count at offset 16. The entries follow it.
    std::vector<BYTE> answer(20, 0);
    StoreUnaligned<DWORD>(answer.data() + 4, object.GetKeyHandle());
    StoreUnaligned<int32_t>(answer.data() + 16, 30000);  // lies: one entry follows
    StockCode other{};
    other.m_wMarket = 0x1101;
    other.SetCodeText("600000");
    answer.insert(answer.end(), reinterpret_cast<BYTE*>(&other), reinterpret_cast<BYTE*>(&other) + 8);
    // Pads the 8 bytes of the code to a full entry of 20, so the answer is 40 bytes long.
    answer.resize(answer.size() + 12, 0);
    CommNotify notify;
    notify.m_pData = answer.data();
    // The real length has to limit the search. Trusting the count of 30000 would read far past the
    // buffer when the code is not found.
    notify.m_dwTotal = static_cast<DWORD>(answer.size());

    EXPECT_EQ(object.IsAnswerFor(&notify), 1);
    CVqDrawObj stranger;
    EXPECT_EQ(stranger.IsAnswerFor(&notify), 0);
    EXPECT_EQ(object.IsAnswerFor(nullptr), 0);
    // A null stock means the object's own record, 600001. The only entry is 600000, so both this
    // call and the explicit one find nothing.
    EXPECT_EQ(object.FindCodeEntry(&notify, nullptr), -1);
    EXPECT_EQ(object.FindCodeEntry(&notify, &stock), -1);
    StockInfo first{};
    first.m_code = other;
    EXPECT_EQ(object.FindCodeEntry(&notify, &first), 0);
    EXPECT_EQ(stranger.FindCodeEntry(&notify, nullptr), -1);  // no record of its own
}

TEST(DrawingObject, HandlePointsAndHitRectangles) {
    CVqDrawObj object(CRect(0, 0, 100, 50));
    // Handles 1 to 8 go clockwise from the top left corner, with the even ones at the middle of
    // the sides. A number outside that range, such as 9, gives the top left point but no cursor.
    const struct {
        int handle;
        CPoint point;
    } points[] = {{1, {0, 0}}, {2, {50, 0}}, {3, {100, 0}}, {4, {100, 25}}, {5, {100, 50}},
                  {6, {50, 50}}, {7, {0, 50}}, {8, {0, 25}}, {9, {0, 0}}};
    for (const auto& p : points) EXPECT_EQ(object.GetHandlePoint(p.handle), p.point) << p.handle;
    EXPECT_TRUE(object.GetHandleCursor(4));
    EXPECT_FALSE(object.GetHandleCursor(9));

    TestPageView host;
    // Handle 6 sits at (50, 50) and its rectangle reaches 3 to each side. Right and bottom are
    // exclusive, so 52 still hits and 53 misses.
    EXPECT_EQ(object.HandleRect(6, &host), CRect(47, 47, 53, 53));
    EXPECT_EQ(object.HitTestHandle(47, 47, &host, 0, 0), 6);
    EXPECT_EQ(object.HitTestHandle(52, 52, &host, 0, 0), 6);
    EXPECT_EQ(object.HitTestHandle(53, 50, &host, 0, 0), 0);  // right edge
    EXPECT_EQ(object.HitTestHandle(50, 53, &host, 0, 0), 0);  // bottom edge
}

TEST(DrawingObject, TrackerInvertsTwiceToNothing) {
    CRecordingDC dc(120, 80);
    dc.FillSolidRect(0, 0, 120, 80, RGB(10, 20, 30));
    // A full copy of the picture, so the later comparisons notice a change in any pixel and not
    // only at the handles.
    const ImageData before = dc.GetImageData();

    CVqDrawObj object(CRect(10, 10, 100, 60));
    object.DrawTracker(&dc, 1, CRect(0, 0, 120, 80));
    EXPECT_EQ(dc.GetImageData().argb, before.argb);  // no tracker bit
    object.SetState(kDrawStateTracker);
    object.DrawTracker(&dc, 3, CRect(0, 0, 120, 80));
    EXPECT_EQ(dc.GetImageData().argb, before.argb);  // mode 3 draws nothing
    object.DrawTracker(&dc, 1, CRect(0, 0, 120, 80));
    // Inverting takes each channel from 255: 10, 20, 30 become 245, 235, 225. The handle at the
    // corner (100, 60) covers (98, 58) but not (97, 57).
    EXPECT_EQ(dc.GetPixel(100, 60), RGB(245, 235, 225));
    EXPECT_EQ(dc.GetPixel(98, 58), RGB(245, 235, 225));
    EXPECT_EQ(dc.GetPixel(97, 57), RGB(10, 20, 30));
    // Mode 2 inverts the same pixels again, which restores the picture without saving what was
    // underneath.
    object.DrawTracker(&dc, 2, CRect(0, 0, 120, 80));
    EXPECT_EQ(dc.GetImageData().argb, before.argb);
}

TEST(DrawingObject, IntersectionHandlesAndStockRecord) {
    CVqDrawObj object(CRect(50, 50, 0, 0));  // unordered
    // The corners of the object are in reverse order. They have to be sorted for the test, since
    // an overlap check on the raw values would find an empty rectangle.
    EXPECT_TRUE(object.IntersectsRect(CRect(40, 40, 10, 10)));
    EXPECT_FALSE(object.IntersectsRect(CRect(60, 60, 70, 70)));
    object.SetState(kDrawStateNoHitTest);
    EXPECT_FALSE(object.IntersectsRect(CRect(0, 0, 100, 100)));

    TestPageView host;
    CVqDrawObj sized(CRect(10, 10, 100, 60));
    // Handle 7 is the bottom left corner, so the drag to (5, 70) changes left from 10 to 5 and
    // bottom from 60 to 70, and the other two edges stay.
    sized.TrackHandle(7, 5, 70, &host);
    EXPECT_EQ(sized.m_rect, CRect(5, 10, 100, 70));
    // The old place and the new one are redrawn.
    ASSERT_EQ(host.redrawn.size(), 2u);
    EXPECT_EQ(sized.GetPrevRect(), sized.m_rect);
    // Moves the bottom right corner to the point. A null host is allowed and the rectangle still
    // changes.
    sized.MoveHandle(CPoint(80, 90), nullptr);
    EXPECT_EQ(sized.m_rect, CRect(5, 10, 80, 90));

    StockInfo mine{}, other{};
    mine.m_code.m_wMarket = other.m_code.m_wMarket = 0x1101;
    mine.m_code.SetCodeText("600000");
    other.m_code.SetCodeText("600001");
    EXPECT_EQ(sized.UpdateStockRecord(&mine), 0);  // no record yet
    sized.SetStockRecord(&mine);
    other.m_lPrevClose = 99;
    // An update is taken only for the same stock code. This one is for 600001, so the previous
    // close of 99 must not reach the record of 600000.
    EXPECT_EQ(sized.UpdateStockRecord(&other), 0);
    EXPECT_EQ(sized.GetStockRecord()->m_lPrevClose, 0);
    mine.m_lPrevClose = 1234;
    EXPECT_EQ(sized.UpdateStockRecord(&mine), 1);
    EXPECT_EQ(sized.GetStockRecord()->m_lPrevClose, 1234);
    sized.DeleteContents();
    EXPECT_EQ(sized.GetStockRecord(), nullptr);
}

TEST(DrawingObject, VisibilityRedrawsAndRecursesIntoChildren) {
    TestPageView host;
    CVqDrawObj parent(CRect(0, 0, 10, 10)), child(CRect(1, 1, 5, 5));
    // The list holds plain pointers to objects on the stack, so the parent must not delete its
    // children.
    parent.m_children.push_back(&child);
    parent.SetVisible(FALSE, &host, TRUE);
    EXPECT_FALSE(parent.IsVisible());
    EXPECT_FALSE(child.IsVisible());
    // Children are handled before their parent, and each object that changes asks for its own
    // redraw.
    EXPECT_EQ(host.redrawn, (std::vector<CVqBase*>{&child, &parent}));
    parent.SetVisible(FALSE, &host, TRUE);  // unchanged: nothing
    EXPECT_EQ(host.redrawn.size(), 2u);
    EXPECT_EQ(parent.FindChildById(child.GetId()), &child);
    // With one child only index 0 is valid. An index past the end or below zero gives null.
    EXPECT_EQ(parent.GetChildAt(1), nullptr);
    EXPECT_EQ(parent.GetChildAt(-1), nullptr);
}

}  // namespace
