// The publishing window: who may open it, the title history, the
// attachment checks, what a submission sends, which answers it takes and
// what closing does. Its editor here is the plain one.
#include "info/InfoSend.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/DirectoryTable.h"
#include "app/InfoServiceTable.h"
#include "app/PacketRecords.h"
#include "app/ProfileHelpers.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "comm/RequestSending.h"
#include "platform/ByteReader.h"
#include "tests/frames/MainFrameFixture.h"

namespace {

using D = CInfoSend;

struct Sent {
    std::vector<BYTE> bytes;
    int flags;
    int serverClass;
    WORD Type() const { return LoadUnaligned<WORD>(bytes.data()); }
};

// A window that picks the files the test names.
class PickingInfoSend : public CInfoSend {
public:
    using CInfoSend::CInfoSend;
    CString next;

protected:
    // An empty path answers like a picker the user has cancelled, so a test must set next before
    // it clicks the add button.
    BOOL PickAttachmentPath(CString& path) override {
        path = next;
        return !next.IsEmpty();
    }
};

// The session, the request recorder and the list of open windows are program-wide. SetUp gives the
// session a user who may submit, and TearDown has to undo all three, or the next test starts with
// this one's rights and windows.
class InfoSendTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        NewChild();
        CInfoServiceTable::Session& session = GetInfoServiceTable().GetSession();
        session = {};
        session.publishRights = 0x10000000u | 0x02000000u;  // may submit, up to three stars
        session.userGradeId = 7;
        session.userNumber = 42;
        session.userName = "张三";
        session.starSwitch = 1;
        // The bytes are copied because the pointer is only good for the length of the call, and
        // returning the length reports the whole packet as sent. The recorder holds this, so
        // TearDown must remove it before the test object goes.
        SetServerRequestRecorder([this](const void* data, int length, int flags, int serverClass) {
            const auto* at = static_cast<const BYTE*>(data);
            sent.push_back({std::vector<BYTE>(at, at + length), flags, serverClass});
            return length;
        });
    }
    void TearDown() override {
        // Iterates over a copy of the list, because DestroyWindow takes the window out of the
        // original while the loop runs.
        for (D* open : std::vector<D*>(D::OpenWindows())) open->DestroyWindow();
        SetServerRequestRecorder(nullptr);
        GetInfoServiceTable().GetSession() = {};
        MainFrameFixture::TearDown();
    }
    // The window is created without an owner in the test: tests do not delete it, and TearDown
    // destroys whatever is still in OpenWindows().
    PickingInfoSend* Open() {
        auto* dialog = new PickingInfoSend(main);
        EXPECT_TRUE(dialog->GetSafeHwnd());
        return dialog;
    }
    static void Click(D* d, UINT id, UINT code = BN_CLICKED) {
        d->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0);
    }
    static CString Text(CWnd& window) {
        CString text;
        window.GetWindowText(text);
        return text;
    }
    // Setting the text does not move the focus, so the kill-focus notice is sent by hand, as if
    // the user had left the box.
    void TypeTitle(D* d, const char* title) {
        d->TitleBox().SetWindowText(title);
        Click(d, D::IDC_TITLE, CBN_KILLFOCUS);
    }
    std::string File(const char* name, size_t size) {
        const std::string path = home + name;
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        return path;
    }
    std::vector<CString> Messages() const {
        std::vector<CString> texts;
        for (const auto& call : boxes.calls) texts.push_back(call.text);
        return texts;
    }
    // An answer as the server sends it: head, key and serial, the data
    // length at 416 and the data from 420.
    static std::vector<BYTE> Answer(WORD type, uint32_t key, const std::vector<BYTE>& data, int serial = -1) {
        std::vector<BYTE> bytes(420 + data.size(), 0);
        std::memcpy(bytes.data(), &type, 2);
        // A serial of -1 stands for the value NextRequestSerial(0) returns, which the window
        // accepts. The head has one byte for it, so only the low eight bits are kept: 300 would go
        // out as 44.
        bytes[2] = static_cast<BYTE>(serial < 0 ? NextRequestSerial(0) : serial);
        std::memcpy(bytes.data() + 4, &key, 4);
        const int32_t length = static_cast<int32_t>(data.size());
        std::memcpy(bytes.data() + 416, &length, 4);
        if (!data.empty()) std::memcpy(bytes.data() + 420, data.data(), data.size());
        return bytes;
    }
    static LRESULT Deliver(D* d, const std::vector<BYTE>& answer) {
        CommNotify record;
        record.m_state = kCommDataComplete;
        record.m_dwTotal = static_cast<DWORD>(answer.size());
        record.m_pData = answer.data();
        return d->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
    }
    static InfoTitleEntry Entry(const char* title, int32_t date, int32_t department, int32_t publisher,
                                int32_t state = 0) {
        InfoTitleEntry e;
        // Tests copy the entry as raw bytes, and the fields not set here, such as the content file
        // and the attachment ids, must read as empty.
        std::memset(&e, 0, sizeof e);
        e.Kind = InfoTitleEntry::kServiceKind;
        e.Date = date;
        e.Time = 93000;
        e.SetTitle(title);
        e.ServiceNo = 12;
        e.GradeId = department;
        e.PublisherNo = publisher;
        e.GradeFlag = state;
        return e;
    }
    static std::vector<BYTE> ListData(const std::vector<InfoTitleEntry>& entries) {
        // A 16-byte head is followed by 256 bytes for each entry, so two entries take 528 bytes.
        // The window rejects a list whose length does not fit this pattern.
        std::vector<BYTE> data(16 + 256 * entries.size(), 0);
        for (size_t i = 0; i < entries.size(); ++i) std::memcpy(data.data() + 16 + 256 * i, &entries[i], 256);
        return data;
    }

    std::vector<Sent> sent;
};

