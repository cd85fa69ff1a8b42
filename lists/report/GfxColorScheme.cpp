/*
 * Keeps a table of keys and defaults in step with an array of colours: table row i, entry i and
 * colour i belong together. Load resolves the scheme file, fills the colours, rebuilds the
 * background brush and writes the result back; choosing or deleting a scheme ends in the same
 * Load. None of these calls tells the registered clients, so whoever changes the scheme calls
 * NotifyClients afterwards.
 */
#include "lists/report/GfxColorScheme.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"

namespace {

constexpr const char* kSection = "界面设置";
constexpr int kSystem = -1;  // marks a default taken from a system colour

// Load takes the system colour for an index of 0 or more and the fixed colour for a negative one.
// Row 0 has to stay the window background, because the brush is made from m_colors[0].
struct KeyRow {
    const char* key;
    int sysColor;     // a system colour index, or kSystem - 1 for a fixed one
    COLORREF fixed;
};

// Keys in the order they are read and written, with their defaults.
constexpr KeyRow kKeys[CGfxColorScheme::kColorCount] = {
    {"窗口-背景颜色", COLOR_BTNFACE, 0},
    {"窗口-文本颜色", -2, RGB(0, 0, 0)},
    {"买卖-上涨文本颜色", -2, RGB(220, 0, 0)},
    {"买卖-下跌文本颜色", -2, RGB(0, 0, 255)},
    {"买卖-成交手数文本颜色", -2, RGB(0, 0, 0)},
    {"买卖-可开文本颜色", -2, RGB(0, 0, 0)},
    {"买卖-可平文本颜色", -2, RGB(0, 0, 0)},
    {"买卖-可用资金文本颜色", -2, RGB(0, 0, 0)},
    {"买卖-开仓文本颜色", -2, RGB(0, 0, 0)},
    {"买卖-平今文本颜色", -2, RGB(0, 0, 0)},
    {"买卖-平仓文本颜色", -2, RGB(0, 0, 0)},
    {"列表抬头-文本颜色", -2, RGB(0, 0, 0)},
    {"列表抬头-背景颜色", COLOR_BTNFACE, 0},
    {"列表-文本颜色", COLOR_WINDOWTEXT, 0},
    {"列表-文本背景颜色", COLOR_WINDOW, 0},
    {"列表-背景颜色", COLOR_WINDOW, 0},
    {"列表-选中背景颜色", COLOR_HIGHLIGHT, 0},
    {"列表-线颜色", -2, RGB(192, 192, 192)},
    {"列表-交叉背景颜色", -2, RGB(240, 240, 240)},
    {"列表-交叉文本颜色", COLOR_WINDOWTEXT, 0},
    {"列表-当前选中文本颜色", COLOR_BTNTEXT, 0},
    {"列表-提示文本颜色", -2, RGB(200, 0, 0)},
    {"列表-竖向滚动条颜色", COLOR_WINDOW, 0},
    {"列表-横向滚动条颜色", COLOR_WINDOW, 0},
    {"按钮-效果高亮基色", COLOR_BTNHIGHLIGHT, 0},
    {"按钮-效果背景基色", COLOR_BTNFACE, 0},
    {"按钮-效果阴影基色", COLOR_BTNSHADOW, 0},
    {"按钮-文本颜色", COLOR_BTNTEXT, 0},
    {"按钮-背景颜色", COLOR_BTNFACE, 0},
    {"标题条内-账号信息显示颜色 ", -2, RGB(0, 0, 255)},
    {"标题条内-提示信息颜色 ", -2, RGB(255, 0, 0)},
    {"闪电下单-买入颜色", -2, RGB(255, 0, 0)},
    {"闪电下单-卖出颜色", -2, RGB(0, 0, 255)},
    {"闪电下单-背景颜色", -2, RGB(0, 0, 0)},
    {"账号-文本颜色", -2, RGB(0, 0, 0)},
    {"账号-背景开始颜色", -2, RGB(192, 192, 192)},
    {"账号-背景终止颜色", -2, RGB(192, 192, 192)},
    {"账号-选中开始颜色", -2, RGB(240, 199, 73)},
    {"账号-选中终止颜色", -2, RGB(240, 199, 73)},
    {"其他-列表里资金文本颜色", -2, RGB(0, 0, 255)},
    {"其他-10档代码颜色", -2, RGB(255, 0, 0)},
};

CString ExchangeFolder() { return GetProgramFolder() + "Exchange\\"; }

}  // namespace

// Reads up to three decimal numbers, each starting after a comma. "300,16" gives RGB(44, 16, 0):
// 300 keeps its low 8 bits and the missing blue stays 0.
COLORREF ParseSchemeColor(const char* text) {
    if (!text || !*text) return 0;
    int parts[3] = {0, 0, 0};
    const char* p = text;
    for (int i = 0; i < 3 && p; ++i) {
        parts[i] = static_cast<int>(std::strtol(p, nullptr, 10));
        // With no further comma p becomes null, which ends the loop and leaves the remaining parts
        // 0.
        p = std::strchr(p, ',');
        if (p) ++p;
    }
    return RGB(parts[0] & 0xFF, parts[1] & 0xFF, parts[2] & 0xFF);
}

