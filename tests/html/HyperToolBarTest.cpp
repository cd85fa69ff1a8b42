/*
 * Runs CHyperToolBar above a live editor and checks what its commands do to the document.
 * EditorWindow connects the two: the editor's notices go to the toolbar, which updates its
 * buttons, and the button commands reach the toolbar through the window. Most tests skip the click
 * and call ExecuteCommand with a command number, then look up elements by tag name. Dialogs are
 * answered by a callback and message texts are collected, so nothing waits for a user. Changes
 * made on the surface have to be written into the document before they are looked up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/MessageBox.h"
#include "html/editor/HtmlParagraph.h"
#include "html/editor/HtmlSelection.h"
#include "html/editor/view/HtmlEditor.h"
#include "html/editor/view/HyperLinkDialogs.h"
#include "html/editor/view/HyperProperties.h"
#include "html/editor/view/HyperToolBar.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// The toolbar with its dialogs answered by the test.
class AnsweringToolBar : public CHyperToolBar {
public:
    // Receives the dialog in place of the user. It can check the fields the toolbar filled in,
    // change them, and return IDOK or IDCANCEL.
    std::function<INT_PTR(CDialog&)> answer;

protected:
    // With no answer set, a dialog counts as cancelled, so a test that does not expect one is not
    // blocked by it.
    INT_PTR RunDialog(CDialog& dialog) override { return answer ? answer(dialog) : IDCANCEL; }
};

// A publishing window in small: the toolbar above the editor, the editor's
// notices and the toolbar's buttons handed to the toolbar.
class EditorWindow : public CFrameWnd {
public:
    AnsweringToolBar toolbar;
    CStatic placeholder;
    std::unique_ptr<CHtmlEditor> editor;
    std::vector<WPARAM> notices;

    // The order matters: the toolbar window exists before the editor whose notices it will
    // receive, and Init comes last because it takes the finished editor. A step that fails ends
    // the set-up with FALSE.
    BOOL Open() {
        if (!Create(nullptr, "\xB7\xA2\xB2\xBC\xD0\xC5\xCF\xA2", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 560)))
            return FALSE;
        if (!toolbar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 0xE800)) return FALSE;
        // The toolbar takes the top 28 pixels and the editor's placeholder starts at 30. The
        // picture test relies on this when it scans from row 40.
        toolbar.MoveWindow(0, 0, 880, 28);
        if (!placeholder.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 30, 880, 520), this, 1000)) return FALSE;
        editor = std::make_unique<CHtmlEditor>();
        if (!editor->CreateInPlace(&placeholder, this, this, FALSE, TRUE, TRUE)) return FALSE;
        return toolbar.Init(kHyperToolBarResource, editor.get(), &placeholder);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kEditorNotifyMessage) {
            // Recorded before it is passed on, so the tests can count loads while the toolbar
            // keeps its buttons up to date.
            notices.push_back(wParam);
            toolbar.OnEditorNotify(static_cast<UINT>(wParam));
            return 0;
        }
        // Only this range of ids belongs to the toolbar's buttons; other commands go on to the
        // frame.
        if (message == WM_COMMAND && LOWORD(wParam) >= 33372 && LOWORD(wParam) <= 33402) {
            toolbar.OnButton(LOWORD(wParam));
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Each test starts with the window open and its first document loaded, so a test can send commands
// at once.
class HyperToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        window = new EditorWindow;
        ASSERT_TRUE(window->Open());
        WaitForLoads(1);
        htmledit::SetMessageBoxHandler([this](CWnd*, const std::string& text, const std::string&, UINT) {
            messages.push_back(text);
        });
    }
    void TearDown() override {
        htmledit::SetMessageBoxHandler(nullptr);
        ReleaseSimulatedKeys();
        if (::IsWindow(window->m_hWnd)) {
            // Released while the parent window still exists, before DestroyWindow takes that away.
            window->editor.reset();
            window->DestroyWindow();
        }
    }
    size_t Count(WPARAM code) const {
        size_t n = 0;
        for (WPARAM c : window->notices) n += c == code;
        return n;
    }
    void WaitForLoads(size_t loads) {
        for (int i = 0; i < 200 && Count(5004) < loads; ++i) ProcessPendingEvents(10);
        // At least this many loads, not exactly: a further load does not fail the test.
        ASSERT_GE(Count(5004), loads);
        // Some more rounds after the notice, so that the toolbar's own state update is done before
        // the test goes on.
        ProcessPendingEvents(20);
    }
    void Load(const std::string& html) {
        const size_t loads = Count(5004);
        editor().GetDocument().LoadHtml(html);
        WaitForLoads(loads + 1);
    }
    CHtmlEditor& editor() { return *window->editor; }
    AnsweringToolBar& bar() { return window->toolbar; }
    // Looks the elements up anew on each call, and gives an empty list when there are none. Tests
    // call it again after a change instead of keeping old elements, since a write-back may replace
    // them.
    std::vector<CHtmlElement> All(const char* tag) {
        std::vector<CHtmlElement> found;
        editor().GetDocument().GetElementsByTagName(tag, found);
        return found;
    }

    CWinApp app{"\xB1\xE0\xBC\xAD\xC6\xF7"};
    EditorWindow* window = nullptr;
    std::vector<std::string> messages;
    MessageBoxRecorder boxes;  // the program's own boxes (a missing window's notice among them)
};

// The document of the real-window check: a table, a rule, coloured text and
// a link.
const char kSample[] =
    "<p><font color=#ff0000 style='font-size: 24px'>\xBA\xEC\xC9\xAB\xCE\xC4\xD7\xD6 red text</font> "
    "<a href=\"http://www.example.com/\">link</a></p>"
    "<table rules=all bordercolor=#0000ff width=60%><tr><td>\xB9\xC9\xC6\xB1</td><td>600000</td></tr>"
    "<tr><td>\xBC\xDB\xB8\xF1</td><td>12.34</td></tr></table>"
    "<hr color=#00aa00 size=3 noshade><p>end</p>";

}  // namespace

TEST_F(HyperToolBarTest, TheEditorShowsATableARuleAndColouredTextUnderItsToolbar) {
    Load(kSample);
    // Lets the surface paint before it is captured.
    ProcessPendingEvents(50);
    const ImageData image = RenderWindowToImage(window);
    ASSERT_FALSE(image.IsNull());
    // Red text and dark table rules are on the surface (below the toolbar).
    int red = 0, dark = 0;
    for (int y = 40; y < image.height && y < 500; ++y)
        for (int x = 0; x < image.width; ++x) {
            const COLORREF c = image.ColorAt(x, y);
            // The limits are loose because the edges of drawn letters are blended with the
            // background; only the cores of the strokes have to match.
            if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60) ++red;
            // All three channels must be low, so a border in the sample's own #0000ff would not
            // count: its blue is 255.
            if (GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60) ++dark;
        }
    EXPECT_GT(red, 30);
    EXPECT_GT(dark, 100);
    // The rule is drawn in its own green, three pixels thick.
    int greenRows = 0;
    for (int y = 40; y < image.height && y < 500; ++y) {
        int green = 0;
        for (int x = 0; x < image.width; ++x) {
            const COLORREF c = image.ColorAt(x, y);
            // The rule's #00aa00 has a green of 170, in the middle of the accepted 151 to 189.
            green += GetRValue(c) < 40 && GetGValue(c) > 150 && GetGValue(c) < 190 && GetBValue(c) < 40;
        }
        // A row counts when more than half of it is green: in a picture 900 pixels wide, at least
        // 451 pixels. That leaves out small green spots and makes the sum the thickness of the
        // rule.
        greenRows += green > image.width / 2;
    }
    EXPECT_EQ(greenRows, 3);
    // When this variable is set, its value is the path the picture is saved to; otherwise nothing
    // is written.
    if (const char* shot = std::getenv("CORVEL_EDITOR_SHOT")) SaveImageDataToPng(image, shot);
    // What cannot show still rides along in the document.
    ASSERT_EQ(All("HR").size(), 1u);
    EXPECT_EQ(All("HR")[0].GetAttribute("color"), "#00aa00");
}

TEST_F(HyperToolBarTest, TheFirstUpdateSetsEveryLatchedButtonAndBrowseModeDisablesFormatting) {
    ProcessPendingEvents(20);
    // Edit mode: design checked, formatting enabled, source never.
    EXPECT_TRUE(bar().IsButtonChecked(33393));
    EXPECT_FALSE(bar().IsButtonChecked(33394));
    EXPECT_TRUE(bar().IsButtonChecked(33389));  // left aligned
    EXPECT_TRUE(bar().IsButtonEnabled(33375));
    EXPECT_FALSE(bar().IsButtonEnabled(33394));
    EXPECT_FALSE(bar().IsButtonEnabled(33374));
    EXPECT_TRUE(bar().FontSizeBox().IsWindowEnabled());
    // Browse: clicking design off.
    bar().CheckButton(33393, FALSE);
    // The command reads the mode from the checked state of the design and source buttons. A click
    // would change that state first, so the test does it by hand. Both off means browse mode.
    bar().ExecuteCommand(26);
    // The count is taken after the command has returned, so this relies on the load's notice
    // coming later, while events are pumped.
    WaitForLoads(Count(5004) + 1);
    EXPECT_EQ(editor().GetEditMode(), kModeBrowse);
    EXPECT_FALSE(bar().IsButtonEnabled(33375));
    EXPECT_FALSE(bar().IsButtonEnabled(33402));
    EXPECT_FALSE(bar().FontNameBox().IsWindowEnabled());
    EXPECT_FALSE(bar().FontSizeBox().IsWindowEnabled());
    // Design stays enabled in browse mode, as the way back to editing.
    EXPECT_TRUE(bar().IsButtonEnabled(33393));
    EXPECT_FALSE(bar().IsButtonEnabled(33394));
    // Command 27 reads the same two buttons.
    bar().CheckButton(33393, TRUE);
    bar().ExecuteCommand(27);
    WaitForLoads(Count(5004) + 1);
    EXPECT_EQ(editor().GetEditMode(), kModeEdit);
}

TEST_F(HyperToolBarTest, BoldStaysCheckedInBoldText) {
    Load("<p><b>bold</b> plain</p>");
    editor().SetFocus();
    SimulateKey(&editor(), VK_HOME, "");
    // Home alone leaves the caret at the edge of the bold text; one step to the right puts it
    // clearly inside.
    SimulateKey(&editor(), VK_RIGHT, "");
    // Hands the toolbar the state notice directly, so the check does not depend on when the editor
    // sends its own.
    bar().OnEditorNotify(5001);
    EXPECT_TRUE(bar().IsButtonChecked(33375));
    SimulateKey(&editor(), VK_END, "");
    bar().OnEditorNotify(5001);
    EXPECT_FALSE(bar().IsButtonChecked(33375));
}

TEST_F(HyperToolBarTest, ColourCommandsAndInertCommands) {
    // The swatches show the colours their texts name.
    EXPECT_EQ(bar().Swatch(0), RGB(255, 0, 0));
    EXPECT_EQ(bar().Swatch(1), RGB(0xAA, 0xFF, 0xBB));
    // A COLORREF keeps red in its lowest byte: RGB(1, 0xAB, 0) is the number 0xAB01. The text
    // needs red first, so the bytes are turned round and padded to two digits each.
    EXPECT_EQ(CHyperToolBar::ColorToHtml(RGB(1, 0xAB, 0)), "#01AB00");
    Load("<table><tr><td>a</td><td>b</td></tr></table><p>x</p>");
    bar().ExecuteCommand(11);
    EXPECT_EQ(editor().GetDocument().GetBodyElement(FALSE).GetAttribute("bgcolor"), "#FFDDAA");
    // 4108 colours the caret's cell only.
    editor().SetFocus();
    SimulateKey(&editor(), VK_HOME, "", false, true);
    // Ctrl+Home and one step to the right leave the caret in the first cell, the one that must
    // take the colour.
    SimulateKey(&editor(), VK_RIGHT, "");
    bar().ExecuteCommand(4108);
    const auto cells = All("TD");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].GetAttribute("bgColor"), "#CC8855");
    EXPECT_EQ(cells[1].GetAttribute("bgColor"), "");
    EXPECT_EQ(All("TABLE")[0].GetAttribute("bgColor"), "#FFFFFF");
    // Nothing, silently.
    const std::string before = editor().GetDocument().GetDocumentHtml();
    // These ids must do nothing at all: no message, no box and no change to the document, which is
    // compared as a whole.
    for (UINT id : {4110u, 4111u, 17u, 13u, 0u}) bar().ExecuteCommand(id);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(editor().GetDocument().GetDocumentHtml(), before);
}

TEST_F(HyperToolBarTest, TheSizeBoxAppliesAfterItsTextSettles) {
    Load("<p>text</p>");
    editor().ExecCommand(31, 0);
    // Both sizes are refused, one as too small and one as too large. The refusal is silent and
    // leaves no FONT behind.
    for (const char* typed : {"3", "100"}) {
        bar().FontSizeBox().SetWindowText(typed);
        bar().ApplyFontSize();
    }
    EXPECT_TRUE(messages.empty());
    editor().WriteSurfaceIntoDocument(FALSE, FALSE);
    EXPECT_TRUE(All("FONT").empty());
    ProcessPendingEvents(20);  // the state update shows the caret's size first
    bar().FontSizeBox().SetWindowText("45");
    // Sends the notice that typing in the box would cause. It only starts the delay; the size is
    // applied later.
    window->toolbar.SendMessage(WM_COMMAND, MAKEWPARAM(kFontSizeBoxId, CBN_EDITCHANGE), 0);
    ProcessPendingEvents(50);
    editor().WriteSurfaceIntoDocument(FALSE, FALSE);
    EXPECT_TRUE(All("FONT").empty());  // not before 200 ms
    // Polls instead of waiting a fixed time, and stops after 50 rounds. The surface is written
    // back in each round because the new size shows on it first.
    for (int i = 0; i < 50 && All("FONT").empty(); ++i) {
        ProcessPendingEvents(20);
        editor().WriteSurfaceIntoDocument(FALSE, FALSE);
    }
    ASSERT_FALSE(All("FONT").empty());
    // The size is kept as a pixel style, 45 becoming 45px. The size attribute stays empty, as HTML
    // gives it only the steps 1 to 7.
    EXPECT_EQ(All("FONT")[0].GetStyle().GetAttribute(kStyleFontSize), "45px");
    EXPECT_EQ(All("FONT")[0].GetAttribute("size"), "");
}

TEST_F(HyperToolBarTest, TheRuleDialogReadsItsFormatListAsItsTextsSay) {
    Load("<p>a</p><hr><p>b</p><hr color=#123456 size=4 width=50% noshade><p>c</p>");
    editor().SetFocus();
    SimulateKey(&editor(), VK_END, "", false, true);
    SimulateKey(&editor(), VK_UP, "");  // onto the second rule
    int shownFormat = -1;
    std::string shownColor;
    bar().answer = [&](CDialog& d) {
        // The cast to a reference throws when another kind of dialog was opened, so the wrong
        // dialog cannot pass unnoticed.
        auto& rule = dynamic_cast<CHyperHrProperties&>(d);
        shownFormat = rule.m_format;
        shownColor = rule.m_color.GetString();
        rule.m_format = 0;  // "阴影"
        rule.m_color = "#00FF00";
        return static_cast<INT_PTR>(IDOK);
    };
    bar().ExecuteCommand(4097);
    // The list has shadow at 0 and no shadow at 1. The second rule carries noshade, so the dialog
    // has to open with 1.
    EXPECT_EQ(shownFormat, 1);  // noShade: "无阴影"
    EXPECT_EQ(shownColor, "#123456");
    const auto rules = All("HR");
    ASSERT_EQ(rules.size(), 2u);
    // Choosing entry 0 has to take the noshade away again.
    EXPECT_TRUE(CHtmlHr(rules[1]).IsShaded());
    EXPECT_EQ(rules[1].GetAttribute("color"), "#00FF00");
    // The answer did not touch the size, so it has to survive the dialog as it was.
    EXPECT_EQ(rules[1].GetAttribute("size"), "4");
    // Not on a rule: the message, nothing changed.
    SimulateKey(&editor(), VK_HOME, "", false, true);
    // The answer from above is still set. Had the dialog opened here, it would have given a rule
    // the colour #00FF00; the last check sees that the first rule has none.
    bar().ExecuteCommand(4097);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Please select a <HR> element. (horizontal line)");
    EXPECT_EQ(All("HR")[0].GetAttribute("color"), "");
}

TEST_F(HyperToolBarTest, TheNewTableDialogPastesItsTableAndTheCleanUpGivesItTheFixedLook) {
    Load("<p>x</p>");
    bar().answer = [](CDialog& d) {
        auto& table = dynamic_cast<CHyperTableProperties&>(d);
        // Commands 4098 and 4099 use the same dialog class; this flag tells a new table from the
        // properties of an existing one.
        EXPECT_TRUE(table.m_newTable);
        table.m_rows = "3";
        table.m_columns = "2";
        table.m_width = "150%";
        table.m_borderColor = "ff0";
        return static_cast<INT_PTR>(IDOK);
    };
    bar().ExecuteCommand(4098);
    const auto tables = All("TABLE");
    ASSERT_EQ(tables.size(), 1u);
    CHtmlTable table(tables[0]);
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.GetColumnCount(), 2);
    // The ff0 typed into the dialog is gone: the clean-up puts its fixed border colour in place of
    // the chosen one.
    EXPECT_EQ(table.GetBorderColor(), "#000000");
    EXPECT_EQ(table.GetRules(), kRulesAll);
    // Table properties of the caret's table.
    editor().SetFocus();
    SimulateKey(&editor(), VK_HOME, "", false, true);
    // Moves the caret into the pasted table, since the properties command works on the table
    // around the caret.
    SimulateKey(&editor(), VK_DOWN, "");
    messages.clear();
    bar().answer = [](CDialog& d) {
        auto& props = dynamic_cast<CHyperTableProperties&>(d);
        EXPECT_FALSE(props.m_newTable);
        // The dialog is filled from the table itself, so the three rows chosen above are read
        // back.
        EXPECT_EQ(std::string(props.m_rows.GetString()), "3");
        props.m_width = "300";
        props.m_rules = kRulesNone;
        return static_cast<INT_PTR>(IDOK);
    };
    bar().ExecuteCommand(4099);
    // The streamed text is evaluated only when the check fails, which means that there is a first
    // message to show.
    EXPECT_TRUE(messages.empty()) << messages.front();
    CHtmlTable edited(All("TABLE")[0]);
    // Unlike the look given to the new table, the rules chosen here remain.
    EXPECT_EQ(edited.GetRules(), kRulesNone);
    // A width without a unit is taken as pixels: 300 is stored as 300px.
    EXPECT_EQ(edited.GetStyle().GetAttribute(kStyleWidth), "300px");
}

namespace {

TEST(HyperLinkTagsTest, AddressesAndPicturesBecomeQuotedEscapedTags) {
    const struct {
        std::string address, expected;
    } links[] = {
        {"http://a.cn/?x=1&y=\"2\"", "<A href=\"http://a.cn/?x=1&amp;y=&quot;2&quot;\">"},
        {"  www.example.com  ", "<A href=\"www.example.com\">"},
        {"http://", ""},
        {"   ", ""},
    };
    for (const auto& link : links) EXPECT_EQ(LinkOpenTag(link.address), link.expected) << link.address;
    // A local path becomes a file address with its space left as it is. In the text only the < is
    // escaped; the > stays.
    EXPECT_EQ(ImageTag("/tmp/a b.png", "图<1>"), "<IMG src=\"file:///tmp/a b.png\" alt=\"图&lt;1>\">");
    // Without a text the alt attribute is left out, not written empty.
    EXPECT_EQ(ImageTag("http://x/p.gif", ""), "<IMG src=\"http://x/p.gif\">");
    EXPECT_EQ(ImageTag(" ", "text"), "");
}

}  // namespace

TEST_F(HyperToolBarTest, TheLinkAndPictureDialogsPutTheirTagsAtTheSelection) {
    Load("<p>word</p>");
    editor().SetFocus();
    SimulateKey(&editor(), VK_HOME, "");
    // Shift+End selects the whole word, so the link has to go around it instead of being inserted
    // at the caret.
    SimulateKey(&editor(), VK_END, "", true);
    bar().answer = [](CDialog& dialog) {
        auto& link = dynamic_cast<CHyperLinkDialog&>(dialog);
        link.m_address = "http://a.cn/?x=1&y=2";
        return static_cast<INT_PTR>(IDOK);
    };
    bar().ExecuteCommand(14);
    editor().WriteSurfaceIntoDocument(FALSE, FALSE);
    ASSERT_EQ(All("A").size(), 1u);
    // The tag is written with &amp;, but the attribute read from the document gives the plain &
    // again.
    EXPECT_EQ(All("A")[0].GetAttribute("href"), "http://a.cn/?x=1&y=2");
    EXPECT_EQ(All("A")[0].GetInnerText(), "word");

    // Drops the selection and moves behind the link, so the picture is added there and does not
    // replace the word.
    SimulateKey(&editor(), VK_END, "");
    bar().answer = [](CDialog& dialog) {
        auto& image = dynamic_cast<CHyperImageDialog&>(dialog);
        image.m_source = "http://x/p.gif";
        image.m_text = "图";
        return static_cast<INT_PTR>(IDOK);
    };
    bar().ExecuteCommand(16);
    editor().WriteSurfaceIntoDocument(FALSE, FALSE);
    ASSERT_EQ(All("IMG").size(), 1u);
    EXPECT_EQ(All("IMG")[0].GetAttribute("src"), "http://x/p.gif");
    // Cancel adds nothing and says nothing.
    bar().answer = [](CDialog&) { return static_cast<INT_PTR>(IDCANCEL); };
    bar().ExecuteCommand(14);
    bar().ExecuteCommand(16);
    editor().WriteSurfaceIntoDocument(FALSE, FALSE);
    EXPECT_EQ(All("A").size(), 1u);
    EXPECT_EQ(All("IMG").size(), 1u);
    EXPECT_TRUE(messages.empty());
}

namespace {

// The save dialog answered by the test: it keeps what the dialog proposed and
// the document as it stood while the dialog was open.
class SaveAnswer : public ICommonDialogService {
public:
    // Called while the dialog is being asked. That is the only moment that shows whether the
    // clean-up ran before the dialog or after it.
    std::function<std::string()> documentNow;
    std::string answer;  // empty: cancelled
    std::string proposed, documentWhileAsked;
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL open, OPENFILENAME& ofn) override {
        EXPECT_FALSE(open);
        proposed = ofn.lpstrFile ? ofn.lpstrFile : "";
        documentWhileAsked = documentNow();
        // The path needs room for its closing zero: with a buffer of 260, 259 characters fit and
        // 260 do not. A path that is too long is answered like a cancelled dialog.
        if (answer.empty() || answer.size() >= ofn.nMaxFile) return FALSE;
        std::copy(answer.begin(), answer.end(), ofn.lpstrFile);
        ofn.lpstrFile[answer.size()] = 0;
        return TRUE;
    }
};

}  // namespace

// Save (33) cleans the document before its dialog proposes "DhtmlEdit.htm",
// writes the cleaned document where the user chose, writes nothing when the
// dialog is cancelled and says so when the file cannot be written.
TEST_F(HyperToolBarTest, SaveCleansFirstAndWritesTheDocumentWhereTheUserChose) {
    SaveAnswer dialogs;
    dialogs.documentNow = [this] { return editor().GetDocument().GetDocumentHtml(); };
    // The replaced service is kept so that it can be put back after the last case.
    ICommonDialogService* old = SetCommonDialogService(&dialogs);
    const std::string folder = testsupport::MakeScratchDir("editor-save");
    Load("<p>kept<script>alert(1)</script></p><hr color=#00aa00>");
    // The three cases are a cancelled dialog with no file and no message, a path that can be
    // written, and a path in a folder that does not exist, which gives one message.
    struct Case {
        std::string answer;
        bool written;
        size_t messages;
    } cases[] = {{"", false, 0}, {folder + "saved.htm", true, 0}, {folder + "missing/x.htm", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        messages.clear();
        dialogs.answer = c.answer;
        bar().ExecuteCommand(33);
        EXPECT_NE(dialogs.proposed.find("DhtmlEdit.htm"), std::string::npos) << dialogs.proposed;
        // Tag names stand in the document in upper case, so this looks for the tag itself. The
        // paragraph's own text must survive the clean-up, as the next check shows.
        EXPECT_EQ(dialogs.documentWhileAsked.find("SCRIPT"), std::string::npos) << dialogs.documentWhileAsked;
        EXPECT_NE(dialogs.documentWhileAsked.find("kept"), std::string::npos);
        // A cancelled dialog has no path to read. For the missing folder the read has to give an
        // empty string.
        const std::string saved = c.answer.empty() ? std::string() : testsupport::ReadFileBytes(c.answer);
        if (c.written) {
            // The file has to hold exactly the document's text, with nothing added or converted.
            EXPECT_EQ(saved, editor().GetDocument().GetDocumentHtml());
        } else {
            EXPECT_TRUE(saved.empty());
        }
        ASSERT_EQ(messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(messages[0], "Error saving the file");
        }
    }
    SetCommonDialogService(old);
}

// After a colour from the palette or a closed list the keys go to the text
// again (else Enter would press the host's default button); typing a size
// keeps them in the size box.
TEST_F(HyperToolBarTest, TheTextTakesTheKeyboardBackAfterThePaletteAndTheLists) {
    Load("<p>text</p>");
    // The focus may sit on a window inside the editor, which counts as the editor having it. With
    // no focus at all the result is false.
    auto editorHasFocus = [&] {
        CWnd* focus = CWnd::GetFocus();
        return focus == &editor() || (focus && ::IsChild(editor().GetSafeHwnd(), focus->GetSafeHwnd()));
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        bool backToText;
    };
    const std::vector<Case> cases = {
        // Enter picks the palette's highlighted colour, Esc leaves it.
        {"fore colour picked",
         [&] {
             bar().ShowColorPicker(9, 9, 0);
             // The palette takes the focus while events are pumped; only then does GetFocus give
             // the window that the key is meant for.
             ProcessPendingEvents(20);
             SimulateKey(CWnd::GetFocus(), VK_RETURN, "");
         },
         true},
        {"back colour palette left",
         [&] {
             bar().ShowColorPicker(10, 10, 1);
             ProcessPendingEvents(20);
             SimulateKey(CWnd::GetFocus(), VK_ESCAPE, "");
         },
         true},
        {"face list closed",
         [&] {
             bar().FontNameBox().SetFocus();
             // The list is not really opened: its closing notice is sent by hand, with the focus
             // in the box as it would be then.
             bar().SendMessage(WM_COMMAND, MAKEWPARAM(kFontNameBoxId, CBN_CLOSEUP), 0);
         },
         true},
        {"size list closed",
         [&] {
             bar().FontSizeBox().SetFocus();
             bar().SendMessage(WM_COMMAND, MAKEWPARAM(kFontSizeBoxId, CBN_CLOSEUP), 0);
         },
         true},
        {"size typed",
         [&] {
             bar().FontSizeBox().SetFocus();
             bar().SendMessage(WM_COMMAND, MAKEWPARAM(kFontSizeBoxId, CBN_EDITCHANGE), 0);
         },
         false},
    };
    for (const Case& c : cases) {
        // Starts each case with the focus in the size box. The check below confirms that, so a
        // case cannot pass just because the editor already had the keyboard.
        bar().FontSizeBox().SetFocus();
        ProcessPendingEvents(20);
        ASSERT_FALSE(editorHasFocus()) << c.what;
        c.act();
        ProcessPendingEvents(50);
        EXPECT_EQ(editorHasFocus(), c.backToText) << c.what;
    }
    editor().WriteSurfaceIntoDocument(FALSE, FALSE);
    // Enter in the first case took the highlighted colour, which is the red that the first swatch
    // starts with.
    EXPECT_EQ(bar().ColorText(0), "#FF0000");
    EXPECT_TRUE(messages.empty());
}