TEST_F(InfoSendTest, AUserWithoutServiceRightsIsToldAndGetsNoWindow) {
    GetInfoServiceTable().GetSession().publishRights = 0;
    EXPECT_EQ(OpenInfoSendDialog(main), nullptr);
    EXPECT_TRUE(D::OpenWindows().empty());
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "你没有权限维护信息！！\r\n请与管理员联系！！");
    // The rights word is left as it was: no later window gets every right.
    EXPECT_EQ(GetInfoServiceTable().GetSession().publishRights, 0u);
}

TEST_F(InfoSendTest, TheWindowShowsTheUsersStarsAndCloseDestroysItWithItsTimer) {
    // Opens through the function that checks the rights, whereas Open() constructs the window
    // directly and skips that check.
    D* d = OpenInfoSendDialog(main);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsWindowVisible());
    EXPECT_NE(Text(*d).Find("名称[张三]"), -1);
    // The highest star level of the rights word is chosen.
    EXPECT_EQ(d->StarBox().GetItemData(d->StarBox().GetCurSel()), 0x02000000u);
    EXPECT_EQ(d->RoleBox().GetCount(), 2);
    EXPECT_TRUE(d->IsDlgButtonChecked(D::IDC_AUTO_REFRESH));
    EXPECT_TRUE(d->TimerRunning());
    // Kept because d must not be used once the window has closed, while a handle can still be
    // asked about.
    const HWND window = d->GetSafeHwnd();
    Click(d, IDCANCEL);
    // Closing destroys the window alone: the main window lives on.
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(D::OpenWindows().empty());
    EXPECT_TRUE(::IsWindow(main->GetSafeHwnd()));
}

TEST_F(InfoSendTest, TitlesGoToTheTopOfAHistoryOfTwentyKeptInTheProfile) {
    const std::string profile = (GetDirectory(DIR_SETTING) + "CorvelStar.ini").GetString();
    // The history is one string: each title stands in quotes, and the four characters ;,?. come
    // before, between and after the titles. It must be written before Open(), since the box is
    // already filled when the window is there.
    WriteIniString("SendInfoSaveTitle", "SaveTitle", ";,?.\"a\";,?.\" \";,?.\"b\";,?.", profile.c_str());
    D* d = Open();
    // A quote-only element is dropped; quotes come off in the box.
    ASSERT_EQ(d->TitleBox().GetCount(), 2);
    CString first;
    d->TitleBox().GetLBText(0, first);
    EXPECT_EQ(first, "a");
    // b is already in the history, so it moves to the top and the length stays 2.
    TypeTitle(d, "b");
    EXPECT_EQ(d->TitleHistory().front(), "\"b\"");
    EXPECT_EQ(d->TitleHistory().size(), 2u);
    // Twenty-five titles meet a limit of 20: t24 down to t5 stay, while t0 to t4 and the older a
    // and b drop off the end.
    for (int i = 0; i < 25; ++i) TypeTitle(d, CString::Formatted("t%d", i).GetString());
    ASSERT_EQ(d->TitleHistory().size(), 20u);
    EXPECT_EQ(d->TitleHistory().front(), "\"t24\"");
    EXPECT_EQ(d->TitleHistory().back(), "\"t5\"");
    CString saved;
    ReadIniString("SendInfoSaveTitle", "SaveTitle", saved, profile.c_str());
    EXPECT_EQ(saved.Left(4), ";,?.");
    EXPECT_EQ(saved.Right(4), ";,?.");
    EXPECT_EQ(saved.Left(13), ";,?.\"t24\";,?.");
}

