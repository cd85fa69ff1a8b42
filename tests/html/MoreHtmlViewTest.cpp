/*
 * Checks that a section between two markers can be swapped without disturbing the markup around
 * it, first on plain strings and then in a loaded page. The string cases call ReplaceBetween on a
 * view that is never navigated. The page test loads one file into an untracked and then a tracked
 * view and compares return values, body text and browser source. The edits build on each other, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include "html/views/MoreHtmlView.h"
#include "tests/html/HtmlFixture.h"

namespace {

class TrackingView : public CMoreHtmlView {
public:
    explicit TrackingView(BOOL track) { m_trackDocument = track; }
};

TEST(MoreHtmlViewReplaceTest, ReplaceBetweenKeepsTheOpeningTagAndEverythingAfterTheEndMarker) {
    CMoreHtmlView view;
    // The start marker matches without regard to case, and other attributes may follow it: "<td
    // id=vq>" finds "<TD id=vq class=a>" but not "<td id=v>". Replacement begins after that tag's
    // own ">", and an empty result means nothing was replaced.
    struct Case {
        const char* source;
        const char* start;
        const char* end;
        const char* result;
    } cases[] = {
        {"x<TD id=vq class=a>old</TD>y", "<td id=vq>", "</td>", "x<TD id=vq class=a>NEW</TD>y"},
        {"<MARQUEE behavior=scroll loop=-1>old</MARQUEE>", "<MARQUEE", "</MARQUEE>",
         "<MARQUEE behavior=scroll loop=-1>NEW</MARQUEE>"},
        {"<td id=vq>1</td><td id=vq>2</td>", "<td id=vq>", "</td>", "<td id=vq>NEW</td><td id=vq>2</td>"},
        {"</td>x<td id=vq>1", "<td id=vq>", "</td>", ""},  // end marker only before the start
        {"<td id=v>1</td>", "<td id=vq>", "</td>", ""},
        {"<td id=vq 1</td", "<td id=vq", "</td>", ""},  // no ">" after the marker up to the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.ReplaceBetween(c.source, c.start, c.end, "NEW"), c.result) << c.source;
}

using MoreHtmlViewTest = HtmlViewFixture<TrackingView>;

TEST_F(MoreHtmlViewTest, BodySectionsAreRewrittenInPlaceOnlyWhileTheDocumentIsTracked) {
    const CString page =
        Page("t.htm", "<html><head><title>条</title></head><BODY><table><tr><TD id=vq class=a>旧</TD></tr></table>"
                      "<p>尾</p></body></html>");
    TrackingView* off = MakeView(new TrackingView(FALSE));
    off->Navigate(page);
    EXPECT_FALSE(off->HasDocument());
    // Both targets exist in the page, so FALSE here comes from the missing tracking, not from a
    // failed search.
    EXPECT_FALSE(off->ReplaceBodySection("新", "<td id=vq>", "</td>"));
    EXPECT_FALSE(off->ReplaceInBody("尾", "x"));
    off->DestroyWindow();

    TrackingView* view = MakeView(new TrackingView(TRUE));
    view->Navigate(page);
    ASSERT_TRUE(view->HasDocument());
    EXPECT_TRUE(view->ReplaceBodySection("新", "<td id=vq>", "</td>"));
    EXPECT_EQ(view->GetBodyText(), "<table><tr><TD id=vq class=a>新</TD></tr></table><p>尾</p>");
    EXPECT_NE(view->GetBrowser()->GetPlainText().Find("新"), -1);
    EXPECT_NE(view->GetBrowser()->GetSource().Find("<title>条</title>"), -1);  // the head stays

    // A missing marker leaves the page as it was.
    EXPECT_FALSE(view->ReplaceBodySection("x", "<MARQUEE", "</MARQUEE>"));
    EXPECT_NE(view->GetBrowser()->GetPlainText().Find("新"), -1);

    EXPECT_TRUE(view->ReplaceInBody("新", "甲乙"));
    EXPECT_NE(view->GetBodyText().Find("甲乙"), -1);
    EXPECT_FALSE(view->ReplaceInBody("没有", "x"));
    EXPECT_FALSE(view->ReplaceInBody(view->GetBodyText(), ""));  // an empty body is never written
    EXPECT_NE(view->GetBodyText().Find("甲乙"), -1);
}

}  // namespace
