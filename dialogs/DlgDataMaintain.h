// CDlgDataMaintain ("数据维护"): the K-line page's window for correcting its
// bars by hand. It shows the bar the trader double-clicked, changes, inserts
// or deletes it in the page's bars, saves the bars to a bar file or loads
// them from one, deletes the stock's local bar file of the period, and sends
// one corrected bar to the quote server. Changes in memory last until the
// bars are saved to a file.
//
// The page hands the window itself to it with "Compile Data" (lParam the
// page; 0 when the page goes, which closes the window). The window is
// modeless and deletes itself when it is destroyed, clearing the page's
// slot for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/StockCode.h"
#include "controls/NuvBaseDialog.h"
#include "data/BarRecord.h"

class CCutTechAnalysis;
class CBarBuffer;

// The bar files the window reads and writes: the data type and period
// folder of a page's period code; false for periods without bar files.
struct BarFilePeriod {
    uint16_t dataType = 0;
    const char* folder = "";
};
bool BarFilePeriodOf(int periodCode, BarFilePeriod& out);
// The upload's data type and period multiplier of a period code; false for
// periods that cannot be uploaded.
bool UploadPeriodOf(int periodCode, uint16_t& dataType, uint16_t& multiplier);
// The bar upload to the quote server: type 0x0403, operation 2, the bars
// after a 308-byte head and 17 zero bytes after them.
std::string BuildBarUploadPacket(uint32_t key, uint16_t dataType, uint16_t multiplier, int32_t password,
                                 const StockCode& code, const std::vector<BarRecord>& bars);
// A price the trader typed, in the stock's price units (rounded, so that
// "1.005" at unit 1000 is 1005).
int32_t PriceFromText(const char* text, int unit);
// The bar typed into a bar editor's date, price, volume and amount boxes
// (the maintenance dialog's control numbers), prices in the given units.
BarRecord BarFromEditBoxes(const CWnd* dialog, int unit);

class CDlgDataMaintain : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD = 196,
        IDC_DATE = 10132,
        IDC_OPEN = 1158,
        IDC_HIGH = 1159,
        IDC_LOW = 1160,
        IDC_CLOSE = 1161,
        IDC_VOLUME = 1162,
        IDC_AMOUNT = 1163,
        IDC_DATE_TEXT = 10186,
        IDC_PASSWORD = 10363,
        IDC_SAVE = 10070,
        IDC_INSERT = 10064,
        IDC_DELETE = 1016,
        IDC_SAVE_FILE = 10065,
        IDC_LOAD_FILE = 10066,
        IDC_DELETE_ALL = 10352,
        IDC_UPLOAD = 10067,
    };
    enum EditKind { kChange = 0, kInsert = 1, kRemove = 2 };

    // Made as a modeless window owned by parent's top-level window and
    // shown; null (and nothing left) when the window cannot be made.
    // *slot holds the window while it lives.
    static CDlgDataMaintain* Open(CCutTechAnalysis* page, CWnd* parent, HWND* slot);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Shows the page's bar at index (-1: the bar last double-clicked);
    // outside the bars nothing is shown.
    void ShowBar(int index);
    // Changes, inserts (before the shown bar) or deletes the shown bar.
    void ApplyEdit(EditKind kind);
    void LoadFromFile();
    void SaveToFile();
    void DeleteAll();
    void UploadBar();

    CCutTechAnalysis* GetPage() const { return m_pPage; }
    int ShownIndex() const { return m_nShown; }
    bool IsModified() const { return m_bModified; }

    // Where the upload goes: the site's main quote connection by default;
    // tests record. connected: whether there is a connection to send on;
    // send: false when the bytes could not be sent.
    struct UploadLink {
        std::function<bool()> connected;
        std::function<bool(const void* data, int length)> send;
    };
    static UploadLink& Link();

protected:
    void PostNcDestroy() override;

private:
    CDlgDataMaintain(CCutTechAnalysis* page, CWnd* parent, HWND* slot);
    CBarBuffer* Buffer() const;
    BarRecord BarFromEdits(int unit) const;
    void EnableEditButtons(BOOL enable);
    void ClearEdits();
    // The folder and file name the file dialogs propose; false when the
    // page's period has no bar files (after telling the trader).
    bool ProposeFile(const char* refusal, CString& folder, CString& name, uint16_t& dataType);
    void Tell(const char* text);

    CCutTechAnalysis* m_pPage;
    HWND* m_pSlot;
    int m_nShown = -1;
    const CBarBuffer* m_pShownBuffer = nullptr;
    bool m_bModified = false;
    bool m_bFilling = false;
};
