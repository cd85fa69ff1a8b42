// The K-line page's bar data maintenance window over a page of test bars:
// editing the shown bar, bar files, the upload to the quote server, and the
// window's life with its page.
#include "dialogs/DlgDataMaintain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "data/DataPaths.h"
#include "data/PriceRules.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "tests/chart/KLinePageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using Dlg = CDlgDataMaintain;

// Answers the file dialogs with one path.
class FileAnswer : public ICommonDialogService {
public:
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    // The first argument is ignored, so the same path answers both open and save dialogs. An empty
    // path acts as a cancel.
    BOOL GetFileName(BOOL, OPENFILENAME& ofn) override {
        if (path.empty()) return FALSE;
        std::strncpy(ofn.lpstrFile, path.c_str(), ofn.nMaxFile - 1);
        return TRUE;
    }
    std::string path;
};

// Replaces what the window reaches outside itself: file dialogs get a fixed path, message boxes
// are recorded, and uploads go into sent instead of to a server.
class DlgDataMaintainTest : public klinetest::KLinePageFixture {
protected:
    void SetUp() override {
        KLinePageFixture::SetUp();
        previousDialogs = SetCommonDialogService(&files);
        // The link is shared by all windows of the class, and the functions set below capture this
        // fixture, so the old link is kept and put back in TearDown.
        savedLink = Dlg::Link();
        // Connected is read at the moment of each call, which lets a test drop the connection
        // while the window is open.
        Dlg::Link() = {[this] { return connected; },
                       [this](const void* data, int length) {
                           sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
                           return true;
                       }};
        folder = testsupport::MakeScratchDir("datamaintain");
    }
    void TearDown() override {
        // Destroys a window that is still open while its page and the replaced link exist. A test
        // that already closed it leaves slot null, and the check skips it.
        if (::IsWindow(slot)) ::DestroyWindow(slot);
        Dlg::Link() = savedLink;
        SetCommonDialogService(previousDialogs);
        KLinePageFixture::TearDown();
    }
    // The page must exist first, because the window works on the page's bars. The window's handle
    // is placed in slot.
    Dlg* Open(int bars) {
        MakePage(bars);
        Dlg* dialog = Dlg::Open(page.get(), &host.window, &slot);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    void Set(Dlg* dialog, UINT id, const char* text) { dialog->SetDlgItemText(static_cast<int>(id), text); }
    CString Get(Dlg* dialog, UINT id) {
        CString text;
        dialog->GetDlgItemText(static_cast<int>(id), text);
        return text;
    }
    bool Enabled(Dlg* dialog, UINT id) { return dialog->GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
    // Returns a copy, so a list taken before an edit can be compared with the bars after it.
    std::vector<uint32_t> Dates() const {
        std::vector<uint32_t> dates;
        for (int i = 0; i < page->m_pMainBuffer->m_nBarCount; ++i) dates.push_back(page->m_pMainBuffer->GetBars()[i].m_dwDate);
        return dates;
    }
    // The name is joined straight onto the folder, which therefore has to end in a separator.
    std::string WriteFile(const char* name, const std::string& bytes) {
        const std::string path = folder + name;
        EXPECT_TRUE(atomicfile::WriteFile(path, bytes));
        return path;
    }

    MessageBoxRecorder boxes;
    FileAnswer files;
    ICommonDialogService* previousDialogs = nullptr;
    Dlg::UploadLink savedLink;
    bool connected = true;
    std::vector<std::string> sent;
    std::string folder;
    // Filled when the window opens and set back to null when it is destroyed, so it tells whether
    // a window is alive.
    HWND slot = nullptr;
};

TEST_F(DlgDataMaintainTest, EditsChangeInsertAndDeleteTheShownBar) {
    Dlg* dialog = Open(3);
    const std::vector<uint32_t> before = Dates();
    EXPECT_EQ(dialog->ShownIndex(), -1) << "nothing double-clicked yet";
    EXPECT_FALSE(Enabled(dialog, Dlg::IDC_SAVE));
    dialog->ShowBar(0);
    EXPECT_EQ(Get(dialog, Dlg::IDC_DATE), CString::Formatted("%u", before[0]));
    EXPECT_TRUE(RenderWindowToPng(dialog, (folder + "data-maintain.png").c_str()));
    EXPECT_TRUE(Enabled(dialog, Dlg::IDC_SAVE));
    // A date change alone is no change: neither 保存修改 nor 插入数据 acts.
    Set(dialog, Dlg::IDC_DATE, "20191231");
    EXPECT_FALSE(dialog->IsModified());
    dialog->ApplyEdit(Dlg::kChange);
    dialog->ApplyEdit(Dlg::kInsert);
    EXPECT_EQ(Dates(), before);
    // A typed price is rounded to the stock's price units; the new bar goes
    // before the shown one, here the first.
    Set(dialog, Dlg::IDC_CLOSE, "1.005");
    EXPECT_TRUE(dialog->IsModified());
    // The date typed earlier is still in its field, so the inserted bar carries 20191231 together
    // with the new close.
    dialog->ApplyEdit(Dlg::kInsert);
    ASSERT_EQ(Dates(), (std::vector<uint32_t>{20191231, before[0], before[1], before[2]}));
    EXPECT_EQ(page->m_pMainBuffer->GetBars()[0].m_nClose, PriceFromText("1.005", GetPriceUnitOfCode(&stock.m_code)));
    // After an edit the window shows nothing until the next double-click.
    EXPECT_EQ(dialog->ShownIndex(), -1);
    EXPECT_EQ(Get(dialog, Dlg::IDC_CLOSE), "");
    EXPECT_FALSE(Enabled(dialog, Dlg::IDC_INSERT));
    // 删除数据 needs no change.
    dialog->ShowBar(1);
    dialog->ApplyEdit(Dlg::kRemove);
    EXPECT_EQ(Dates(), (std::vector<uint32_t>{20191231, before[1], before[2]}));
}

// Typed prices are rounded to the price unit, never cut below it.
TEST(DlgDataMaintainPrices, TypedPricesAreRounded) {
    // 1.005 has no exact binary form and is stored slightly below its value, so multiplying by
    // 1000 and cutting could give 1004 where 1005 is wanted. Empty text counts as 0.
    const struct {
        const char* text;
        int unit;
        int32_t price;
    } cases[] = {{"1.005", 1000, 1005}, {"10.235", 1000, 10235}, {"0.07", 100, 7}, {"12", 1, 12}, {"", 1000, 0}};
    for (const auto& c : cases) EXPECT_EQ(PriceFromText(c.text, c.unit), c.price) << c.text;
}

TEST_F(DlgDataMaintainTest, DeletingTheOnlyBarLeavesNone) {
    Dlg* dialog = Open(1);
    dialog->ShowBar(0);
    dialog->ApplyEdit(Dlg::kRemove);
    EXPECT_EQ(page->m_pMainBuffer->m_nBarCount, 0);
    // With no bars left index 0 is out of range, and the call must leave the window showing
    // nothing.
    dialog->ShowBar(0);
    EXPECT_EQ(dialog->ShownIndex(), -1);
}

TEST_F(DlgDataMaintainTest, BarFilesLoadAndSaveWhole) {
    Dlg* dialog = Open(4);
    const std::vector<uint32_t> before = Dates();
    // Saved: the page's bars, nothing else.
    files.path = folder + "saved.day";
    dialog->SaveToFile();
    std::string bytes;
    ASSERT_TRUE(files::ReadAll(files.path, bytes));
    // The file is the plain array of records with no head, so its size is the bar count times the
    // record size.
    ASSERT_EQ(bytes.size(), 4 * sizeof(BarRecord));
    EXPECT_EQ(std::memcmp(bytes.data(), page->m_pMainBuffer->GetBars(), bytes.size()), 0);

    // Refused files change nothing: 79 bytes are named, 0 bytes are not.
    files.path = WriteFile("short.day", std::string(79, '\1'));
    dialog->LoadFromFile();
    files.path = WriteFile("empty.day", "");
    dialog->LoadFromFile();
    files.path = folder + "missing.day";
    dialog->LoadFromFile();
    // Three loads give two messages: the empty file is passed over in silence, so the second
    // message belongs to the missing file.
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[0].text, "无效的文件格式！");
    EXPECT_EQ(boxes.calls[1].text, "文件不存在！");
    EXPECT_EQ(Dates(), before);

    // A read-only file loads: two bars become the page's.
    files.path = WriteFile("two.day", bytes.substr(0, 2 * sizeof(BarRecord)));
    ASSERT_TRUE(files::SetReadOnly(files.path, true));
    dialog->LoadFromFile();
    EXPECT_EQ(Dates(), (std::vector<uint32_t>{before[0], before[1]}));
    files::SetReadOnly(files.path, false);
}

TEST_F(DlgDataMaintainTest, AFifteenMinutePageUploadsButHasNoBarFiles) {
    Dlg* dialog = Open(2);
    // The period is changed after the window has opened; the refusals below show that it is read
    // from the page at each action.
    page->m_nPeriodCode = 3;
    files.path = folder + "any.day";
    dialog->SaveToFile();
    dialog->LoadFromFile();
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[0].text, "只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！");
    EXPECT_EQ(boxes.calls[1].text, "只有一分钟、五分钟、日线才能够装入！");
    // The refusal comes before anything is written, so no file is left at the chosen path.
    EXPECT_FALSE(files::Exists(files.path));

