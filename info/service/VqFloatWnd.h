// CVqFloatWnd: the small window in the screen's bottom-right corner that
// lists the market commentary the server pushes ("实时解盘"). One window per
// process: the answer road makes it on the first push it shows and hands it
// every push. A strip of three flat buttons above the list closes it, opens
// the commentary settings and lists the stored commentary; the strip also
// drags the window.
#pragma once

#include <string>

#include "controls/NuvBaseDialog.h"
#include "info/service/FloatInfoList.h"

class CVqFloatWnd : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 465, IDC_LIST = 1001 };
    static constexpr int kStripHeight = 20;
    static constexpr int kCaptionHeight = 22;
    static constexpr int kButtonWidth = 26;
    static constexpr int kButtonGap = 6;
    static constexpr int kLeftMargin = 6;
    enum Button { NoButton = -1, CloseButton = 0, SettingsButton = 1, ListButton = 2 };

    explicit CVqFloatWnd(CWnd* parent = nullptr);
    ~CVqFloatWnd() override;

    // The live window, null when none.
    static CVqFloatWnd* Current();
    // Makes and creates the window; null when the creation fails.
    static CVqFloatWnd* Make(CWnd* parent);

    // 1 when the push was taken or is no commentary push; 0 when ignored
    // (no entries, or a kind that is not shown).
    int AddAnswer(const BYTE* push, int length);
    static BOOL ShouldShowKind(int kind, BOOL ignoreSwitch) { return ShouldShowCommentaryKind(kind, ignoreSwitch); }

    const std::string& KindName() const { return m_kindName; }
    CFloatInfoList& List() { return m_list; }
    // The strip button under a client point.
    Button ButtonAt(CPoint client) const;
    // Opens the entry's item from the kind's commentary index file; false
    // when the file has no records.
    bool OpenEntry(int index);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    LRESULT OnNcHitTest(CPoint point) override;

protected:
    void OnClose() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

private:
    CRect ButtonRect(int button) const;
    void PressButton(Button button);

    CFloatInfoList m_list;
    std::string m_kindName = "实时解盘";
};

// Points the answer road's commentary pushes at the window.
void InstallCommentaryWindow();
