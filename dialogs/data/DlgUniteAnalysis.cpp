#include "dialogs/data/DlgUniteAnalysis.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/DoubleDivide.h"
#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/RequestSerial.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "data/FinanceRecord.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/QuoteRecordIntake.h"
#include "data/StockInfo.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "grid/ColumnCaptions.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr WORD kQuoteType = 0x0201;
constexpr int kWrongSide = -1;
constexpr int kCapital = 11267, kABRatio = 11265, kAHRatio = 11266;
constexpr int kTotalCapitalField = 11151;
// More rows than a 16-bit request count can carry are not read.
constexpr int kMaxRows = 10000;
constexpr int kMinColumnBytes = 3;
CDlgUniteAnalysis* g_instance = nullptr;

ResourceRegistrar s_dlgUniteAnalysisTemplate([] {
    DialogTemplate t;
    t.id = CDlgUniteAnalysis::IDD;
    t.caption = "联动分析";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 276, 145};
    t.items = {DialogItem(WC_LISTVIEW, CDlgUniteAnalysis::IDC_LIST, "",
                          WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_HSCROLL | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS,
                          {0, 0, 276, 145})};
    RegisterDialogTemplate(std::move(t));
});

const UniteAnalysisColumn kDefaultColumns[] = {
    {11224, "A股名称"}, {11225, "A股价"}, {11228, "A比例"}, {11238, "B股名称"}, {11239, "B股价"}, {11242, "B比例"},
    {11252, "H股名称"}, {11253, "H股价"}, {11256, "H比例"}, {11265, "A/B"},     {11266, "A/H"},   {11267, "总股本"}};

StockInfo* Side(const UniteAnalysisRow& row, int side) { return side == 0 ? row.a : side == 1 ? row.b : row.h; }

// The offset of a column id within its side's 14 ids.
int SideOffset(int id) { return (id - 11223) % 14; }

// A type value read as the first character of its text, as a signed byte.
WORD CharacterType(const std::string& value) {
    return static_cast<WORD>(static_cast<int16_t>(static_cast<signed char>(value[0])));
}

std::string ProfileValue(const ini::IniDocument& doc, const std::string& section, const char* key, size_t limit) {
    std::string value = doc.GetValue(section, key).value_or("");
    const size_t first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? std::string() : value.substr(first);
    if (value.size() > limit) value.resize(limit);
    return value;
}

}  // namespace

int ColumnStockSide(int id) {
    if (id >= 11223 && id <= 11236) return 0;
    if (id >= 11237 && id <= 11250) return 1;
    if (id >= 11251 && id <= 11264) return 2;
    return kWrongSide;
}

CDlgUniteAnalysis* CDlgUniteAnalysis::Instance() { return g_instance; }

CDlgUniteAnalysis* CDlgUniteAnalysis::Show(CWnd* parent) {
    bool built = false;
    if (!g_instance) {
        auto* dialog = new CDlgUniteAnalysis(parent);
        if (!dialog->Create(IDD, parent)) {
            delete dialog;
            return nullptr;
        }
        g_instance = dialog;
        built = true;
    } else if (g_instance->m_rows.empty() && g_instance->m_columns.empty()) {
        // A page frame's close freed the table: it is built again.
        g_instance->Build();
        built = true;
    }
    g_instance->ShowDialogWindow(SW_SHOW);
    // The frame hands answers only to the shown window, and the local data
    // answer at once: the quotes are asked for once it shows.
    if (built) g_instance->RequestQuotes();
    return g_instance;
}

CDlgUniteAnalysis::CDlgUniteAnalysis(CWnd* parent) : CNuvBaseDialog(IDD, parent) {
    // Added columns take their captions from the column captions' string table.
    ColumnCaptionCount();
    const CString folder = GetDirectory(DIR_SETTING);
    m_rowsPath = folder + "UniteAnalyseStock.ini";
    m_columnsPath = folder + "UniteAnalyseColName.def";
}

CDlgUniteAnalysis::~CDlgUniteAnalysis() {
    if (g_instance == this) g_instance = nullptr;
}

BOOL CDlgUniteAnalysis::OnInitDialog() {
    m_list.SubclassDlgItem(IDC_LIST, this);
    CNuvBaseDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    LinkedAnalysisWindow() = GetSafeHwnd();
    LinkedAnalysisRelease() = [this] { FreeAll(); };
    Resize();
    Build();
    return TRUE;
}

