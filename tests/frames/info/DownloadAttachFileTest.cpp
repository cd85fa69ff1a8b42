// The file download window: an attachment answer saved and opened (at once
// or through 打开), answers that must change nothing, a column's title list
// opening in the information tree page, and links fetched over HTTP on a
// worker that 退出 stops.
#include "info/service/DlgDownloadAttachFile.h"

// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/RequestSerial.h"
#include "info/InfoListShow.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DefaultApplication.h"
#include "platform/ui/WinApp.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

using D = CDlgDownloadAttachFile;

// Runs window messages and GUI tasks on the test's own thread until done holds, and returns false
// once the time is over. The work comes before both checks, so even a wait of 0 ms does one round.
// A done that stays false makes it a plain wait of ms.
bool Pump(const std::function<bool()>& done, int ms = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        AfxPumpPendingMessages();
        guitask::ServePendingGuiTasks();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Gives the worker and the server threads time to run instead of spinning.
        Sleep(2);
    }
}

// An attachment answer: type, serial, key, the declared length at 416 and
// the file's bytes from 420.
std::vector<BYTE> AttachmentAnswer(uint32_t key, const std::string& bytes, int32_t declared, WORD type = 1287) {
    // The length is declared apart from the bytes, so a test can claim more than it delivers; the
    // bytes not set here stay zero.
    std::vector<BYTE> answer(420 + bytes.size(), 0);
    StoreUnaligned<WORD>(answer.data(), type);
    StoreUnaligned<uint32_t>(answer.data() + 4, key);
    StoreUnaligned<int32_t>(answer.data() + 416, declared);
    std::memcpy(answer.data() + 420, bytes.data(), bytes.size());
    return answer;
}

// Hands the answer over as one complete piece, with total and received equal. The dialog handles
// it within the call and may close itself, so afterwards look at the instance slot before using
// the pointer again.
void Deliver(D* dialog, const std::vector<BYTE>& answer) {
    CommNotify record;
    record.m_dwEvent = kCommEventData;
    record.m_state = kCommDataComplete;
    record.m_dwTotal = record.m_dwReceived = static_cast<DWORD>(answer.size());
    record.m_pData = answer.data();
    dialog->OnConnectionEvent(&record);
}

class DownloadAttachFileTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        NewChild();
        // Just the PDF type has a program here. An empty name stands for no program, so the result
        // does not depend on what the machine has installed.
        m_lookup = SetDefaultApplicationLookup([](const std::string& type) {
            return type == "application/pdf" ? std::string("reader.desktop") : std::string();
        });
        // Records the address instead of starting a program and reports success. The lambda holds
        // this, so the former opener has to be put back before the fixture goes.
        m_opener = SetAddressOpener([this](const CString& address) {
            opened.push_back(address);
            return TRUE;
        });
        // The path is shared by the whole program, and several tests read an empty one as "nothing
        // was saved", so a former test's path must not remain.
        D::LastSavedPath().Empty();
    }
    void TearDown() override {
        // Windows a test left open are destroyed while the replaced hooks are still in place and
        // the main frame still exists. The base class comes last.
        for (D** slot : {&AttachmentDialogInstance(), &TitlesDialogInstance(), &LinkDownloadDialogInstance()})
            if (*slot && ::IsWindow((*slot)->GetSafeHwnd())) (*slot)->DestroyWindow();
        SetAddressOpener(m_opener);
        SetDefaultApplicationLookup(m_lookup);
        MainFrameFixture::TearDown();
    }
    // A new attachment window for the file name, shown.
    D* Attachment(const char* name) {
        // Renewing replaces the window held in the slot, so a pointer from an earlier call must
        // not be used after this one.
        D* dialog = RenewDownloadDialog(AttachmentDialogInstance(), D::IDD_ATTACHMENT);
        dialog->SetTexts("下载附件", "附件名称", name);
        dialog->SetRequest({1, 2, 3});
        // EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that returns
        // a value.
        EXPECT_TRUE(dialog->CreateAndShow());
        return dialog;
    }
    std::vector<CString> opened;
    // The hooks that were in force before SetUp, kept for TearDown to restore.
    DefaultApplicationLookup m_lookup;
    AddressOpener m_opener;
};

