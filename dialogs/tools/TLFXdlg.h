// The arbitrage analysis dialog ("套利分析"): two instruments, the price
// field to compare, an operator and the two operand expressions make the
// text of the library indicator "TLFX"; the formula plug-in compiles it and
// the arbitrage page opens on the first instrument with that formula.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/CString.h"
#include "platform/ui/Controls.h"

struct StockInfo;
class CExpValue;

class CTLFXdlg : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10204,
        IDC_ITEM1 = 10036,
        IDC_ITEM2 = 10037,
        IDC_DATA1 = 10038,
        IDC_DATA2 = 10039,
        IDC_OPERATOR = 10042,
        IDC_CHOOSE2 = 10064,
        IDC_CHOOSE1 = 10070,
        IDC_OPEN = 10307,
        IDC_CLOSE = 10324,
        IDC_HIGH = 10308,
        IDC_LOW = 10325,
        IDC_ARBITRAGE = 10349,
        IDC_OVERLAY = 10350,
    };
    static constexpr int kArbitragePage = 30058;

    explicit CTLFXdlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnChooseItem1();
    void OnChooseItem2();
    // The formula text of the choices (set by BuildArbitrageFormula).
    const CString& FormulaText() const { return m_strFormulaText; }
    // Writes the formula text and has the plug-in compile it into value:
    // the plug-in's result (above 0 when compiled), or -1 without a value,
    // -2 for an empty name, -3 without an operator, -4 / -5 without the
    // variable "d1" / "d2", -6 without the formula plug-in.
    int BuildArbitrageFormula(CExpValue* value);
    // Sets an item (1 or 2) and its edit.
    void SetItem(int item, StockInfo* stock);

    int m_nDataField = 1;  // 0 开盘, 1 收盘, 2 最高, 3 最低
    int m_nMethod = 0;     // 0 套利分析, 1 叠加显示
    StockInfo* m_pItem1 = nullptr;
    StockInfo* m_pItem2 = nullptr;

protected:
    // Runs the contract picker for futures; the chosen stock or null.
    StockInfo* PickContract();

private:
    void OnSelectItem();
    LRESULT OnDragData(LPARAM lParam);

    CEdit m_item1Edit;
    CEdit m_item2Edit;
    CComboBox m_operatorCombo;
    CEdit* m_pTarget = nullptr;
    StockInfo** m_pTargetItem = nullptr;
    CString m_strFormulaText;
};