TEST_F(InfoSendTest, AttachmentsAreCheckedForKindNameCountAndSpace) {
    PickingInfoSend* d = Open();
    auto add = [&](const std::string& path) {
        d->next = path.c_str();
        Click(d, D::IDC_ADD_ATTACHMENT);
    };
    add(File("tool.ExE", 10));  // refused silently
    const std::string readOnly = File("a.txt", 100);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    add(readOnly);  // read-only files are taken
    add(File("A.TXT", 5));  // the same name: dropped silently
    EXPECT_TRUE(boxes.calls.empty());
    ASSERT_EQ(d->Attachments().size(), 1u);
    EXPECT_EQ(d->UsedAttachmentBytes(), 100u);
    // 100 bytes divided by 1024 are 0.0977 KB, shown with three decimals.
    EXPECT_EQ(d->AttachmentList().GetItemText(0, 0), "a.txt    [0.098 KB]");

    // This file is as large as the whole attachment space, so it exceeds what a.txt has left by
    // exactly 100 bytes.
    add(File("big.bin", D::kAttachmentSpace));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString::Formatted("上传附件（big.bin）%d字节大于剩余附件空间%d字节！",
                                                     D::kAttachmentSpace, D::kAttachmentSpace - 100));
    // One-byte files keep the space almost free, so that the fifth file is refused because of the
    // count and not because of its size.
    add(File("b", 1));
    add(File("c", 1));
    add(File("d", 1));
    ASSERT_EQ(d->Attachments().size(), 4u);
    add(File("e", 1));
    EXPECT_EQ(boxes.calls.back().text, "不能超过4个附件！！");
    EXPECT_EQ(d->Attachments().size(), 4u);

    // Clears the selection in every row first, so that exactly rows 1 and 3 are deleted, whatever
    // adding the files left selected.
    for (int row = 0; row < 4; ++row) d->AttachmentList().SetItemState(row, 0, LVIS_SELECTED);
    d->AttachmentList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    d->AttachmentList().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    // Rows 1 and 3 are b and d. Once b is gone d sits in row 2, so the deletion must allow for the
    // shift. What remains is a.txt with 100 bytes and c with 1.
    Click(d, D::IDC_DELETE_ATTACHMENT);
    ASSERT_EQ(d->Attachments().size(), 2u);
    EXPECT_EQ(d->Attachments()[1]->name, "c");
    // The row's data is its place in Attachments() and must be renumbered after a deletion: c was
    // 2 and is now 1.
    EXPECT_EQ(d->AttachmentList().GetItemData(1), 1u);
    EXPECT_EQ(d->UsedAttachmentBytes(), 101u);
    Click(d, D::IDC_CLEAR_ATTACHMENTS);
    EXPECT_EQ(d->Attachments().size(), 0u);
    EXPECT_EQ(d->UsedAttachmentBytes(), 0u);
}

