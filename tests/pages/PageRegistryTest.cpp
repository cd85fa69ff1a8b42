/*
 * Runs the page registry against real files: tests write GBK ini text and page files into a
 * scratch folder, call the registry, then compare return codes, records, message boxes and the
 * bytes left on disk. A user page reads as valid when its section carries a usable page id and its
 * page file exists, and many cases vary just one of those halves. The fixture builds the registry
 * under test once the folder exists, and releases the program-wide one before and after. Tests
 * that install process-wide hooks (wizard entry, hot-key sink, new-page prompt) take them out
 * again at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/StockCode.h"
#include "app/ui/PluginLibraries.h"
#include "app/PageFile.h"
#include "pages/PageDialogPrompt.h"
#include "pages/PageKinds.h"
#include "pages/PageRegistry.h"
#include "platform/HandleRegistry.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

class PageRegistryTest : public EnvironmentFixture {
protected:
    // The order counts: the directory table yields m_self, the folder is created from it, and the
    // registry is built last.
    void SetUp() override {
        EnvironmentFixture::SetUp();
        m_self = path::ToNative(GetDirectory(DIR_SELF_DIR).view());
        // Creates missing parents too and accepts a folder that already exists.
        std::filesystem::create_directories(m_self);
        m_registry.emplace();  // its file lies in the scratch folder made above
        ReleasePageRegistry();  // the program's own registry, made again in this folder when asked
    }
    // The program's registry is released before the base fixture cleans up, so the next test
    // cannot inherit one bound to this folder. m_registry itself lives until the fixture object is
    // destroyed.
    void TearDown() override {
        ReleasePageRegistry();
        EnvironmentFixture::TearDown();
    }
    // Narrow literals are GBK; the scratch files are written as such.
    static std::string CfgPath() { return path::ToNative((GetDirectory(DIR_SELF_DIR) + kPageRegistryFile).view()); }
    void WriteCfg(const std::string& text) const { testsupport::WriteFileBytes(CfgPath(), text); }
    std::string Cfg() const { return testsupport::ReadFileBytes(CfgPath()); }
    void WritePageFile(const std::string& name, const std::string& bytes = "page") const {
        testsupport::WriteFileBytes(path::ToNative(GetPageFilePath(name.c_str()).view()), bytes);
    }
    // Asks through the same GetPageFilePath as WritePageFile, so tests deal in page names and not
    // in paths.
    bool PageFileExists(const std::string& name) const {
        return std::filesystem::exists(path::ToNative(GetPageFilePath(name.c_str()).view()));
    }
    CPageRegistry& registry() { return *m_registry; }
    std::string m_self;
    // Optional because a plain member would be constructed before SetUp has made the folder.
    std::optional<CPageRegistry> m_registry;
    MessageBoxRecorder boxes;
};

// Market words are read in three parts: in 0x1101 the top digit is the class, the next the
// exchange (1 Shanghai, 2 Shenzhen in class 1) and the low byte the type.
StockCode Stock(const char* code, WORD market) {
    StockCode stock{};
    stock.m_wMarket = market;
    stock.SetCodeText(code);
    return stock;
}

// ReadPage has three answers: -1 for a system page with an id, 1 for a valid user page and 0 for
// the rest. GetSystemPageId uses its own three: a positive id, -1 for a system name that has no
// id, and 0 for a name that is not a system page.
TEST_F(PageRegistryTest, SystemPagesReadAsSystemWithTheirIds) {
    PageRecord record;
    EXPECT_EQ(registry().ReadPage("level2走势", &record), -1);
    EXPECT_EQ(record.m_nPageId, 29902);
    EXPECT_EQ(record.m_bShowInMainMenu, 0);
    // The .qte ending does not hinder the lookup.
    EXPECT_EQ(GetSystemPageId("level2走势.qte"), 29902);
    EXPECT_EQ(GetSystemPageId("技术分析"), -1);
    EXPECT_EQ(GetSystemPageId("我的页面"), 0);
    EXPECT_EQ(GetSystemPageName(26043), "拆分页面");

    // The same call answers whether the name is taken and fills the text shown to the user;
    // numbers are padded to two places, hence "( 1)" and "(20)".
    CString list;
    EXPECT_EQ(IsSystemPageName("拆分页面", &list), 1);
    EXPECT_TRUE(list.view().starts_with("以下为系统页面名称:\r\n   ( 1)、技术分析\r\n"));
    EXPECT_TRUE(list.view().ends_with("   (20)、Trastel股票池\r\n"));
    // A system name without an id reads as 0, and a null record is accepted here.
    EXPECT_EQ(registry().ReadPage("技术分析", nullptr), 0);
}

TEST_F(PageRegistryTest, MissingKeysTakeTheirDefaultsAndInvalidPagesKeepTheirData) {
    // Three sections, one valid: 拆分 has an id and a file, 无文件 has an id but no file, and 零 has a
    // file but the id 0.
    WriteCfg("[拆分]\r\n页面ID=26043\r\n[无文件]\r\n页面ID=26043\r\n[零]\r\n页面ID=0\r\n");
    WritePageFile("拆分");
    WritePageFile("零");
    PageRecord record;
    ASSERT_EQ(registry().ReadPage("拆分", &record), 1);
    // None of the values from here on is in the section, so each one is the reader's default.
    EXPECT_EQ(record.m_nStyleMask, 0xFFFF);
    EXPECT_EQ(record.m_nMinWidth, 600);
    EXPECT_EQ(record.m_nMinHeight, 400);
    EXPECT_EQ(record.m_bShowInMainMenu, 1);
    EXPECT_EQ(record.m_bAutoScale, 1);
    EXPECT_TRUE(record.m_openTypes.empty());

    // Reading a page that is not valid reports it and deletes nothing.
    const std::string before = Cfg();
    EXPECT_EQ(registry().ReadPage("无文件", &record), 0);
    EXPECT_EQ(registry().ReadPage("零", &record), 0);
    EXPECT_EQ(Cfg(), before);
    EXPECT_TRUE(PageFileExists("零"));
}

// A part of an entry that is zero matches anything. 4352 is 0x1100, whose low byte is zero, so it
// takes 0x1101 but not 0x1201. In the second row 4096 (0x1000) names class 1 and cannot fit
// 0x2203, so the match comes from the entry 0.
TEST_F(PageRegistryTest, OpenTypesMatchByClassExchangeAndLowByte) {
    struct Case {
        std::vector<uint32_t> types;
        uint32_t market;
        bool matches;
    } cases[] = {
        {{}, 0x8101, true},            // an empty list matches everything
        {{4096, 0}, 0x2203, true},     // the entry 0 is a full wildcard
        {{4352}, 0x1101, true},        // 0x1100: every Shanghai type
        {{4352}, 0x1201, false},       // not Shenzhen
        {{0x1101}, 0x1102, false},
        {{0x0001}, 0x4401, true},      // only the low byte given
    };
    for (const Case& c : cases) {
        PageRecord record;
        record.m_openTypes = c.types;
        EXPECT_EQ(record.MatchesMarket(c.market), c.matches) << std::hex << c.market;
    }
    // The ini holds decimal numbers. The blank after the comma is tolerated, and the 0 must
    // survive as an entry because it is the full wildcard.
    WriteCfg("[自动]\r\n页面ID=26023\r\n打开类型=4096, 0\r\n");
    PageRecord record;
    ASSERT_EQ(registry().ReadPage("自动", &record), 1);
    EXPECT_EQ(record.m_openTypes, (std::vector<uint32_t>{4096, 0}));
}

// The name depends on style, market and command together. With no stock each style has its own
// default: Board and Short fall back to stock names, Page to 期货分时页. Gold (0x4401) has a Short name
// of its own, shared by 30012 and 30013, but takes the general futures name for Board.
TEST_F(PageRegistryTest, PageKindNamesByStyleMarketAndCommand) {
    const StockCode shIndex = Stock("1A0001", 0x1100);
    const StockCode gold = Stock("AU0", 0x4401);
    const StockCode stock = Stock("600000", 0x1101);
    const StockCode hkIndex = Stock("HSI", 0x2300);
    const StockCode futures = Stock("IF0", 0x4101);
    struct Case {
        PageNameStyle style;
        const StockCode* stock;
        int command;
        const char* name;  // null: no name
    } cases[] = {
        {PageNameStyle::Board, &shIndex, 30013, nullptr},
        {PageNameStyle::Page, &shIndex, 30013, nullptr},
        {PageNameStyle::Short, &shIndex, 30013, nullptr},
        {PageNameStyle::Short, &gold, 30013, "黄金期货分时"},
        {PageNameStyle::Short, &gold, 30012, "黄金期货分时"},
        {PageNameStyle::Board, &gold, 30013, "期货大利市"},
        {PageNameStyle::Board, nullptr, 30013, "股票大利市"},
        {PageNameStyle::Page, nullptr, 30013, "期货分时页"},
        {PageNameStyle::Short, nullptr, 30013, "股票分时"},
        {PageNameStyle::Page, &futures, 30013, "期货分时页"},
        {PageNameStyle::Board, &stock, 30013, "股票大利市"},
        {PageNameStyle::Page, &hkIndex, 30012, "港股指数"},
        {PageNameStyle::Short, &stock, 28407, "分价"},
        {PageNameStyle::Board, &stock, 30014, "个股资料图"},
        {PageNameStyle::Short, &stock, 30011, nullptr},
        {PageNameStyle::None, &stock, 30013, nullptr},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that a refusal can be seen to leave the caller's string alone: the
        // return value is 0 and the text stays "untouched".
        CString name = "untouched";
        EXPECT_EQ(PageKindNameFor(c.style, c.stock, c.command, name), c.name ? 1 : 0) << c.command;
        EXPECT_EQ(name, c.name ? c.name : "untouched");
    }
    // The higher bit wins: 2|1 gives Page, adding 4 turns it into Board, and 1 alone selects no
    // style.
    EXPECT_EQ(PageNameStyleOf(4 | 2 | 1), PageNameStyle::Board);
    EXPECT_EQ(PageNameStyleOf(2 | 1), PageNameStyle::Page);
    EXPECT_EQ(PageNameStyleOf(0x80), PageNameStyle::Short);
    EXPECT_EQ(PageNameStyleOf(1), PageNameStyle::None);
}

// 不可覆盖=1 makes a plain WritePage return 0 and leave the file unchanged; passing TRUE overrides the
// mark.
TEST_F(PageRegistryTest, WritesKeepPagesThatMayNotBeOverwritten) {
    WriteCfg("[固定]\r\n页面ID=26043\r\n不可覆盖=1\r\n");
    WritePageFile("固定");
    PageRecord record;
    ASSERT_EQ(registry().ReadPage("固定", &record), 1);
    // The record must differ from the file, otherwise a write that wrongly went through would
    // leave the same bytes.
    record.m_strDescription = "改了";
    const std::string before = Cfg();
    EXPECT_EQ(registry().WritePage(&record, FALSE), 0);
    EXPECT_EQ(Cfg(), before);
    EXPECT_EQ(registry().WritePage(&record, TRUE), 1);
    EXPECT_EQ(registry().GetString("固定", "描述"), "改了");

    std::vector<CString> panes;
    registry().WritePageValue("1", "1,3", &record);
    // Returns the number of entries and replaces the vector's content: "1,3" gives 2, and the
    // absent key "2" gives 0 and empties what the first call left there.
    EXPECT_EQ(registry().ReadPageList("1", panes, &record), 2);
    EXPECT_EQ(panes, (std::vector<CString>{"1", "3"}));
    EXPECT_EQ(registry().ReadPageList("2", panes, &record), 0);
    EXPECT_TRUE(panes.empty());
}

TEST_F(PageRegistryTest, RenameMovesFileAndEveryKey) {
    WriteCfg("[旧页]\r\n快键=JY\r\n页面ID=26043\r\n打开类型=4352\r\n1=2,3\r\n所属组别=4\r\n");
    WritePageFile("旧页", "layout");
    // The same name and an empty name are turned down silently; the check on boxes at the end of
    // the test covers these two calls as well.
    EXPECT_EQ(registry().RenamePage("旧页", "旧页"), 0);
    EXPECT_EQ(registry().RenamePage("旧页", ""), 0);

    ASSERT_EQ(registry().RenamePage("旧页", "新页"), 1);
    EXPECT_FALSE(PageFileExists("旧页"));
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(GetPageFilePath("新页").view())), "layout");
    PageRecord renamed;
    ASSERT_EQ(registry().ReadPage("新页", &renamed), 1);
    EXPECT_EQ(renamed.m_strHotKey, "JY");
    EXPECT_EQ(renamed.m_nGroup, 4);
    EXPECT_EQ(renamed.m_openTypes, (std::vector<uint32_t>{4352}));
    // Key "1" is a pane list, which is not compared through PageRecord, so it is read raw to show
    // that it moved too.
    EXPECT_EQ(registry().GetString("新页", "1"), "2,3");
    // The old section had no such key. The default "none" would reveal its absence, so "0" proves
    // that the rename wrote it out.
    EXPECT_EQ(registry().GetString("新页", "不可覆盖", "none"), "0");
    EXPECT_EQ(registry().PageNames(), (std::vector<CString>{"新页"}));
    EXPECT_TRUE(boxes.calls.empty());
}

// A target is taken if it has a section or merely a page file. After any refusal the ini and both
// files involved must be as they were.
TEST_F(PageRegistryTest, RenameRefusesExistingTargetsAndForbiddenCharacters) {
    WriteCfg("[甲]\r\n页面ID=26043\r\n[乙]\r\n页面ID=26043\r\n");
    WritePageFile("甲", "a");
    WritePageFile("乙", "b");
    WritePageFile("丙", "c");  // a page file without its section
    const std::string before = Cfg();

    EXPECT_EQ(registry().RenamePage("甲", "乙"), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "页面 [乙] 已经存在,请换个名称。");
    // Refused without a message: this call and the next add just one box between them, and its
    // text is the one about forbidden characters.
    EXPECT_EQ(registry().RenamePage("甲", "丙"), 0);
    EXPECT_EQ(registry().RenamePage("甲", "a|b"), 0);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, "页面名称不能包含下列任何字符之一:\r\\/:*\"<>|");
    EXPECT_EQ(Cfg(), before);
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(GetPageFilePath("丙").view())), "c");
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(GetPageFilePath("甲").view())), "a");
}

// In GBK the second byte of a character can equal an ASCII sign such as backslash or bar. A scan
// byte by byte would refuse 禱告 and 紅磡, so the test has to step over whole characters.
TEST_F(PageRegistryTest, ForbiddenCharactersAreTestedPerCharacter) {
    struct Case {
        const char* name;
        bool forbidden;
    } cases[] = {{"a|b", true}, {"a\\b", true}, {"x/y", true}, {"c:", true}, {"*", true},
                 {"\"q\"", true}, {"<a>", true}, {"禱告", false}, {"紅磡", false}, {"普通页面", false}};
    for (const Case& c : cases) EXPECT_EQ(HasForbiddenPageChar(c.name), c.forbidden) << c.name;
    // Guards the test itself: if the literals were not compiled as GBK, these bytes would differ
    // and the two cases would prove nothing.
    ASSERT_EQ(std::string("禱告").substr(0, 2), "\xB6\x5C");  // the trail byte is a backslash
    ASSERT_EQ(std::string("紅磡").substr(2, 2), "\xB4\x7C");

    WriteCfg("[禱告]\r\n页面ID=26043\r\n");
    WritePageFile("禱告");
    // Both names hold such a byte, so this also shows the path and ini code coping with them.
    EXPECT_EQ(registry().RenamePage("禱告", "紅磡"), 1);
    EXPECT_TRUE(PageFileExists("紅磡"));
}

TEST_F(PageRegistryTest, HandEditedSectionsThatCannotBePathsTouchNoFile) {
    WriteCfg("[..\\外面]\r\n页面ID=26043\r\n[a:b]\r\n页面ID=26201\r\n");
    // m_home is in native form, so it is converted before the GBK literal is appended, and the
    // whole is converted back. The file shares its name with the section but lies outside the page
    // folder.
    const std::string outside = path::ToNative(path::FromNativeToSystem(m_home) + "外面.qte");
    testsupport::WriteFileBytes(outside, "keep");
    PageRecord record;
    // Both sections have a usable id; the names alone make them unreadable, since one climbs out
    // of the folder and the other contains a colon.
    EXPECT_EQ(registry().ReadPage("..\\外面", &record), 0);
    EXPECT_EQ(registry().ReadPage("a:b", &record), 0);
    EXPECT_EQ(registry().DeletePageByName("..\\外面"), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(outside), "keep");
}

// Each refusal has one cause: 组页 has its file but belongs to group 3, and 普通 belongs to no group
// but lacks its file. Only 拆 meets both conditions, and it loses file and section together.
TEST_F(PageRegistryTest, DeleteNeedsThePageFileAndSparesGroupedPages) {
    WriteCfg("[组页]\r\n页面ID=26043\r\n所属组别=3\r\n[普通]\r\n页面ID=26201\r\n[拆]\r\n页面ID=26043\r\n");
    WritePageFile("组页");
    WritePageFile("拆");
    EXPECT_EQ(registry().DeletePageByName("组页"), 0);
    EXPECT_EQ(registry().DeletePageByName("普通"), 0);  // no page file: nothing removed
    EXPECT_NE(registry().DeletePageByName("拆"), 0);
    EXPECT_FALSE(PageFileExists("拆"));
    EXPECT_EQ(registry().PageNames(), (std::vector<CString>{"组页", "普通"}));
    EXPECT_TRUE(PageFileExists("组页"));
}

// The search goes through the sections in order and considers group 1. 别组 comes first and has no
// type list, which would match everything, so it would win each time if the group were not tested.
// No page files are written: the search goes by the sections.
TEST_F(PageRegistryTest, AutomaticPageIsTheFirstOfTheGroupForCodeOrMarket) {
    WriteCfg("[别组]\r\n页面ID=26201\r\n所属组别=3\r\n"
             "[代码页]\r\n页面ID=26201\r\n所属组别=1\r\n打开代码=600000,000001\r\n打开类型=8192\r\n"
             "[上海页]\r\n页面ID=26201\r\n所属组别=1\r\n打开类型=4352\r\n");
    PageRecord out;
    // 代码页 lists 8192 (0x2000), which does not fit 0x1201, so the match has to come from its code
    // list.
    const StockCode code = Stock("000001", 0x1201);
    ASSERT_EQ(registry().FindPageForStock(&code, &out, nullptr), 1);
    EXPECT_EQ(out.m_strName, "代码页");
    const StockCode shanghai = Stock("600036", 0x1101);
    ASSERT_EQ(registry().FindPageForStock(&shanghai, &out, nullptr), 1);
    EXPECT_EQ(out.m_strName, "上海页");
    const StockCode shenzhen = Stock("000002", 0x1201);
    // 000002 is in no code list, and 0x1201 fits neither 0x2000 nor 0x1100.
    EXPECT_EQ(registry().FindPageForStock(&shenzhen, &out, nullptr), 0);
}

// A change count of 0 returns 0 without a question. With changes the question appears, and the
// result is 1 here although No is queued, so callers must not read 1 as a Yes.
TEST_F(PageRegistryTest, SavingIsConfirmedOnlyForChangedOverwritablePages) {
    PageRecord record;
    record.m_strName = "我的页面";
    EXPECT_EQ(ConfirmSave(&record, nullptr), 0);
    EXPECT_TRUE(boxes.calls.empty());
    record.m_nChangeCount = 2;
    boxes.QueueResult(IDNO);
    EXPECT_EQ(ConfirmSave(&record, nullptr), 1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "确定是否保存？");
    EXPECT_EQ(boxes.calls[0].type, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));

    PageRecord copy;
    copy.m_nChangeCount = 5;
    copy = record;  // copies keep their own change count
    EXPECT_EQ(copy.m_nChangeCount, 5);
    EXPECT_EQ(copy.m_bNotOverwritable, 1);
}

// What the keyboard wizard was handed: hot key, page name, remove flag.
std::vector<std::tuple<std::string, std::string, int>> g_wizardCalls;

// Takes the place of the plug-in's entry. Arguments arrive as 32-bit handles: value leads to the
// hot-key record and its two strings, param to the request and its remove flag. A link that does
// not resolve records nothing, so the test fails on a missing call and not on a null pointer. The
// strings are copied because the handles need not outlive the call.
void* RecordingOpenExpress(int value, ExpressParam* param) {
    const auto* record = handles::ResolveAs<PageHotKeyRecord>(static_cast<uint32_t>(value));
    const auto* request = param ? handles::ResolveAs<ExpressRequest>(param->request) : nullptr;
    const auto* flag = request ? handles::ResolveAs<int32_t>(request->input) : nullptr;
    const auto* key = record ? handles::ResolveAs<CString>(record->hotKey) : nullptr;
    const auto* name = record ? handles::ResolveAs<CString>(record->name) : nullptr;
    if (key && name && flag) g_wizardCalls.emplace_back(key->GetString(), name->GetString(), *flag);
    return nullptr;
}

TEST_F(PageRegistryTest, HotKeysOfUserPagesGoToTheKeyboardWizard) {
    WriteCfg("[甲页]\r\n页面ID=26043\r\n快键=JY\r\n[乙页]\r\n页面ID=26043\r\n"
             "[丙页]\r\n页面ID=26043\r\n快键=BY\r\n");
    for (const char* name : {"甲页", "乙页", "丙页"}) WritePageFile(name);
    g_wizardCalls.clear();
    // Without the plug-in's entry nothing is handed over (and nothing loaded).
    const NuvOpenExpressFn saved = g_pCompDll->m_pNuvOpenExpress;
    // The entry is process-wide, so the old one is kept and put back before the final comparison.
    g_pCompDll->m_pNuvOpenExpress = nullptr;
    registry().RegisterPageHotKeys(nullptr);
    EXPECT_TRUE(g_wizardCalls.empty());

    g_pCompDll->m_pNuvOpenExpress = RecordingOpenExpress;
    // A null record means all pages. 乙页 has no hot key and is passed over, leaving 甲页 and 丙页 in
    // section order with flag 0.
    registry().RegisterPageHotKeys(nullptr);
    PageRecord record;
    ASSERT_EQ(registry().ReadPage("丙页", &record), 1);
    // A given record limits the call to that page, and true arrives at the wizard as remove flag
    // 1.
    registry().RegisterPageHotKeys(&record, true);
    g_pCompDll->m_pNuvOpenExpress = saved;
    using Call = std::tuple<std::string, std::string, int>;
    EXPECT_EQ(g_wizardCalls, (std::vector<Call>{{"JY", "甲页", 0}, {"BY", "丙页", 0}, {"BY", "丙页", 1}}));
}

TEST_F(PageRegistryTest, NewUserPagesGetAFileASectionAndTheirHotKey) {
    std::vector<std::tuple<std::string, std::string, bool>> handed;
    // The lambda refers to the local vector, so the sink must be cleared before this test returns.
    SetPageHotKeySink([&](const CString& key, const CString& name, bool remove) {
        handed.emplace_back(key.GetString(), name.GetString(), remove);
    });
    PageRecord record;
    record.m_strName = "我的页面";
    record.m_strHotKey = "WDYM";
    record.m_nPageId = 0;
    EXPECT_EQ(registry().CreateUserPage(record), 1);
    PageRecord read;
    EXPECT_EQ(registry().ReadPage("我的页面", &read), 1);
    // The id 0 in the record was replaced by 26043 on creation; written as 0, the page would not
    // read as valid.
    EXPECT_EQ(read.m_nPageId, 26043);
    EXPECT_EQ(read.m_strHotKey, "WDYM");
    PageFileDocument document;
    const std::string bytes = testsupport::ReadFileBytes(path::ToNative(GetPageFilePath("我的页面").view()));
    // Parsing the new file shows it to be a real page document and not just an empty placeholder.
    EXPECT_TRUE(ReadPageFile(bytes.data(), bytes.size(), document, 1).ok());
    EXPECT_EQ(handed, (std::vector<std::tuple<std::string, std::string, bool>>{{"WDYM", "我的页面", false}}));

    // A page file without its section is the user's: kept byte for byte.
    WritePageFile("旧页", "old bytes");
    PageRecord old;
    old.m_strName = "旧页";
    EXPECT_EQ(registry().CreateUserPage(old), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(GetPageFilePath("旧页").view())), "old bytes");

    // One name for each ground of refusal: a forbidden character, a system page's name and an
    // empty name.
    for (const char* name : {"a|b", "level2走势", ""}) {
        PageRecord refused;
        refused.m_strName = name;
        EXPECT_EQ(registry().CreateUserPage(refused), 0) << name;
    }
    EXPECT_FALSE(PageFileExists("a|b"));
    SetPageHotKeySink(nullptr);
}

// OpenByCommand derives a name from stock and command (30012 gives 股票技术, 30013 gives 股票分时) and
// returns 1 whether or not a page comes of it.
TEST_F(PageRegistryTest, MissingCommandPagesAreMadeOnlyWhenThePromptConfirms) {
    const StockCode bank = Stock("600036", 0x1101);
    CString name;
    // No prompt installed: the name is given, no page is made.
    const NewPagePrompt previous = SetNewPagePrompt(nullptr);
    EXPECT_EQ(registry().OpenByCommand(&bank, 30012, name), 1);
    EXPECT_EQ(name, "股票技术");
    EXPECT_FALSE(PageFileExists("股票技术"));

    std::vector<CString> offered;
    // The prompt gets the record by reference, so the hot key set here ends up in the created
    // page. Returning false cancels the creation.
    SetNewPagePrompt([&](PageRecord& record) {
        offered.push_back(record.m_strName);
        record.m_strHotKey = "GPJS";
        return record.m_strName != "股票分时";  // the user cancels this one
    });
    EXPECT_EQ(registry().OpenByCommand(&bank, 30012, name), 1);
    EXPECT_EQ(registry().OpenByCommand(&bank, 30013, name), 1);
    EXPECT_EQ(registry().OpenByCommand(&bank, 30012, name), 1);  // exists now: not offered again
    // Restored while offered still exists, because the lambda refers to it.
    SetNewPagePrompt(previous);
    EXPECT_EQ(offered, (std::vector<CString>{"股票技术", "股票分时"}));
    PageRecord record;
    EXPECT_EQ(registry().ReadPage("股票技术", &record), 1);
    EXPECT_EQ(record.m_strHotKey, "GPJS");
    EXPECT_FALSE(PageFileExists("股票分时"));
}

}  // namespace