void CDlgUniteAnalysis::Build() {
    FreeAll();
    LoadRows();
    SetDefaultColumns();
    // The saved list is shown; the defaults are written only when there is none.
    if (!ReadColumns()) SaveColumns();
    m_texts.assign(m_rows.size(), std::vector<CString>(m_columns.size()));
    m_prices.assign(m_rows.size(), {0, 0, 0});
    m_order.clear();
    for (size_t i = 0; i < m_rows.size(); ++i) m_order.push_back(i);
    for (size_t c = 0; c < m_columns.size(); ++c) ComputeColumn(c);
    FillList();
}

bool CDlgUniteAnalysis::LoadRows() {
    const auto doc = ini::Load(m_rowsPath.view());
    if (!doc) {
        MessageBox("文件" + m_rowsPath + "不存在!", nullptr, MB_OK);
        return false;
    }
    for (int n = 0; n < kMaxRows; ++n) {
        const std::string section = std::to_string(n);
        UniteAnalysisRow row;
        bool any = false;
        const struct {
            const char *type, *code;
            size_t limit;
            bool decimal;
            StockInfo** slot;
        } sides[] = {{"A-Type", "A-Code", 99, true, &row.a},
                     {"B-Type", "B-Code", 99, false, &row.b},
                     {"H-Type", "H-Code", 100, false, &row.h}};
        for (const auto& side : sides) {
            const std::string type = ProfileValue(*doc, section, side.type, side.limit);
            const std::string code = ProfileValue(*doc, section, side.code, side.limit);
            if (type.empty() || code.empty()) continue;
            StockCode stockCode{};
            stockCode.m_wMarket = side.decimal ? static_cast<WORD>(std::atoi(type.c_str())) : CharacterType(type);
            stockCode.SetCodeText(std::string_view(code).substr(0, 6));
            *side.slot = FindStock(&stockCode, true);
            any = true;
        }
        if (!any) break;
        m_rows.push_back(row);
    }
    return true;
}

void CDlgUniteAnalysis::SetDefaultColumns() { m_columns.assign(std::begin(kDefaultColumns), std::end(kDefaultColumns)); }

bool CDlgUniteAnalysis::ReadColumns() {
    CFile file;
    if (!file.Open(m_columnsPath.GetString(), CFile::modeRead | CFile::shareDenyWrite) || file.GetLength() == 0)
        return false;
    std::vector<UniteAnalysisColumn> columns;
    try {
        CArchive ar(&file, CArchive::load);
        int32_t count = 0;
        ar >> count;
        if (count < 0 || static_cast<ULONGLONG>(count) > ar.BytesLeft() / kMinColumnBytes)
            throw CArchiveException(CArchiveException::badIndex, "column count beyond the file");
        for (int32_t i = 0; i < count; ++i) {
            UniteAnalysisColumn column;
            ar >> column.id >> column.caption;
            columns.push_back(column);
        }
    } catch (const CArchiveException&) {
        // A damaged list is left in its file; the defaults are shown.
        return true;
    }
    if (!columns.empty()) m_columns = std::move(columns);
    return true;
}

void CDlgUniteAnalysis::SaveColumns() {
    CAtomicFile file;
    if (!file.Open(m_columnsPath.GetString())) return;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<int32_t>(m_columns.size());
        for (const UniteAnalysisColumn& column : m_columns) ar << column.id << column.caption;
    }
    file.Commit();
}

void CDlgUniteAnalysis::RequestQuotes() {
    if (m_rows.empty()) return;
    std::vector<BYTE> packet(28 + 24 * m_rows.size(), 0);
    RequestHeader head{};
    head.m_wType = kQuoteType;
    m_serial = static_cast<uint16_t>(static_cast<uint8_t>(NextRequestSerial(1)));
    head.m_byIndex = static_cast<uint8_t>(m_serial);
    head.m_nCount = static_cast<int16_t>(3 * m_rows.size());
    std::memcpy(packet.data(), &head, sizeof head);
    BYTE* at = packet.data() + sizeof head;
    for (const UniteAnalysisRow& row : m_rows)
        for (int side = 0; side < 3; ++side, at += 8)
            if (const StockInfo* stock = Side(row, side)) std::memcpy(at, &stock->m_code, 8);
    m_requests.Forget();
    m_requests.Note(packet);
    SendServerRequest(packet.data(), static_cast<int>(packet.size()), 0, 1);
}