TEST_F(InfoSendTest, ASubmissionSendsTheItemWithItsTrailerAndOnlyItsWindowClearsOnTheReply) {
    // With no recorder to take the request, submitting behaves as it does without a connection.
    // The recorder is put back afterwards for the second half.
    SetServerRequestRecorder(nullptr);
    D* offline = Open();
    TypeTitle(offline, "标题");
    Click(offline, IDOK);
    EXPECT_EQ(Messages(), std::vector<CString>{"没有连接网络！"});
    SetServerRequestRecorder([this](const void* data, int length, int flags, int serverClass) {
        const auto* at = static_cast<const BYTE*>(data);
        sent.push_back({std::vector<BYTE>(at, at + length), flags, serverClass});
        return length;
    });

    PickingInfoSend* d = Open();
    // A new window has no columns until the server's answer fills the box, so the test adds one by
    // hand with 12 as its data.
    d->ColumnBox().SetItemData(d->ColumnBox().AddString("晨会纪要"), 12);
    d->ColumnBox().SetCurSel(0);
    TypeTitle(d, "今日策略");
    d->Editor()->SetHtml("<P>正文</P>");
    d->RoleBox().SetCurSel(1);
    d->SetDlgItemText(D::IDC_NAME, "李四");
    d->next = File("note.txt", 3).c_str();
    Click(d, D::IDC_ADD_ATTACHMENT);
    Click(d, IDOK);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<BYTE>& packet = sent[0].bytes;
    EXPECT_EQ(sent[0].Type(), kSubmitPacketType);
    const BYTE* data = packet.data() + kInfoPacketHeadSize;
    InfoTitleEntry entry;
    std::memcpy(&entry, data + 4, sizeof entry);
    EXPECT_EQ(entry.TitleText(), "[晨会纪要] 今日策略");
    // The entry is packed: compare copies of its fields.
    EXPECT_EQ(+entry.PublisherNo, 42);
    EXPECT_EQ(+entry.StarMask, 0x02000000);
    // The length stored at 260 counts 84 bytes more than the body that starts at 284. Here the
    // body is 11 bytes of text, two for each Chinese character, plus two lines of 70, which makes
    // 151, so the field holds 235.
    const std::string body(reinterpret_cast<const char*>(data + 284), LoadUnaligned<int32_t>(data + 260) - 82 - 2);
    EXPECT_EQ(body.substr(0, 11), "<P>正文</P>");
    // The editor line (none loaded: a reset one), then the form's author line.
    ASSERT_EQ(body.size(), 11u + 70u + 70u);
    EXPECT_EQ(body.substr(11, 9), std::string(kTrailerMarker, 9));
    // The byte after the nine marker characters holds the role: at 11 + 9 = 20 it is 255 in the
    // reset line, and at 81 + 9 = 90 it is 1, the entry chosen in the role box.
    EXPECT_EQ(static_cast<BYTE>(body[20]), 255);
    EXPECT_EQ(body.substr(81, 9), std::string(kTrailerMarker, 9));
    EXPECT_EQ(body[90], 1);
    EXPECT_EQ(body.substr(91, 4), "编辑");
    EXPECT_EQ(LoadUnaligned<int32_t>(data + 264), 3);

    // The reply clears the window that submitted, not another one.
    D* other = Open();
    TypeTitle(other, "别的");
    // The reply is four bytes long, has type 0x0C06 and carries no key, and both windows receive
    // the same one. What decides is therefore whether the window itself has submitted something.
    Deliver(d, std::vector<BYTE>{0x06, 0x0C, 0, 0});
    Deliver(other, std::vector<BYTE>{0x06, 0x0C, 0, 0});
    EXPECT_EQ(Text(d->TitleBox()), "");
    EXPECT_TRUE(d->Attachments().empty());
    EXPECT_EQ(Text(other->TitleBox()), "别的");
}