TEST_F(DownloadAttachFileTest, TheAttachmentWindowTellsWhetherAProgramOpensTheFile) {
    D* pdf = Attachment("年报.pdf");
    CString text;
    pdf->GetWindowText(text);
    EXPECT_EQ(text, "下载附件");
    pdf->GetDlgItemText(D::IDC_NAME_LABEL, text);
    EXPECT_EQ(text, "附件名称");
    pdf->GetDlgItemText(D::IDC_CHECK_RESULT, text);
    EXPECT_EQ(text, "已经检测到相应软件,您可以直接下载阅读此文件.");
    EXPECT_TRUE(pdf->ViewerFound());
    // Opening at once is the default, and the 打开 button stays disabled while no file is held.
    EXPECT_EQ(pdf->IsDlgButtonChecked(D::IDC_AUTO_OPEN), BST_CHECKED);
    EXPECT_FALSE(pdf->GetDlgItem(D::IDC_OPEN)->IsWindowEnabled());

    // The extension .xyz leads to no program, which changes the hint and ViewerFound, but the
    // window still opens.
    D* doc = Attachment("说明.xyz");
    EXPECT_EQ(AttachmentDialogInstance(), doc) << "the opener's one window replaced";
    doc->GetDlgItemText(D::IDC_CHECK_RESULT, text);
    EXPECT_EQ(text, "未安装相应的软件,请到相关网站下载并安装.");
    EXPECT_FALSE(doc->ViewerFound());
}

TEST_F(DownloadAttachFileTest, AnAttachmentAnswerIsSavedAndOpenedOrWaitsForOpen) {
    // Answers that change nothing: another window's key, a length past what arrived.
    D* dialog = Attachment("年报.pdf");
    Deliver(dialog, AttachmentAnswer(dialog->Key() + 1, "PDF", 3));
    // Four bytes are declared and three arrived. The key is right, so the length check alone has
    // to stop this answer.
    Deliver(dialog, AttachmentAnswer(dialog->Key(), "PDF", 4));
    EXPECT_EQ(AttachmentDialogInstance(), dialog) << "still open";
    EXPECT_FALSE(dialog->HoldsFile());
    EXPECT_TRUE(D::LastSavedPath().IsEmpty());

    // Auto open: saved under a temporary name with the file's extension, opened, closed.
    Deliver(dialog, AttachmentAnswer(dialog->Key(), "PDF-1", 5));
    EXPECT_EQ(AttachmentDialogInstance(), nullptr);
    // A copy, since the next download overwrites the shared path and the two are compared further
    // down.
    const CString saved = D::LastSavedPath();
    ASSERT_FALSE(saved.IsEmpty());
    // The extension comes from the attachment's name 年报.pdf, as the answer carries no name.
    EXPECT_EQ(saved.Right(4), ".pdf");
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(saved.str())), "PDF-1");
    ASSERT_EQ(opened.size(), 1u);

    // Auto open unticked: the file waits for 打开.
    dialog = Attachment("年报.pdf");
    // The box has to be unticked before the answer arrives, because the answer decides at once
    // between opening and waiting.
    dialog->CheckDlgButton(D::IDC_AUTO_OPEN, BST_UNCHECKED);
    Deliver(dialog, AttachmentAnswer(dialog->Key(), "PDF-2", 5));
    EXPECT_TRUE(dialog->HoldsFile());
    EXPECT_TRUE(dialog->GetDlgItem(D::IDC_OPEN)->IsWindowEnabled());
    // Still the one opening from the first download.
    EXPECT_EQ(opened.size(), 1u);
    // 打开 finishes what the ticked box does by itself: the file is opened and the window closes.
    // The handler runs within SendMessage, so no pumping is needed.
    dialog->SendMessage(WM_COMMAND, D::IDC_OPEN, 0);
    EXPECT_EQ(AttachmentDialogInstance(), nullptr);
    EXPECT_NE(D::LastSavedPath(), saved);
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(D::LastSavedPath().str())), "PDF-2");
    EXPECT_EQ(opened.size(), 2u);

    // Another answer type of this window closes it without saving.
    dialog = Attachment("年报.pdf");
    // The key and the length are right, so the type 1283 in place of 1287 makes the difference.
    Deliver(dialog, AttachmentAnswer(dialog->Key(), "x", 1, 1283));
    EXPECT_EQ(AttachmentDialogInstance(), nullptr);
    EXPECT_EQ(opened.size(), 2u);
}