CString FormatSchemeColor(COLORREF color) {
    CString text;
    text.Format("%i,%i,%i", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

CGfxColorScheme::CGfxColorScheme() = default;

// Without the settings file the name remembered from an earlier call is used. An empty name leaves
// out the scheme's own sub-folder.
CString CGfxColorScheme::GetSchemeFilePath() {
    const CString exchange = ExchangeFolder();
    const CString setting = exchange + "JySetting\\JiaoYi.ini";
    if (files::IsFile(setting.GetString())) m_schemeName = GetPrivateProfileCString("界面", "当前方案", "默认", setting);
    CString folder = exchange + "FaceDir\\";
    if (!m_schemeName.IsEmpty()) folder += m_schemeName + "\\";
    return folder + m_schemeName + ".ini";
}

void CGfxColorScheme::Load() {
    m_entries.clear();
    const CString file = GetSchemeFilePath();
    for (int i = 0; i < kColorCount; ++i) {
        const KeyRow& row = kKeys[i];
        const COLORREF def = row.sysColor >= 0 ? GetSysColor(row.sysColor) : row.fixed;
        // The default is turned into text at each load, so a changed system colour is picked up by
        // the next one.
        GfxColorEntry entry{row.key, i, FormatSchemeColor(def)};
        CString value = GetPrivateProfileCString(kSection, row.key, "", file);
        // An empty result stands for a missing key or an empty value; both take the default.
        if (value.IsEmpty()) value = entry.defaultText;
        m_colors[static_cast<size_t>(i)] = ParseSchemeColor(value);
        m_entries.push_back(entry);
    }
    m_buttonShadow = static_cast<int>(GetPrivateProfileInt(kSection, "按钮阴影状态", 6, file));
    // The old brush is released before the new one is made in the same object, so pointers from
    // BackgroundBrush stay valid across loads.
    m_background.DeleteObject();
    m_background.CreateSolidBrush(m_colors[0]);
    Save();
}

// Walks the entries built by Load, so before the first load nothing is written. The button shadow
// is read by Load but not written here.
void CGfxColorScheme::Save() {
    const CString file = GetSchemeFilePath();
    for (const GfxColorEntry& e : m_entries)
        WritePrivateProfileString(kSection, e.key, FormatSchemeColor(m_colors[static_cast<size_t>(e.field)]), file);
}

// The name goes to the settings file first, because Load finds it there through GetSchemeFilePath.
// Null is written as an empty text, since a null value would delete the key.
void CGfxColorScheme::SelectScheme(const char* name) {
    WritePrivateProfileString("界面", "当前方案", name ? name : "", ExchangeFolder() + "JySetting\\JiaoYi.ini");
    Load();
}

// With the file gone, Load finds no keys, falls back to the defaults and writes them to a new
// file.
void CGfxColorScheme::DeleteSchemeFile() {
    files::DeleteFile(GetSchemeFilePath().GetString());
    Load();
}

// Null and repeated pointers are ignored, so one RemoveClient is enough.
void CGfxColorScheme::AddClient(CGfxColorSchemeClient* client) {
    if (client && std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end()) m_clients.push_back(client);
}

void CGfxColorScheme::RemoveClient(CGfxColorSchemeClient* client) {
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

void CGfxColorScheme::NotifyClients() {
    // A client may go away while told; walk a copy and skip the gone ones.
    const std::vector<CGfxColorSchemeClient*> clients = m_clients;
    // Clients that register during the walk are not in the copy and are not told in this round.
    for (CGfxColorSchemeClient* c : clients)
        if (std::find(m_clients.begin(), m_clients.end(), c) != m_clients.end()) c->OnSchemeChanged();
}

// The comparison is exact, including the blank at the end of two keys. Until the first Load the
// colours are all 0.
COLORREF CGfxColorScheme::Color(const char* key) const {
    if (!key) return 0;
    for (int i = 0; i < kColorCount; ++i)
        if (std::strcmp(kKeys[i].key, key) == 0) return m_colors[static_cast<size_t>(i)];
    return 0;
}

// Built on first use but not loaded. A static client calls this from its constructor, so the
// scheme is complete before that client and destroyed after it.
CGfxColorScheme& GfxColorScheme() {
    static CGfxColorScheme scheme;
    return scheme;
}

CGfxColorSchemeClient::CGfxColorSchemeClient() { GfxColorScheme().AddClient(this); }
CGfxColorSchemeClient::~CGfxColorSchemeClient() { GfxColorScheme().RemoveClient(this); }
