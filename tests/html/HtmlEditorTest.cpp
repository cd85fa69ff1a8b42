/*
 * Runs a CHtmlEditor inside a frame window and checks its loads, modes, typing, write-back,
 * clipboard output and file history. The host window collects the editor's notice codes, and the
 * fixture counts the 5004 codes among them to learn that a load has finished. A test therefore
 * triggers a load and pumps events until the count has grown by one. Typed text reaches the
 * document only through WriteSurfaceIntoDocument, so the typing test calls that before it reads
 * the body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/editor/HtmlParagraph.h"
#include "html/editor/HtmlSelection.h"
#include "html/editor/HtmlStyle.h"
#include "html/editor/view/HtmlEditor.h"
#include "platform/Path.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// The host: keeps the editor's notices and sets the default rules on 5003,
// as the publishing dialog does.
class EditorHost : public CFrameWnd {
public:
    // Codes in order of arrival. The list is not cleared between loads, so counts taken from it
    // are running totals for the whole test.
    std::vector<WPARAM> notices;
    // Borrowed from the fixture, which owns the editor. It must be set before CreateInPlace so
    // that the first 5003 finds it.
    CHtmlEditor* editor = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kEditorNotifyMessage) {
            notices.push_back(wParam);
            // The first load sends 5003 twice, so setting these rules has to be repeatable. The
            // sender is not looked at: a 5003 from a second editor on the same host would also set
            // the rules on this one.
            if (wParam == 5003 && editor) {
                editor->GetDocument().SetDocumentRule("BODY", kStyleFontSize, "16");
                editor->GetDocument().SetDocumentRule("TABLE", kStyleFontSize, "16");
            }
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Keeps what is copied in the order of the SetBytes calls, so a test can check the formats, their
// order and their exact bytes.
class RecordingClipboard : public ClipboardService {
public:
    std::vector<std::pair<UINT, std::string>> items;
    BOOL SetBytes(UINT format, const std::string& bytes) override {
        items.emplace_back(format, bytes);
        return TRUE;
    }
    // Reading reports failure and leaves the output string alone, so this clipboard serves copy
    // tests only.
    BOOL GetBytes(UINT, std::string&) override { return FALSE; }
};

// Owns the editor and borrows the host frame. SetUp builds only the windows; a test calls Open
// itself, which lets the first test look at the editor before its document has arrived.
class HtmlEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // Made with new and ended by DestroyWindow in TearDown, with no delete here, as is usual
        // for an MFC frame.
        host = new EditorHost;
        ASSERT_TRUE(host->Create(nullptr, "编辑", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
        ASSERT_TRUE(placeholder.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 610, 410), host, 1000));
        // Collects the texts instead of showing boxes, which would wait for a user. The lambda
        // holds this fixture, so TearDown has to take it out again.
        htmledit::SetMessageBoxHandler([this](CWnd*, const std::string& text, const std::string&, UINT) {
            messages.push_back(text);
        });
    }
    void TearDown() override {
        htmledit::SetMessageBoxHandler(nullptr);
        SetClipboardServiceForTesting(nullptr);
        ReleaseSimulatedKeys();
        // The editor goes while its parent window still exists; the host window is destroyed after
        // it.
        editor.reset();
        if (::IsWindow(host->m_hWnd)) host->DestroyWindow();
    }
    // Creates the editor and waits for its first document.
    void Open() {
        editor = std::make_unique<CHtmlEditor>();
        // Set before CreateInPlace, because WindowProc skips the default rules while this pointer
        // is null.
        host->editor = editor.get();
        ASSERT_TRUE(editor->CreateInPlace(&placeholder, host, host, FALSE, TRUE, TRUE));
        WaitForLoad(1);
    }
    // Waits until the editor has posted its n-th load notice.
    void WaitForLoad(size_t loads) {
        // Gives up after 200 rounds, so a load that never finishes fails the test instead of
        // hanging it. The check is for equality, so one load too many fails as well. A failed
        // ASSERT in a helper leaves only the helper; the calling test runs on.
        for (int i = 0; i < 200 && Count(5004) < loads; ++i) ProcessPendingEvents(10);
        ASSERT_EQ(Count(5004), loads);
    }
    size_t Count(WPARAM code) const {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (WPARAM c : host->notices) n += c == code;
        return n;
    }
    void Load(const std::string& html) {
        // Counted before LoadHtml, so a notice sent during the call itself would still be seen as
        // the new one.
        const size_t loads = Count(5004);
        editor->GetDocument().LoadHtml(html);
        WaitForLoad(loads + 1);
    }
    std::string BodyHtml() { return editor->GetDocument().GetBodyElement(FALSE).GetInnerHtml(); }

    // Declared first, so it is built before the other members and destroyed after them.
    CWinApp app{"编辑器测试"};
    EditorHost* host = nullptr;
    CStatic placeholder;
    std::unique_ptr<CHtmlEditor> editor;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(HtmlEditorTest, TheFirstLoadNotifiesInOrderAndEachEditorHasItsOwnIds) {
    // The steps of Open are done by hand here, because the test must act between the creation and
    // the end of the first load.
    editor = std::make_unique<CHtmlEditor>();
    host->editor = editor.get();
    ASSERT_TRUE(editor->CreateInPlace(&placeholder, host, host, FALSE, TRUE, TRUE));
    // Nothing moves before the first document is there.
    CRect before;
    editor->GetWindowRect(&before);
    // This asks for a width of 50 and must have no effect yet. The same call after the load, with
    // 300, does resize the editor.
    editor->MoveEditor(0, 0, 50, 50, 0);
    CRect after;
    editor->GetWindowRect(&after);
    EXPECT_EQ(after.Width(), before.Width());
    WaitForLoad(1);
    // State notices (5001) may come between; the load's own go in order.
    std::vector<WPARAM> load;
    for (WPARAM code : host->notices)
        if (code != 5001) load.push_back(code);
    ASSERT_GE(load.size(), 4u);
    // Only the first four codes are compared. A run of 5000, 5001, 5003, 5003, 5004 passes, since
    // the 5001 was filtered out above.
    EXPECT_EQ(std::vector<WPARAM>(load.begin(), load.begin() + 4), (std::vector<WPARAM>{5000, 5003, 5003, 5004}));
    // The control id is a base plus the instance number, so two editors under one parent do not
    // share an id.
    EXPECT_EQ(editor->GetDlgCtrlID(), static_cast<int>(kEditorViewId + editor->InstanceNumber()));
    EXPECT_EQ(editor->GetSourcePane().GetDlgCtrlID(), static_cast<int>(kEditorSourceId + editor->InstanceNumber()));
    EXPECT_FALSE(placeholder.IsWindowVisible());
    EXPECT_EQ(editor->GetEditMode(), kModeEdit);
    EXPECT_EQ(BodyHtml().substr(0, 2), "<P");

    CStatic second;
    ASSERT_TRUE(second.Create("", WS_CHILD, CRect(0, 0, 10, 10), host, 1001));
    CHtmlEditor other;
    ASSERT_TRUE(other.CreateInPlace(&second, host, host, FALSE, TRUE, TRUE));
    // Only the difference is checked, since the number itself depends on how many editors were
    // made earlier in the process.
    EXPECT_EQ(other.InstanceNumber(), editor->InstanceNumber() + 1);
    EXPECT_EQ(other.GetDlgCtrlID(), editor->GetDlgCtrlID() + 1);
    editor->MoveEditor(0, 0, 300, 200, 0);
    editor->GetWindowRect(&after);
    EXPECT_EQ(after.Width(), 300);
}

TEST_F(HtmlEditorTest, SourceModeShowsTheHtmlWithBreaksAtLineStartsAndEditStaysLatched) {
    Open();
    Load("<p>a<br>b<BR>c</p>");
    // The first flag asks for the source pane, the second for editing: TRUE, TRUE gives source
    // mode, FALSE, TRUE edit mode and FALSE, FALSE browse mode.
    editor->SetMode(TRUE, TRUE);
    EXPECT_EQ(editor->GetEditMode(), kModeSource);
    CString text;
    editor->GetSourcePane().GetWindowText(text);
    const std::string source = text.GetString();
    // Both spellings of the tag come out in upper case, and each starts a new line: a<br>b<BR>c
    // becomes three lines, the last two beginning with <BR>.
    EXPECT_NE(source.find("a\n<BR>b\n<BR>c"), std::string::npos) << source;
    // Edit stays latched beside source, so a latched edit command alone does not tell that the
    // design surface is showing.
    EXPECT_EQ(editor->QueryCommandState(kModeEdit), OLECMDF_LATCHED);
    EXPECT_EQ(editor->QueryCommandState(kModeSource), OLECMDF_LATCHED);
    EXPECT_EQ(editor->QueryCommandState(kModeBrowse), 0u);
    EXPECT_TRUE(editor->GetSourcePane().IsWindowVisible());
    EXPECT_FALSE(editor->IsWindowVisible());
    // Leaving source mode loads the pane's text as a new document, which is why the switch below
    // is followed by a wait for another 5004.
    editor->GetSourcePane().SetWindowText("<p>from source</p>");
    const size_t loads = Count(5004);
    editor->SetMode(FALSE, TRUE);
    WaitForLoad(loads + 1);
    EXPECT_NE(BodyHtml().find("from source"), std::string::npos);
    // Browse mode: the surface only shows.
    editor->SetMode(FALSE, FALSE);
    // The count was taken before both switches and each of them reloads once, hence two more than
    // then.
    WaitForLoad(loads + 2);
    EXPECT_EQ(editor->GetEditMode(), kModeBrowse);
    EXPECT_EQ(editor->QueryCommandState(kModeBrowse), OLECMDF_LATCHED);
    EXPECT_TRUE(editor->IsBrowseMode());
    EXPECT_EQ(editor->QueryCommandState(52), 0u);
}

TEST_F(HtmlEditorTest, SpaceTypesANonBreakingSpaceAndCtrlNIsSwallowed) {
    Open();
    Load("<p>ab</p>");
    editor->SetFocus();
    SimulateKey(editor.get(), VK_SPACE, " ");
    // The two flags are shift and control. The key carries no text, and Ctrl+N must put nothing
    // into the paragraph.
    SimulateKey(editor.get(), 'N', "", false, true);
    SimulateKey(editor.get(), 'X', "x");
    editor->WriteSurfaceIntoDocument(FALSE, FALSE);
    const std::string body = BodyHtml();
    EXPECT_NE(body.find("ab&nbsp;x"), std::string::npos) << body;
    // The first n in the body has to be the one of nbsp, which rules out a typed n ahead of the
    // space. One typed after it would already break the ab&nbsp;x looked for above.
    EXPECT_EQ(body.find("n"), body.find("nbsp"));
}

TEST_F(HtmlEditorTest, AnUneditedDocumentComesBackByteForByteAndAnEditedOneKeepsWhatTheSurfaceCannotShow) {
    Open();
    Load("<table rules=all bordercolor=#ff0000 title=t><tr><td>a</td><td>b</td></tr></table>"
         "<hr color=#00ff00 size=3 noshade><p><font color=#0000ff>blue</font> <a href=\"http://x/\">link</a></p>");
    // The comparison is with the document as loaded, not with the literal above, because loading
    // already rewrites the markup.
    const std::string cleaned = editor->GetDocument().GetDocumentHtml();
    editor->WriteSurfaceIntoDocument(FALSE, FALSE);
    EXPECT_EQ(editor->GetDocument().GetDocumentHtml(), cleaned);

    // TRUE stands for an edit here: the surface is written back although nothing was typed, so
    // what it cannot show has to be carried over from the old document.
    editor->WriteSurfaceIntoDocument(TRUE, FALSE);
    editor->GetDocument().CleanUpUnsupportedTags();
    CHtmlTable table(GetSelectionElement(editor->GetDocument()).IsValid() ? CHtmlElement() : CHtmlElement());
    std::vector<CHtmlElement> found;
    ASSERT_EQ(editor->GetDocument().GetElementsByTagName("TABLE", found), 1);
    table = CHtmlTable(found[0]);
    EXPECT_EQ(table.GetBorderColor(), "#000000");  // the clean-up's own colour
    EXPECT_EQ(table.GetAttribute("title"), "t");
    EXPECT_EQ(table.GetRowCount(), 1);
    ASSERT_EQ(editor->GetDocument().GetElementsByTagName("HR", found), 1);
    EXPECT_EQ(found[0].GetAttribute("color"), "#00ff00");
    EXPECT_EQ(found[0].GetAttribute("size"), "3");
    EXPECT_TRUE(found[0].Node()->HasAttribute("noshade"));
    ASSERT_EQ(editor->GetDocument().GetElementsByTagName("FONT", found), 1);
    // The font colour comes back in upper case, while the rule's colour above keeps the lower case
    // it was loaded with. Compare the two with that difference in mind.
    EXPECT_EQ(found[0].GetAttribute("color"), "#0000FF");
    ASSERT_EQ(editor->GetDocument().GetElementsByTagName("A", found), 1);
    EXPECT_EQ(found[0].GetAttribute("href"), "http://x/");
}

// Every link shows in the link colour; a link with a colour of its own keeps
// it when the surface is written back, a plain one gets none.
TEST_F(HtmlEditorTest, ALinksOwnColourSurvivesTheSurface) {
    Open();
    Load("<p><a href=\"http://x/\"><font color=#ff0000>own</font></a> <a href=\"http://y/\">plain</a></p>");
    editor->WriteSurfaceIntoDocument(TRUE, FALSE);
    std::vector<CHtmlElement> found;
    // Exactly one: a FONT made from the general link colour would turn up as a second one around
    // the plain link.
    ASSERT_EQ(editor->GetDocument().GetElementsByTagName("FONT", found), 1) << BodyHtml();
    EXPECT_EQ(found[0].GetAttribute("color"), "#FF0000");
    EXPECT_EQ(found[0].GetInnerHtml(), "own");
    ASSERT_EQ(editor->GetDocument().GetElementsByTagName("A", found), 2);
    EXPECT_EQ(found[0].GetAttribute("href"), "http://x/");
    // The FONT must stay inside its link and not move around it.
    EXPECT_NE(found[0].GetInnerHtml().find("<FONT"), std::string::npos) << BodyHtml();
    EXPECT_EQ(found[1].GetInnerHtml(), "plain");
}

TEST_F(HtmlEditorTest, CtrlTPastesATwoByTwoTableAndCellCommandsFollowTheCaret) {
    Open();
    Load("<p>x</p>");
    editor->SetFocus();
    SimulateKey(editor.get(), 'T', "", false, true);
    std::vector<CHtmlElement> found;
    ASSERT_EQ(editor->GetDocument().GetElementsByTagName("TABLE", found), 1);
    CHtmlTable table(found[0]);
    ASSERT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(table.GetColumnCount(), 2);
    EXPECT_EQ(table.GetRow(0).GetCell(0).GetInnerHtml().find("&nbsp;") != std::string::npos, true);
    // The caret is outside every cell now: the cell commands say so.
    messages.clear();
    EXPECT_FALSE(editor->InsertRowAtCell(TRUE));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Please set the cursor into a table cell!");
}

TEST_F(HtmlEditorTest, CopyPutsHtmlFormatAndTextOnTheClipboard) {
    RecordingClipboard clipboard;
    SetClipboardServiceForTesting(&clipboard);
    Open();
    Load("<p>abc</p>");
    // With nothing selected the copy fails and must leave the clipboard alone; the count of two
    // items below would show a stray one.
    EXPECT_FALSE(editor->CopySelection());
    // Command 31 selects the whole document, which is what makes the next copy succeed.
    editor->ExecCommand(31, 0);
    ASSERT_TRUE(editor->CopySelection());
    ASSERT_EQ(clipboard.items.size(), 2u);
    EXPECT_EQ(clipboard.items[0].first, RegisterClipboardFormat("HTML Format"));
    EXPECT_NE(clipboard.items[0].second.find("<!--StartFragment -->\r\n<P>abc</P>\r\n<!--EndFragment-->"),
              std::string::npos)
        << clipboard.items[0].second;
    EXPECT_EQ(clipboard.items[1], (std::pair<UINT, std::string>{CF_TEXT, "abc"}));

    // An image selected alone copies as its tag, with no text.
    clipboard.items.clear();
    Load("<p><img src=\"a.png\"></p>");
    editor->ExecCommand(31, 0);
    ASSERT_TRUE(editor->CopySelection());
    ASSERT_EQ(clipboard.items.size(), 2u);
    EXPECT_NE(clipboard.items[0].second.find("<IMG src="), std::string::npos) << clipboard.items[0].second;
    EXPECT_EQ(clipboard.items[0].second.find("<P>"), std::string::npos) << "the tag alone, without its paragraph";
    // The text format is still put on the clipboard, as an empty string, so the count stays at
    // two.
    EXPECT_EQ(clipboard.items[1], (std::pair<UINT, std::string>{CF_TEXT, ""}));
}

// An opened file is the document's address: relative pictures are found
// beside it; a new document has none.
TEST_F(HtmlEditorTest, AnOpenedFileIsTheDocumentsAddress) {
    Open();
    EXPECT_EQ(editor->GetDocument().GetUrl(), "about:blank");
    const std::string folder = testsupport::MakeScratchDir("editor-url");
    testsupport::WriteFileBytes(folder + "page.htm", "<html><body><p><img src=\"a.png\"></p></body></html>");
    const CString page = path::FromNativeToSystem(folder + "page.htm").c_str();
    ASSERT_TRUE(editor->OpenFile(page));
    EXPECT_EQ(editor->GetDocument().GetUrl(), page.str());
    std::vector<CHtmlElement> images;
    // Read without a wait, so OpenFile must have the new document parsed by the time it returns.
    ASSERT_EQ(editor->GetDocument().GetElementsByTagName("IMG", images), 1);
    // The relative a.png replaces the last part of the document's address: page.htm in the scratch
    // folder gives a.png in the same folder.
    EXPECT_EQ(CHtmlImage(images[0]).GetHref(editor->GetDocument().GetUrl()),
              path::FromNativeToSystem(folder + "a.png"));
}

namespace {

// The editor's history of opened files: back and forward show them again;
// opening a file after going back drops the ones ahead.
TEST_F(HtmlEditorTest, BackAndForwardWalkTheOpenedFiles) {
    Open();
    const std::string folder = testsupport::MakeScratchDir("editor-history");
    auto write = [&](const char* name, const char* body) {
        const std::string path = folder + name;
        testsupport::WriteFileBytes(path, std::string("<html><body><p>") + body + "</p></body></html>");
        return CString(path.c_str());
    };
    const CString a = write("a.htm", "one"), b = write("b.htm", "two"), c = write("c.htm", "three");
    // Pumps events before reading, so that a page brought back from the history has time to load.
    auto shows = [&](const char* text) {
        ProcessPendingEvents(30);
        return BodyHtml().find(text) != std::string::npos;
    };
    // The blank first document is not an entry of the history, so there is nothing to go back to.
    EXPECT_FALSE(editor->GoBack());
    ASSERT_TRUE(editor->OpenFile(a));
    ASSERT_TRUE(editor->OpenFile(b));
    EXPECT_TRUE(shows("two"));
    EXPECT_TRUE(editor->GoBack());
    EXPECT_TRUE(shows("one"));
    EXPECT_FALSE(editor->GoBack());
    EXPECT_TRUE(editor->GoForward());
    EXPECT_TRUE(shows("two"));
    EXPECT_FALSE(editor->GoForward());
    EXPECT_TRUE(editor->GoBack());
    // The history was one, two with one showing. Opening c here makes it one, three, so forward
    // has no target and back leads to one.
    ASSERT_TRUE(editor->OpenFile(c));
    EXPECT_FALSE(editor->GoForward()) << "two was dropped";
    EXPECT_TRUE(editor->GoBack());
    EXPECT_TRUE(shows("one"));
    // A file that cannot be opened leaves the page on show in place.
    EXPECT_FALSE(editor->OpenFile(CString((folder + "missing.htm").c_str())));
    EXPECT_TRUE(shows("one"));
}

}  // namespace