TEST_F(InfoSendTest, TheListShowsOnlyTheUsersItemsNewestFirstAndCountsTheReturnedOnes) {
    D* d = Open();
    // An entry is shown only when both department 7 and publisher 42 match the session: the fourth
    // has department 8 and the fifth publisher 41, which leaves three.
    const std::vector<InfoTitleEntry> entries = {
        Entry("[c] old", 20240101, 7, 42, kStateReviewed), Entry("[c] new", 20240301, 7, 42, kStateReturned),
        Entry("[c] mid", 20240201, 7, 42, kStateReturned | kStateReviewed), Entry("[c] theirs", 20240401, 8, 42),
        Entry("[c] someone", 20240401, 7, 41)};
    // A list of the wrong length, a foreign key and an old serial change nothing.
    std::vector<BYTE> ragged = ListData(entries);
    // One byte more breaks the pattern of a 16-byte head and 256-byte entries. Each of the three
    // answers is wrong in one respect only, so each check is tested by itself.
    ragged.push_back(0);
    Deliver(d, Answer(0x0502, d->Key(), ragged));
    Deliver(d, Answer(0x0502, d->Key() + 1, ListData(entries)));
    Deliver(d, Answer(0x0502, d->Key(), ListData(entries), NextRequestSerial(0) + 1));
    EXPECT_EQ(d->TitleList().GetItemCount(), 0);

    Deliver(d, Answer(0x0502, d->Key(), ListData(entries)));
    ASSERT_EQ(d->TitleList().GetItemCount(), 3);
    // The rows follow the date and not the order of the answer: 20240301 comes first, 20240201
    // second and 20240101 last.
    EXPECT_NE(d->TitleList().GetItemText(0, 0).Find("new"), -1);
    EXPECT_NE(d->TitleList().GetItemText(2, 0).Find("old"), -1);
    EXPECT_EQ(d->TitleList().GetItemText(0, 1), "未审核");
    EXPECT_EQ(d->TitleList().GetItemText(0, 2), "已退回");
    EXPECT_EQ(d->TitleList().GetItemText(2, 1), "已审核");
    // Exactly 8 counts as returned, 8 + 1 not.
    EXPECT_EQ(d->ReturnedNoticeText(), "存在退回资讯  [个数:1]");
    EXPECT_EQ(d->ReturnedNoticeColor(), 0x0000FFu);
}

TEST_F(InfoSendTest, RowColoursFollowTheStateBits) {
    // The second case has two bits set and gets a colour other than that of reviewed alone, so
    // voided is decided before reviewed. A COLORREF has red in its lowest byte, which makes
    // 0x0000FF pure red.
    const std::vector<std::pair<int32_t, COLORREF>> cases = {
        {0, 0xFF7F3F}, {kStateVoided | kStateReviewed, 0x00C8C8}, {kStateReviewed, 0x64FF00},
        {kStateReturned, 0x0000FF}, {kStateLocked, 0xFF7F00}};
    for (const auto& [state, colour] : cases) EXPECT_EQ(D::RowColor(state), colour) << state;
}

TEST_F(InfoSendTest, OnlyAFreeItemIsVoidedAndTheVoidCarriesItsPosition) {
    D* d = Open();
    // The locked item has the later date, so it is row 0 and the free one row 1, which is also
    // their order in the answer.
    Deliver(d, Answer(0x0502, d->Key(),
                      ListData({Entry("[c] locked", 20240301, 7, 42, kStateLocked), Entry("[c] free", 20240201, 7, 42)})));
    ASSERT_EQ(d->TitleList().GetItemCount(), 2);
    d->TitleList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    sent.clear();
    Click(d, D::IDC_VOID);
    EXPECT_EQ(boxes.calls.back().text, "不能修改该资讯!!");
    EXPECT_TRUE(sent.empty());
    // The locked row must be deselected, or it would still be among the rows to void.
    d->TitleList().SetItemState(0, 0, LVIS_SELECTED);
    d->TitleList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Click(d, D::IDC_VOID);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type(), kVoidPacketType);
    const BYTE* data = sent[0].bytes.data() + kInfoPacketHeadSize;
    EXPECT_EQ(LoadUnaligned<int32_t>(data + 4), 1);  // its place in the answer
    // The entry itself follows at 8, and the copy that is sent already has the voided bit set.
    EXPECT_EQ(LoadUnaligned<int32_t>(data + 8 + offsetof(InfoTitleEntry, GradeFlag)) & kStateVoided, kStateVoided);
    // No answer has been delivered at this point, so the row changes as soon as the request is
    // sent.
    EXPECT_EQ(d->TitleList().GetItemText(1, 3), "已作废");
}

