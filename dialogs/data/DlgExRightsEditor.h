// CDlgExRightsEditor ("财务/除权数据", template 229): lists a stock's
// ex-rights records, adds, edits, deletes and switches them, and imports
// ex-rights (.PWR) and finance (.FIN) files. Mode 1 runs modally with a
// list of the securities to choose from; mode 0 is the program's one
// modeless "高级复权" window, following the stock handed to it.
//
// The records live in the ex-rights map, whose lists chart workers read
// under the map's shared lock: every change here holds it exclusively,
// records taken out are retired rather than freed, and the map is written
// to its file after each change. The active page frame is told through the
// ex-rights notice, and its pages reload their bars.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"
#include "data/ExRightsRecord.h"
#include "platform/ui/DialogAnswer.h"

struct StockInfo;

class CDlgExRightsEditor : public AnswerableDialog<CDlgExRightsEditor, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 229,
        IDC_RECORDS = 1205,
        IDC_STOCKS = 1037,
        IDC_ADD = 1014,
        IDC_EDIT = 1015,
        IDC_DELETE = 1016,
        IDC_IMPORT = 1083,
        IDC_IMPORT_FINANCE = 1562,
        IDC_NAME = 10082,
    };
    enum Mode : BYTE { kModeless = 0, kWithStockList = 1 };

    CDlgExRightsEditor(CWnd* parent, BYTE mode, const StockInfo* stock);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;

    // Shows the stock's records (none: the list stays empty).
    void LoadStock(const StockInfo* stock);
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnImportExRights();
    void OnImportFinance();
    // "Compile Drag Data": 0x203 a double-clicked record, the editor itself
    // a record's check toggled, 0x1000 or 2 a stock from the keyboard
    // wizard. 1 without a page frame.
    LRESULT OnDragData(WPARAM wParam, LPARAM lParam);

    const StockInfo* GetStock() const { return m_pStock; }
    CNuvListCtrlBase& Records() { return m_records; }
    CNuvListCtrlBase& Stocks() { return m_stocks; }
    // The modeless window, when it is open.
    static CDlgExRightsEditor* Instance();
    // The editor whose window is up, modal or not (the last one opened).
    static CDlgExRightsEditor* Shown();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void FillStockList();
    void SetRowTexts(int row, const ExRightsRecord& record);
    int InsertRow(int row, ExRightsRecord* record);
    ExRightsRecord* RecordOfRow(int row);
    void OnStockSelected();
    // Writes the map to its file and tells the active page frame.
    void Changed(const void* what);

    CNuvListCtrlBase m_records;
    CNuvListCtrlBase m_stocks;
    const StockInfo* m_pStock = nullptr;
    BYTE m_byMode = kModeless;
};
using ExRightsEditorAnswer = DialogAnswer<CDlgExRightsEditor>;

// Mode 1: the modal editor over the main window for the stock. Mode 0: the
// modeless "高级复权" window, made on first use, shows the stock and comes
// to the front (restored when minimised).
void OpenExRightsEditor(int mode, const StockInfo* stock);
