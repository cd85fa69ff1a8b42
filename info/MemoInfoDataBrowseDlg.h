// The memo browser "备忘录浏览器": dated notes kept per stock. The list shows
// the current stock's memos (title and date); the title editor, the date
// picker and the body editor show the memo picked in it. A memo is saved on
// 保存, when another memo is picked after an edit, when the stock changes
// (the code box, or a stock dragged onto the window) and when the window
// closes; the stock's index is written whole on the last two. One window per
// program (ShowMemoInfoBrowser).
//
// The memo shown in the editors is the one saved: picking another row saves
// the memo the editors held into its own record, never into the row just
// picked. The stock's memo folder is removed (when its last memo goes) and
// its index rewritten only after this window read that index: a folder
// whose index could not be read keeps its index and bodies.
#pragma once

#include <memory>
#include <vector>

#include "app/StockCode.h"
#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"
#include "data/MemoIndex.h"
#include "info/MemoRichEdit.h"
#include "platform/ui/DateTimeCtrl.h"

class CComboBox;

class CMemoInfoDataBrowseDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CMemoInfoDataBrowseDlg)
public:
    enum : UINT {
        IDD = 10093,
        IDC_TITLE_HOLDER = 2001,
        IDC_DATE = 10259,
        IDC_BODY_HOLDER = 10260,
        IDC_SAVE = 10241,
        IDC_MORE = 10261,
        IDC_NEW = 10191,
        IDC_LIST = 10158,
        IDC_DELETE = 10190,
        IDC_PREVIOUS = 10193,
        IDC_NEXT = 10194,
        IDC_CODE = 10264,
        IDC_AUTO_SAVE = 10265,
        kBodyEditorId = 256,
        kTitleEditorId = 512,
    };
    // Rows of the list: the title, then the date.
    enum { kTitleColumn = 0, kDateColumn = 1 };
    static constexpr const char* kEmptyBody = "请输入";

    // Creates the window (modeless, centred on parent) for the stock, or
    // for Shenzhen "000001" without one. The slot is cleared when the window
    // goes.
    CMemoInfoDataBrowseDlg(CWnd* parent, CMemoInfoDataBrowseDlg** slot, const StockCode* code);
    ~CMemoInfoDataBrowseDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // With a code: takes it, shows it in the code box and the caption. Then
    // ResetList.
    void SetStock(const StockCode* code, BOOL listOnly);
    // Empties the list and the editors; unless listOnly, loads the index.
    void ResetList(BOOL listOnly);
    // Rows for the stock's index (made empty when missing); 0 when it cannot
    // be read.
    int LoadIndex();
    // Writes the index of the rows' memos (those saved at least once); with
    // no rows the stock's folder goes. Then the page showing the stock
    // redraws its memo marks.
    BOOL SaveIndex();
    // Saves what the editors hold into the memo they show (or into a new
    // memo when they show none); keepDate leaves the memo's date alone.
    BOOL SaveCurrent(BOOL keepDate);
    BOOL SaveBody(MemoIndexRecord* record, const CString& text);
    CString LoadBody(const MemoIndexRecord* record) const;
    // The record's row (row -1 or outside the list: the row holding it, or
    // a new one at the end) with its title and date; -1 on failure.
    int SetListItem(MemoIndexRecord* record, int row);
    void UpdateButtons(const MemoIndexRecord* record);
    // The entry whose first six characters are code, else a new one (code,
    // a blank and the stock's name when a market knows it); -1 without a
    // box or code.
    static int AddCodeToCombo(CComboBox* combo, const char* code);
    // Every stock that has a memo folder.
    void FillCodeCombo();
    // A new memo holding text (its title the text's first line).
    void NewMemoWithText(const char* text);

    // Commands.
    void ShowMemo(MemoIndexRecord* record);
    void OnNewMemo();
    void OnDeleteMemo();
    void OnSaveMemo() { SaveCurrent(FALSE); }
    void SelectNeighbour(int step);
    void OnMoreRecords();
    void OnCodeChosen();
    // A stock dropped on the window: the memos of that stock.
    void SwitchStock(const StockCode& code);

    const StockCode& GetStock() const { return m_code; }
    MemoIndexRecord* GetShownMemo() const { return m_shown; }
    int GetSelectedRow() const;
    MemoIndexRecord* RowMemo(int row) const;
    CNuvListCtrlBase& List() { return m_list; }
    CMemoRichEdit& TitleEditor() { return m_title; }
    CMemoRichEdit& BodyEditor() { return m_body; }
    CDateTimeCtrl& DatePicker() { return m_date; }
    bool IsCompact() const { return m_compact != 0; }
    // The memo's date as the list shows it ("2024/01/05").
    static CString FormatMemoDate(int32_t date);
    // The title a body gives: its first line, at most 64 bytes.
    static CString TitleFromBody(const CString& body);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Layout();
    void OnEditChanged();
    void CreateEditors();
    MemoIndexRecord* NewRecord();
    int32_t PickerDate(bool setNowWhenEmpty);
    void ShowPickerDate(int32_t date);
    bool EditorsHoldText() const;
    bool IsChanged(const MemoIndexRecord* record) const;
    void SaveChangedMemo();
    void RefreshStockPage();
    void CloseSaving();
    CString EditorText(const CWnd& editor) const;

    CMemoInfoDataBrowseDlg** m_slot;
    CNuvListCtrlBase m_list;
    CDateTimeCtrl m_date;
    CMemoRichEdit m_body;
    CMemoRichEdit m_title;
    StockCode m_code{};
    std::vector<std::unique_ptr<MemoIndexRecord>> m_records;
    MemoIndexRecord* m_shown = nullptr;
    uint16_t m_compact = 0;
    CString m_loadedBody;
    bool m_indexRead = false;  // this window read the current stock's index
    bool m_filling = false;    // the editors are being filled, not edited
};

// The memo browser: made on first use, switched to the stock (null keeps
// its stock), then shown (restored when minimised) or hidden.
CMemoInfoDataBrowseDlg* ShowMemoInfoBrowser(CWnd* parent, const StockCode* code, BOOL listOnly, BOOL hide);
// The open memo browser, or null.
CMemoInfoDataBrowseDlg* GetMemoInfoBrowser();
// Lets the frames and pages open the memo browser.
void InstallMemoBrowser();