    dialog->ShowBar(1);
    Set(dialog, Dlg::IDC_PASSWORD, "");
    boxes.QueueResult(IDYES);
    dialog->UploadBar();
    EXPECT_EQ(boxes.calls.back().text, "密码不能为空");
    EXPECT_TRUE(sent.empty());

    Set(dialog, Dlg::IDC_PASSWORD, "8888");
    boxes.QueueResult(IDNO);
    dialog->UploadBar();
    EXPECT_TRUE(sent.empty()) << "only Yes sends";
    boxes.QueueResult(IDYES);
    dialog->UploadBar();
    ASSERT_EQ(sent.size(), 1u);
    const std::string& packet = sent[0];
    ASSERT_EQ(packet.size(), 365u);
    // Copies a field of up to four bytes into a zeroed value, so 2-byte and 4-byte fields compare
    // alike. The copy is needed because fields such as the one at 22 are not aligned for a direct
    // read.
    auto word = [&](size_t at, int bytes) {
        uint32_t v = 0;
        std::memcpy(&v, packet.data() + at, static_cast<size_t>(bytes));
        return v;
    };
    EXPECT_EQ(word(0, 2), 0x0403u);
    EXPECT_EQ(word(20, 2), 2u);
    EXPECT_EQ(word(22, 4), 48u);
    // The password typed as text travels as a number.
    EXPECT_EQ(word(34, 4), 8888u);
    // This is the page's period code, set to 3 above.
    EXPECT_EQ(word(40, 2), 3u);
    EXPECT_EQ(word(304, 4), 40u);
    EXPECT_EQ(std::memcmp(packet.data() + 46, &page->m_pMainBuffer->m_code, sizeof(StockCode)), 0);
    BarRecord bar{};
    std::memcpy(&bar, packet.data() + 308, sizeof bar);
    // The packet carries bar 1, the one shown in the window, and not the first bar of the page.
    EXPECT_EQ(bar.m_dwDate, page->m_pMainBuffer->GetBars()[1].m_dwDate);
    EXPECT_EQ(bar.m_nClose, page->m_pMainBuffer->GetBars()[1].m_nClose);

    connected = false;
    dialog->UploadBar();
    EXPECT_EQ(boxes.calls.back().text, "没有连接服务器，请关闭重新打开!");
    EXPECT_EQ(sent.size(), 1u);
    // The connection is still down here, yet the message is about the period, so the period is
    // checked before the connection.
    page->m_nPeriodCode = 9;
    dialog->UploadBar();
    EXPECT_EQ(boxes.calls.back().text, "多周期数据不能上传!");
}

TEST_F(DlgDataMaintainTest, TheWindowGoesWithItsPageAndClearsItsSlot) {
    Open(2);
    // The handle is copied because slot is cleared on destruction, and the old value is needed to
    // ask whether the window is gone.
    const HWND window = slot;
    ASSERT_TRUE(::IsWindow(window));
    // Ties the window to this page, so that destroying the page below also closes the window.
    CCutTechAnalysis::SetDataEditWindow(window, page.get());
    page.reset();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