TEST_F(InfoSendTest, AChosenItemsAttachmentsComeInOneByOneIntoTheRowsThatAskedForThem) {
    const CString tree = GetDirectory(DIR_SETTING) + "ServiceTree.ini";
    WriteIniString("资讯类别", "12", "12\\12;12\\%s", tree.GetString());
    D* d = Open();
    InfoTitleEntry item = Entry("[c] with files", 20240301, 7, 42);
    std::strcpy(item.ContentFile, "12\\2024\\item.htm");
    item.AttachmentIds[0] = 1001;
    item.AttachmentIds[1] = 1002;
    Deliver(d, Answer(0x0502, d->Key(), ListData({item})));
    ASSERT_EQ(d->TitleList().GetItemCount(), 1);
    // Selecting the row, with the focus on it, is what loads the item into the form. The title box
    // then shows the title without the column in brackets.
    d->TitleList().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(Text(d->TitleBox()), "with files");

    std::string content = "<P>body</P>\r\n";
    for (const char* name : {"one.doc", "two.pdf"}) {
        // The name is copied without its terminator, so the zeroed record has to supply the end.
        // The lines follow the body as raw fixed-size records.
        AttachmentLine line{};
        std::memcpy(line.Name, name, std::strlen(name));
        line.LineEnd[0] = '\r';
        line.LineEnd[1] = '\n';
        content.append(reinterpret_cast<const char*>(&line), sizeof line);
    }
    // Drops what was sent up to here, so that the count below covers only what the content answer
    // sets off.
    sent.clear();
    Deliver(d, Answer(0x0503, d->Key(), std::vector<BYTE>(content.begin(), content.end())));
    ASSERT_EQ(d->Attachments().size(), 2u);
    EXPECT_TRUE(d->Attachments()[0]->IsRemote());
    EXPECT_EQ(d->Editor()->GetHtml().Find("<P>body</P>"), 0);
    // The first attachment is asked for at once, under its id.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type(), 0x0507);

    // Another row selected meanwhile does not take the first one's bytes.
    d->AttachmentList().SetItemState(0, 0, LVIS_SELECTED);
    d->AttachmentList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Deliver(d, Answer(0x0507, d->Key(), std::vector<BYTE>{'A', 'B'}));
    EXPECT_EQ(std::string(d->Attachments()[0]->bytes.begin(), d->Attachments()[0]->bytes.end()), "AB");
    EXPECT_FALSE(d->Attachments()[0]->IsRemote());
    // The chain asks for the second one next.
    ASSERT_EQ(sent.size(), 2u);
    Deliver(d, Answer(0x0507, d->Key(), std::vector<BYTE>{'C'}));
    EXPECT_EQ(d->Attachments()[1]->size, 1u);
    EXPECT_EQ(d->AttachmentList().GetItemText(1, 0), "two.pdf    [0.001 KB]");
    // Still two requests: after the last attachment the chain ends and nothing is asked for again.
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(InfoSendTest, DepartmentAndColumnAnswersFillTheirBoxesAndTheServiceTree) {
    D* d = Open();
    // These answers are laid out differently from those of Answer(): there is no length field, the
    // text starts at 20, and one extra zero byte ends it. The key at 4 must still be the window's
    // own.
    auto text = [&](const std::string& lines) {
        std::vector<BYTE> bytes(20 + lines.size() + 1, 0);
        const WORD type = 0x0C0A;
        std::memcpy(bytes.data(), &type, 2);
        const uint32_t key = d->Key();
        std::memcpy(bytes.data() + 4, &key, 4);
        std::memcpy(bytes.data() + 20, lines.data(), lines.size());
        return bytes;
    };
    // Records are separated by the byte 2 and fields by a bar. The literal is split after \x02
    // because a hex escape takes all hex digits that follow, so the 8 would become part of it.
    Deliver(d, text("Action=getdepartment\r\nx\r\nerrorno=1\r\ngetdepartment=7|总部\x02" "8|分部"));
    EXPECT_EQ(d->Departments().size(), 2u);
    // An answer without a usable errorno is ignored.
    Deliver(d, text("Action=getservicedetail\r\nx\r\nerrorno=0\r\ngetservicedetail=12|晨会|a|b|c"));
    EXPECT_EQ(d->ColumnBox().GetCount(), 0);
    // The first record has five fields and is taken; the second, 13, has only three and is
    // dropped, so the box gets one column.
    Deliver(d, text("Action=getservicedetail\r\nx\r\nerrorno=1\r\ngetservicedetail=12|晨会|a|b|c\x02" "13|短|a"));
    ASSERT_EQ(d->ColumnBox().GetCount(), 1);
    EXPECT_EQ(Text(d->ColumnBox()), "晨会");
    CString value;
    ReadIniString("资讯类别", "12", value, (GetDirectory(DIR_SETTING) + "ServiceTree.ini").GetString());
    // The column's number serves as both key and folder name, and %s is stored as it stands. This
    // is the same entry the attachment test writes by hand.
    EXPECT_EQ(value, "12\\12;12\\%s");
}

}  // namespace