// A title-list answer to the window's own request opens the column in the
// information tree page, also when other requests moved the program's
// serial on; another serial's answer opens nothing. Both close the window.
TEST_F(DownloadAttachFileTest, TheColumnsTitleListOpensInTheTreePage) {
    // The section, key and file name written here are the ones the answer below repeats in its
    // path.
    WritePrivateProfileString("_系统信息_", "每日要闻", "每日要闻\\每日要闻;每日要闻\\%s",
                              (GetDirectory(DIR_SETTING) + "InfoTree.ini").GetString());
    // Static, so that the opener's lambda can reach it without a capture. It outlives the test
    // body, hence the clear before use.
    static std::vector<InfoTreePageList> shown;
    shown.clear();
    const InfoTreePageOpener previous = SetInfoTreePageOpener([](const InfoTreePageList& list) {
        shown.push_back(list);
        return true;
    });
    auto answer = [](int serial) {
        // A head of 420 bytes and one entry of 256, which is why one entry is expected in the
        // page.
        std::vector<BYTE> bytes(420 + 256, 0);
        StoreUnaligned<WORD>(bytes.data(), 0x0502);
        // The answer carries the serial in one byte, so just its low eight bits are stored.
        bytes[2] = static_cast<BYTE>(serial);
        const char path[] = "%s特色资讯路径;_系统信息_;每日要闻;InfoTree.ini";
        // sizeof also copies the closing zero of the path.
        std::memcpy(bytes.data() + 32, path, sizeof path);
        StoreUnaligned<int32_t>(bytes.data() + 416, 256);
        StoreUnaligned<int32_t>(bytes.data() + 420 + 3, 20240105);
        // Six bytes are the three characters in the GBK execution charset; in an encoding with
        // three bytes for each, the title would be cut.
        std::memcpy(bytes.data() + 420 + 11, "要闻一", 6);
        return bytes;
    };
    // The foreign serial goes first, so the list must still be empty after that pass and holds
    // exactly one page after the second.
    for (const bool current : {false, true}) {
        ASSERT_TRUE(RequestInfoTitles("_系统信息_", "每日要闻", nullptr));
        D* dialog = TitlesDialogInstance();
        ASSERT_NE(dialog, nullptr);
        CString caption;
        dialog->GetWindowText(caption);
        EXPECT_EQ(caption, "下载资讯标题");
        EXPECT_TRUE(dialog->HasRequest());
        // An argument of 0 reads the serial without moving it on, which gives the one the window's
        // request has used. The 1 on the next line does move it.
        const int sent = NextRequestSerial(0);
        NextRequestSerial(1);  // other requests move the serial on meanwhile
        // The matching pass answers with the serial noted before the move. This fails if the
        // dialog compares with the program's current serial instead of the one it sent.
        Deliver(dialog, answer(sent + (current ? 0 : 1)));
        EXPECT_EQ(TitlesDialogInstance(), nullptr) << current;
        ASSERT_EQ(shown.size(), current ? 1u : 0u);
    }
    SetInfoTreePageOpener(previous);
    // The page title joins the section and the key with a hyphen.
    EXPECT_EQ(shown[0].title, "_系统信息_-每日要闻");
    ASSERT_EQ(shown[0].entries.size(), 1u);
    EXPECT_EQ(InfoItemTitle(shown[0].entries[0]), "要闻一");
}

class LinkDownloadTest : public DownloadAttachFileTest {
protected:
    // The server is started after the frame is ready, and a result of 0 means that it did not
    // start.
    void SetUp() override {
        DownloadAttachFileTest::SetUp();
        ASSERT_NE(server.Start(), 0);
    }
    httpserver::LoopbackHttpServer server;
};

