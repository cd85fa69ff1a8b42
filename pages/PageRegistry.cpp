/*
 * Keeps user pages as sections of a profile file paired with page files, and hands their hot keys
 * to a replaceable sink. Most operations go through ReadPage, whose three-way result (1 user, -1
 * system, 0 absent) steers renaming, stock lookup and opening by command. The page file and the
 * section must agree, so creating makes the file before the section and renaming moves the file
 * before copying keys. A single lazily made registry serves the process, and a static initializer
 * hooks it up as the record writer for code that does not know this class.
 */
#include "pages/PageRegistry.h"

#include <cstdlib>
#include <memory>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "app/StockCode.h"
#include "app/WindowStyleIni.h"
#include "app/ui/PluginLibraries.h"
#include "app/PageFile.h"
#include "app/PageRecordWriter.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageKinds.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr const char* kForbiddenChars = "\\/:*\"<>|";

// Keys of a page section.
constexpr const char* kKeyHotKey = "快键";
constexpr const char* kKeyDescription = "描述";
constexpr const char* kKeyPageId = "页面ID";
constexpr const char* kKeyMenuId = "菜单ID";
constexpr const char* kKeyMainMenuId = "主菜单ID";
constexpr const char* kKeyToolbarId = "工具条ID";
constexpr const char* kKeyShowInMenu = "在主菜单里显示";
constexpr const char* kKeyOpenTypes = "打开类型";
constexpr const char* kKeyOpenCode = "打开代码";
constexpr const char* kKeyFixedSize = "不允许改变窗口大小";
constexpr const char* kKeyGroup = "所属组别";
constexpr const char* kKeyNotOverwritable = "不可覆盖";
constexpr const char* kKeyFixedTabName = "固定分类页签名称";
constexpr const char* kKeyStyleMask = "适用风格";
constexpr const char* kKeyAutoScale = "自动缩放";
constexpr const char* kKeyMinWidth = "最小宽度";
constexpr const char* kKeyMinHeight = "最小高度";