void CDlgUniteAnalysis::ComputeColumn(size_t column) {
    if (column >= m_columns.size()) return;
    const int id = m_columns[column].id;
    const int side = ColumnStockSide(id);
    for (size_t r = 0; r < m_rows.size() && r < m_texts.size(); ++r) {
        CString& text = m_texts[r][column];
        const UniteAnalysisRow& row = m_rows[r];
        const std::array<double, 3>& prices = m_prices[r];
        const StockInfo* stock = side == kWrongSide ? nullptr : Side(row, side);
        if (side != kWrongSide && SideOffset(id) == 0) {
            if (stock) text = stock->GetCode();
            continue;
        }
        if (side != kWrongSide && SideOffset(id) == 1) {
            if (stock) text = CString(std::string_view(stock->m_szName, strnlen(stock->m_szName, sizeof stock->m_szName)));
            continue;
        }
        if (side != kWrongSide && SideOffset(id) == 2) {
            if (!stock || prices[static_cast<size_t>(side)] == 0) {
                text.Empty();
                continue;
            }
            text = CString::Formatted("%.*f", GetPriceDecimals(&stock->m_code), prices[static_cast<size_t>(side)]);
            continue;
        }
        if (id == kABRatio || id == kAHRatio) {
            const double divisor = prices[id == kABRatio ? 1 : 2];
            text = prices[0] == 0 || divisor == 0
                       ? CString()
                       : CString::Formatted("%.3f", DoubleDivide(prices[0], divisor).GetValue());
            continue;
        }
        const bool ratio = side != kWrongSide && SideOffset(id) == 5;
        if (id != kCapital && !ratio) continue;
        const FinanceRecord* finance = row.a ? LookupFinanceRecord(row.a->m_code) : nullptr;
        if (!finance) continue;
        const double total = GetFinanceFieldValue(finance, kTotalCapitalField);
        const bool valid = total != InvalidFormulaValue;
        if (id == kCapital) {
            text = CString::Formatted("%f", valid ? total : 0.0);
            continue;
        }
        static constexpr int kShareFields[3] = {11157, 11155, 11156};
        const double share = GetFinanceFieldValue(finance, kShareFields[side]);
        text = CString::Formatted("%2.2f%%", valid ? DoubleDivide(share, total).GetValue() * 100 : 0.0);
    }
}

void CDlgUniteAnalysis::FillList() {
    m_list.DeleteAllItems();
    while (m_list.DeleteColumn(0)) {
    }
    for (size_t c = 0; c < m_columns.size(); ++c)
        m_list.InsertColumn(static_cast<int>(c), m_columns[c].caption, LVCFMT_CENTER, 70);
    for (size_t position = 0; position < m_order.size(); ++position) {
        const size_t r = m_order[position];
        const int item = m_list.InsertItem(static_cast<int>(position), m_texts[r].empty() ? CString() : m_texts[r][0]);
        if (item < 0) continue;
        m_list.SetItemData(item, r);
        for (size_t c = 1; c < m_columns.size(); ++c) m_list.SetItemText(item, static_cast<int>(c), m_texts[r][c]);
    }
}

void CDlgUniteAnalysis::OnQuoteAnswer(const CommNotify* record) {
    if (!record || record->m_state != kCommDataComplete || !record->m_pData) return;
    const int length = static_cast<int>(record->m_dwReceived);
    if (length < static_cast<int>(sizeof(RequestHeader))) return;
    RequestHeader head{};
    std::memcpy(&head, record->m_pData, sizeof head);
    if (head.m_wType != kQuoteType || !m_requests.Takes(record->m_pData, static_cast<size_t>(length))) return;
    const BYTE* end = record->m_pData + length;
    const BYTE* at = record->m_pData + sizeof head;
    for (int i = 0; i < head.m_nCount && at + kRealtimeRecordHead <= end; ++i) {
        StockCode code{};
        std::memcpy(&code, at, sizeof code);
        int body = RealtimeBodySize(code);
        if (body == 0) body = RealtimeBodySize(head.m_code);
        const BYTE* next = NextAnswerRecord(at, end, nullptr, nullptr, body);
        if (next == at) break;
        if (body >= 16 && TakeQuoteRecord(at, next)) {
            const int32_t latest = LoadUnaligned<int32_t>(at + kRealtimeRecordHead + 12);
            const int unit = std::max(GetPriceUnitOfCode(&code), 1);
            for (size_t r = 0; r < m_rows.size(); ++r)
                for (int side = 0; side < 3; ++side)
                    if (const StockInfo* stock = Side(m_rows[r], side); stock && std::memcmp(&stock->m_code, &code, 8) == 0)
                        m_prices[r][static_cast<size_t>(side)] = static_cast<double>(latest) / unit;
        }
        at = next;
    }
    for (size_t c = 0; c < m_columns.size(); ++c) ComputeColumn(c);
    FillList();
}