TEST_F(LinkDownloadTest, ALinkIsFetchedIntoATemporaryAttachFileAndOpened) {
    server.Script("/docs/report.pdf", httpserver::Ok("PDF-BODY"));
    // The link is the address, the marker word, the name to show and the kind, joined by "&". The
    // server must see the address part alone.
    const std::string link = server.Url("/docs/report.pdf") + "&ZIDUROVQURL&report&2";
    ASSERT_TRUE(StartLinkDownload(link.c_str()));
    D* dialog = LinkDownloadDialogInstance();
    ASSERT_NE(dialog, nullptr);
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(caption, "下载...");
    EXPECT_EQ(dialog->FileName(), "report");
    // The worker's result is taken up on this thread, so the window closes only if messages and
    // GUI tasks are served meanwhile.
    ASSERT_TRUE(Pump([] { return LinkDownloadDialogInstance() == nullptr; }));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/docs/report.pdf") << "the \"&\" before the word is no part of it";
    const std::string saved = path::ToNative(D::LastSavedPath().str());
    const std::string name = saved.substr(saved.find_last_of('/') + 1);
    // rfind from position 0 asks whether the name begins with "attach".
    EXPECT_EQ(name.rfind("attach", 0), 0u) << name;
    // Upper case, unlike the .pdf of the address, so the extension is not a plain copy of the
    // address's ending.
    EXPECT_EQ(name.substr(name.size() - 4), ".PDF") << name;
    EXPECT_EQ(testsupport::ReadFileBytes(saved), "PDF-BODY");
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(LinkDownloadTest, LinksThatNameNoFileStartNothing) {
    struct Case {
        std::string link;
        // Tells whether a window appears even though nothing is fetched; StartLinkDownload returns
        // the same value.
        bool shown;
    } const cases[] = {
        {server.Url("/a.pdf") + "&ZIDUROVQURL&report&5", true},  // no kind 5
        {server.Url("/a.pdf") + "&ZIDUROVQURL&&2", true},        // no name
        {server.Url("/a.pdf") + "&vqinfovqurl&report&2", true},  // the word in another case
        {"ZIDUROVQURL", false},                                  // fewer than two items
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartLinkDownload(c.link.c_str()), c.shown) << c.link;
        // Waits 50 ms, so that a download started by mistake has time to reach the server and show
        // up in the checks after the loop.
        Pump([] { return false; }, 50);
        D* dialog = LinkDownloadDialogInstance();
        ASSERT_EQ(dialog != nullptr, c.shown) << c.link;
        if (!dialog) continue;
        EXPECT_FALSE(dialog->WorkerRunning()) << c.link;
        // With no worker running the window goes within the call; the slow download below has to
        // be pumped until it closes.
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(LinkDownloadDialogInstance(), nullptr);
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(LinkDownloadTest, ExitDuringASlowBodyStopsTheWorkerAndOpensNothing) {
    httpserver::HttpAnswer slow = httpserver::Ok(std::string(4000, 'x'));
    // 4000 bytes in pieces of 10 make 400 pieces, and at 100 ms each the body takes about 40
    // seconds. That is longer than Pump's 20, so the download cannot finish before it is
    // cancelled.
    slow.pieceBytes = 10;
    slow.pieceDelayMs = 100;
    server.Script("/slow.txt", slow);
    const std::string link = server.Url("/slow.txt") + "&ZIDUROVQURL&slow&0";
    ASSERT_TRUE(StartLinkDownload(link.c_str()));
    // Progress above 0 shows that part of the body has arrived, so the cancel meets a transfer
    // under way and not one that is still connecting.
    ASSERT_TRUE(Pump([&] {
        D* dialog = LinkDownloadDialogInstance();
        return dialog && dialog->ProgressPos() > 0;
    })) << "the body is coming";
    D* dialog = LinkDownloadDialogInstance();
    // Copied before the cancel, because the dialog cannot be asked once it has closed.
    const std::string target = path::ToNative(dialog->TargetPath().str());
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // The window closes after the worker has stopped, which takes some rounds of pumping. Only
    // then is it meaningful to check that the partial file is gone.
    ASSERT_TRUE(Pump([] { return LinkDownloadDialogInstance() == nullptr; }));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(D::LastSavedPath().IsEmpty());
    EXPECT_FALSE(files::Exists(path::FromNative(target))) << "no part of the file is left";
}

}  // namespace