// Empty text gives no parts, but empty fields inside a text are kept: "a,,b" gives "a", "" and
// "b", and "1," gives "1" and "".
std::vector<CString> SplitAtComma(const CString& text) {
    std::vector<CString> parts;
    if (text.IsEmpty()) return parts;
    const std::string_view s = text.view();
    size_t start = 0;
    for (;;) {
        const size_t comma = s.find(',', start);
        parts.emplace_back(std::string(s.substr(start, comma == std::string_view::npos ? s.npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

bool SameName(const char* a, const char* b) { return CString(a ? a : "").CompareNoCase(b ? b : "") == 0; }

PageHotKeySink& HotKeySink() {
    static PageHotKeySink sink;
    return sink;
}

// The keyboard wizard of the formula plug-in lists the page hot keys; the
// plug-in's entry must be there (nothing is loaded for this).
void SendHotKeyToWizard(const CString& hotKey, const CString& name, bool remove) {
    if (!g_pCompDll || !g_pCompDll->m_pNuvOpenExpress || hotKey.IsEmpty()) return;
    CString key = hotKey, page = name;
    int32_t flag = remove ? 1 : 0;
    // The request carries 32-bit handles in place of pointers. They refer to locals of this
    // function, so they hold good just for the duration of the call.
    PageHotKeyRecord record{handles::Register(&key), handles::Register(&page)};
    const uint32_t recordHandle = handles::Register(&record);
    const uint32_t flagHandle = handles::Register(&flag);
    ExpressRequest request{};
    request.input = flagHandle;
    g_pCompDll->OpenExpress(static_cast<int>(recordHandle), &request);
    // Release comes after OpenExpress has returned and before the locals go out of scope, so no
    // handle outlives its object.
    for (uint32_t h : {flagHandle, recordHandle, record.name, record.hotKey}) handles::Release(h);
}

std::unique_ptr<CPageRegistry>& RegistryObject() {
    static std::unique_ptr<CPageRegistry> registry;
    return registry;
}

}  // namespace

// A null or empty name holds no such character and gives false, so callers that need a usable name
// test for emptiness themselves.
bool HasForbiddenPageChar(const char* name) {
    const std::string_view s = name ? name : "";
    for (size_t i = 0; i < s.size(); i += gbk::CharLength(s, i))
        if (gbk::CharLength(s, i) == 1 && std::string_view(kForbiddenChars).find(s[i]) != std::string_view::npos)
            return true;
    return false;
}

CString ForbiddenPageCharsMessage() { return CString("页面名称不能包含下列任何字符之一:\r") + kForbiddenChars; }

CPageRegistry::CPageRegistry(const char* path) : m_path(path ? path : "") {
    if (m_path.IsEmpty()) m_path = GetDirectory(DIR_SELF_DIR) + kPageRegistryFile;
}

std::vector<CString> CPageRegistry::PageNames() {
    std::vector<CString> names;
    if (!GetIniKeyNames(nullptr, names, m_path)) names.clear();
    return names;
}

// Fills the record step by step, so a result of 0 can still leave the name and other fields set.
// DeletePageByName relies on this, as it ignores the result.
int CPageRegistry::ReadPage(const char* name, PageRecord* record) {
    if (!record) return 0;
    const int systemId = GetSystemPageId(name);
    // A system page sets just these three fields and leaves the file alone. The other fields keep
    // whatever the caller's record held.
    if (systemId != 0 && IsSystemPageName(name)) {
        record->m_strName = name;
        record->m_nPageId = systemId;
        record->m_bShowInMainMenu = 0;
        return -1;
    }
    record->m_strName = name ? name : "";
    // A name that cannot be a file name is no page (hand-edited files).
    if (record->m_strName.IsEmpty() || HasForbiddenPageChar(name)) return 0;
    const char* section = name;
    record->m_strHotKey = GetString(section, kKeyHotKey);
    record->m_strDescription = GetString(section, kKeyDescription);
    record->m_nPageId = GetInt(section, kKeyPageId, 0);
    record->m_nMenuId = GetInt(section, kKeyMenuId, 0);
    record->m_nMainMenuId = GetInt(section, kKeyMainMenuId, 0);
    record->m_nToolbarId = GetInt(section, kKeyToolbarId, 0);
    record->m_bShowInMainMenu = GetInt(section, kKeyShowInMenu, 1);
    // Cleared first because callers reuse one record for several pages, as FindPageForStock does;
    // otherwise the types of earlier pages would pile up.
    record->m_openTypes.clear();
    // An empty or non-numeric part becomes 0, so "1,,3" gives 1, 0 and 3.
    for (const CString& part : SplitAtComma(GetString(section, kKeyOpenTypes)))
        record->m_openTypes.push_back(static_cast<uint32_t>(std::atoi(part.GetString())));
    record->m_strOpenCode = GetString(section, kKeyOpenCode);
    record->m_bFixedSize = GetInt(section, kKeyFixedSize, 0);
    record->m_nGroup = GetInt(section, kKeyGroup, 0);
    record->m_bNotOverwritable = GetInt(section, kKeyNotOverwritable, 0);
    record->m_strFixedTabName = GetString(section, kKeyFixedTabName);
    // A section without this key gets the low sixteen bits set, and FindPageForStock later tests
    // that mask against the environment's options.
    record->m_nStyleMask = GetInt(section, kKeyStyleMask, 0xFFFF);
    record->m_bAutoScale = GetInt(section, kKeyAutoScale, 1);
    record->m_nMinWidth = GetInt(section, kKeyMinWidth, 600);
    record->m_nMinHeight = GetInt(section, kKeyMinHeight, 400);
    // A split page without its file, or a page without id, reads as absent;
    // its file and section stay as they are.
    if (record->m_nPageId == 0) return 0;
    if (record->m_nPageId == kSplitPageId && !files::IsFile(GetPageFilePath(name).view())) return 0;
    return 1;
}

// Writes six keys. The others that ReadPage knows, such as the group, open types and minimum
// sizes, keep their values in the file, so changing them in the record alone does not store them.
int CPageRegistry::WritePage(const PageRecord* record, BOOL force) {
    if (!record || (!force && record->m_bNotOverwritable) || record->m_strName.IsEmpty()) return 0;
    if (HasForbiddenPageChar(record->m_strName)) return 0;
    const char* section = record->m_strName;
    WriteString(section, kKeyHotKey, record->m_strHotKey);
    WriteString(section, kKeyDescription, record->m_strDescription);
    WriteInt(section, kKeyPageId, record->m_nPageId);
    WriteInt(section, kKeyNotOverwritable, record->m_bNotOverwritable);
    WriteString(section, kKeyFixedTabName, record->m_strFixedTabName);
    WriteInt(section, kKeyFixedSize, record->m_bFixedSize);
    return 1;
}

// The page file comes first: ReadPage treats a split page without its file as absent, and a failed
// file write returns before any section exists. The record's page id is changed as soon as the
// name is accepted, even if a later step fails.
int CPageRegistry::CreateUserPage(PageRecord& record) {
    if (record.m_strName.IsEmpty() || HasForbiddenPageChar(record.m_strName) || IsSystemPageName(record.m_strName))
        return 0;
    record.m_nPageId = kSplitPageId;
    // A page file left without its section is the user's work: it is kept.
    const CString file = GetPageFilePath(record.m_strName);
    if (!files::IsFile(file.view())) {
        PageFileDocument document;
        document.pages.emplace_back();
        if (!atomicfile::WriteFile(file.view(), WritePageFile(document))) return 0;
    }
    // Forced, so a record marked not overwritable can still get its first section.
    if (!WritePage(&record, TRUE)) return 0;
    RegisterPageHotKeys(&record);
    return 1;
}

int CPageRegistry::WritePageValue(const char* key, const char* value, const PageRecord* record) {
    if (!record) record = PageFrames().ActivePageRecord();
    if (!record || record->m_strName.IsEmpty() || !key) return 0;
    // A null value is stored as empty text and not passed on as null, since DeletePage uses nulls
    // to remove things.
    return WriteString(record->m_strName, key, value ? value : "");
}

int CPageRegistry::ReadPageList(const char* key, std::vector<CString>& values, const PageRecord* record) {
    // Cleared before the checks, so a failed call never leaves old values behind. A result of 0
    // stands for a failed check as well as for a missing or empty key.
    values.clear();
    if (!record) record = PageFrames().ActivePageRecord();
    if (!record || record->m_strName.IsEmpty() || !key) return 0;
    values = SplitAtComma(GetString(record->m_strName, key));
    return static_cast<int>(values.size());
}

int CPageRegistry::DeletePage(const PageRecord* record) {
    if (!record || record->IsInGroup()) return 0;
    if (record->m_strName.IsEmpty() || HasForbiddenPageChar(record->m_strName)) return 0;
    const CString file = GetPageFilePath(record->m_strName);
    if (!files::IsFile(file.view())) return 0;
    files::DeleteFile(file.view());
    // With the file gone, a null key and null value drop the whole section and not a single entry.
    return WriteString(record->m_strName, nullptr, nullptr);
}

int CPageRegistry::DeletePageByName(const char* name) {
    if (!name || !*name) return 0;
    PageRecord record;
    // The result is not needed: the name is filled in even for a page that reads as absent, and
    // DeletePage makes its own checks. A section with id 0 whose page file exists can therefore
    // still be deleted.
    ReadPage(name, &record);
    return DeletePage(&record);
}

int CPageRegistry::RenamePage(const char* oldName, const char* newName) {
    // The comparison ignores case, so changing "abc" to "ABC" counts as the same name and is
    // refused without a message.
    if (!newName || !*newName || SameName(oldName, newName)) return 0;
    if (HasForbiddenPageChar(newName)) {
        AfxMessageBox(ForbiddenPageCharsMessage());
        return 0;
    }
    PageRecord old;
    if (ReadPage(oldName, &old) == 0) return 0;
    PageRecord existing;
    // Non-zero covers system pages (-1) as well as user pages, so neither kind of name can be
    // taken over.
    if (ReadPage(newName, &existing) != 0) {
        AfxMessageBox(CString::Formatted("页面 [%s] 已经存在,请换个名称。", newName));
        return 0;
    }
    // A user page may have a page file that the registry does not list.
    const CString from = GetPageFilePath(oldName);
    const CString to = GetPageFilePath(newName);
    if (files::Exists(to.view())) return 0;
    // The file moves before the registry is touched, so a failed move leaves both sections as they
    // were.
    if (!files::Rename(from.view(), to.view())) return 0;

    // Every key of the old section moves; the keys the registry owns are
    // then written from the record.
    std::vector<CString> keys;
    GetIniKeyNames(oldName, keys, m_path);
    // This carries over keys that WritePage does not write, such as those stored through
    // WritePageValue. The old section must still exist here, which is why it is dropped last.
    for (const CString& key : keys) WriteString(newName, key, GetString(oldName, key));
    PageRecord renamed = old;
    renamed.m_strName = newName;
    WritePage(&renamed, TRUE);
    WriteString(oldName, nullptr, nullptr);
    return 1;
}

// Looks at section names alone. A section whose page file is missing counts as existing here,
// although ReadPage reports it as absent.
int CPageRegistry::PageExists(const PageRecord* record) {
    if (!record) return 0;
    if (IsSystemPageName(record->m_strName)) return -1;
    for (const CString& name : PageNames())
        if (name.CompareNoCase(record->m_strName) == 0) return 1;
    return 0;
}

int CPageRegistry::FindPageForStock(const StockCode* stock, PageRecord* out, const PageRecord* current) {
    if (!stock || !out) return 0;
    int group = current ? current->m_nGroup : 1;
    // No current record, a group below 1 and group 2 all search group 1; group 3 and above search
    // their own.
    if (group < 1 || group == 2) group = 1;
    CEnvironment* env = GetEnvironment();
    const CString code = stock->GetCode().Left(6);
    for (const CString& name : PageNames()) {
        // Each candidate is read straight into the caller's record, so after a result of 0 it
        // holds the last page looked at and not a match. On success the first fitting page in file
        // order wins.
        if (ReadPage(name, out) == 0 || out->m_nGroup != group) continue;
        if (!env || !env->IsOptionSet(static_cast<DWORD>(out->m_nStyleMask))) continue;
        // The code is looked for as a substring, so "600000" matches an open code of
        // "600000,600036". An empty code would be found in any text, hence the test before it;
        // such a stock can match by market alone.
        if ((!code.IsEmpty() && out->m_strOpenCode.Find(code) >= 0) || out->MatchesMarket(stock->m_wMarket)) return 1;
    }
    return 0;
}

void CPageRegistry::RegisterPageHotKeys(const PageRecord* record, bool remove) {
    const PageHotKeySink& installed = HotKeySink();
    // The conditional produces a temporary copy that the reference keeps alive to the end of the
    // function. A sink that installs another one while being called does not disturb this walk.
    const PageHotKeySink& sink = installed ? installed : SendHotKeyToWizard;
    if (record) {
        if (!record->m_strHotKey.IsEmpty()) sink(record->m_strHotKey, record->m_strName, remove);
        return;
    }
    for (const CString& name : PageNames()) {
        PageRecord page;
        // Comparing with 1 leaves out sections that bear a system page name (-1). A record passed
        // in directly is not checked this way.
        if (ReadPage(name, &page) == 1 && !page.m_strHotKey.IsEmpty()) sink(page.m_strHotKey, page.m_strName, remove);
    }
}

int CPageRegistry::OpenByCommand(const StockCode* stock, int command, CString& name) {
    if (!GetPageKindName(stock, command, name)) return 0;
    PageRecord record;
    // An existing page, system or user, needs no more than its name. SaveNewPage is called just
    // for a page that reads as absent, and the result is 1 in both cases.
    if (ReadPage(name, &record) != 0) return 1;
    PageFrames().SaveNewPage(name);
    return 1;
}

CPageRegistry* GetPageRegistry() {
    auto& registry = RegistryObject();
    // After ReleasePageRegistry a further call builds a new registry, so pointers obtained before
    // the release must not be kept.
    if (!registry) registry = std::make_unique<CPageRegistry>();
    return registry.get();
}

namespace {
// The folders below the page views write records through the registry.
int WriteThroughRegistry(const PageRecord* record, BOOL force) { return GetPageRegistry()->WritePage(record, force); }
// The comma expression makes the installation a side effect of initializing this constant, so no
// explicit call is needed. It stores just the function; the registry itself is made at the first
// write.
[[maybe_unused]] const bool g_recordWriterInstalled = (SetPageRecordWriter(&WriteThroughRegistry), true);
}  // namespace

void ReleasePageRegistry() { RegistryObject().reset(); }

// Passing an empty sink brings the wizard back, because RegisterPageHotKeys tests for emptiness at
// each call.
PageHotKeySink SetPageHotKeySink(PageHotKeySink sink) {
    PageHotKeySink previous = std::move(HotKeySink());
    HotKeySink() = std::move(sink);
    return previous;
}

// A non-zero result means do not save. Zero covers both a Yes and a record that is null or
// unchanged, so it does not by itself mean there is something to write.
int ConfirmSave(PageRecord* record, CWnd* frame) {
    if (!record || record->m_nChangeCount == 0) return 0;
    if (!record->m_bNotOverwritable && !IsSystemPageName(record->m_strName)) {
        const int answer = MessageBox(frame ? frame->GetSafeHwnd() : nullptr, "确定是否保存？", "提示",
                                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        // The refusal stays in the record, so later calls with it skip the question and return
        // non-zero again. No is the default button, so pressing Enter at once refuses.
        if (answer != IDYES) record->m_bNotOverwritable = 1;
    }
    return record->m_bNotOverwritable;
}

CString GetDefaultPageName() {
    CString name = GetPrivateProfileCString("页面", "缺省页面", "", GetMainProfilePath());
    if (!name.IsEmpty()) return name;
    WindowStyleSettings style;
    // A missing style object or a failed read leaves the name empty, which leads to the fixed name
    // below.
    if (CWindowStyleIni* styles = GetWindowStyleIni(); styles && styles->ReadCurrentStyle(style))
        name = style.defaultPage;
    return name.IsEmpty() ? CString("报价") : name;
}