void CDlgUniteAnalysis::OnColumnCommand(int id) {
    const bool remembered = m_rememberedColumn >= 0 && m_rememberedColumn < static_cast<int>(m_columns.size());
    const auto at = static_cast<size_t>(m_rememberedColumn);
    if (id == kRemoveColumn) {
        if (!remembered) return;
        m_columns.erase(m_columns.begin() + m_rememberedColumn);
        for (auto& texts : m_texts) texts.erase(texts.begin() + m_rememberedColumn);
        FillList();
        return;
    }
    UniteAnalysisColumn column{static_cast<uint16_t>(id), LoadStringResource(static_cast<UINT>(id))};
    size_t index = at;
    if (remembered) {
        m_columns[at] = column;
    } else {
        m_columns.push_back(column);
        for (auto& texts : m_texts) texts.push_back("0");
        index = m_columns.size() - 1;
    }
    ComputeColumn(index);
    FillList();
}

void CDlgUniteAnalysis::OnColumnClick(int column) {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return;
    if (column == m_sortColumn) {
        m_sortDirection = m_sortDirection ? 0 : 1;
    } else {
        m_sortColumn = static_cast<uint8_t>(column);
        m_sortDirection = 0;
    }
    const auto c = static_cast<size_t>(column);
    std::stable_sort(m_order.begin(), m_order.end(), [&](size_t x, size_t y) {
        const int order = std::strcmp(m_texts[x][c].GetString(), m_texts[y][c].GetString());
        return m_sortDirection ? order < 0 : order > 0;
    });
    FillList();
}

void CDlgUniteAnalysis::OnDoubleClick() {
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) return;
    const auto r = static_cast<size_t>(m_list.GetItemData(item));
    if (r >= m_rows.size()) return;
    const UniteAnalysisRow& row = m_rows[r];
    const StockInfo* first = row.a ? row.a : row.b ? row.b : row.h;
    CPageHostFrame* frame = GetActivePageHost();
    if (!first || !frame) return;
    CStockLabel label;
    label.SetCode(&first->m_code);
    frame->SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
}

void CDlgUniteAnalysis::FreeAll() {
    m_rows.clear();
    m_columns.clear();
    m_texts.clear();
    m_prices.clear();
    m_order.clear();
    if (m_list.GetSafeHwnd()) m_list.DeleteAllItems();
}

void CDlgUniteAnalysis::OnCancel() {
    SaveColumns();
    ShowWindow(SW_HIDE);
}

void CDlgUniteAnalysis::PostNcDestroy() {
    CNuvBaseDialog::PostNcDestroy();
    delete this;
}

void CDlgUniteAnalysis::Resize() {
    CRect client;
    GetClientRect(&client);
    if (m_list.GetSafeHwnd()) m_list.MoveWindow(&client);
}

BOOL CDlgUniteAnalysis::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_LIST && header->code == LVN_COLUMNCLICK) {
        OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
        *pResult = 0;
        return TRUE;
    }
    if (header && header->idFrom == IDC_LIST && header->code == NM_DBLCLK) {
        OnDoubleClick();
        *pResult = 0;
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CDlgUniteAnalysis::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (lParam == 0 && id >= kFirstColumnCommand && id <= kLastColumnCommand) {
        OnColumnCommand(id);
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

LRESULT CDlgUniteAnalysis::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData) {
        OnQuoteAnswer(reinterpret_cast<const CommNotify*>(lParam));
        return 0;
    }
    if (message == g_uMsgCompileData) {
        if (wParam == 10) m_rememberedColumn = static_cast<int>(lParam);
        return 0;
    }
    if (message == WM_DESTROY) {
        if (LinkedAnalysisWindow() == m_hWnd) LinkedAnalysisWindow() = nullptr;
        LinkedAnalysisRelease() = nullptr;
    }
    const LRESULT result = CNuvBaseDialog::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE) Resize();
    return result;
}
