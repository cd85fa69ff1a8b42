// The information publishing window "资讯录入": a broker's staff member
// writes an item (column, title, star level, author or editor line, an HTML
// body in the embedded editor, up to four attachments) and submits it for
// review; the lower half lists the items this user published for the same
// department with their review, return and void states. A chosen item comes
// back into the form with its attachments and can be voided. The list is
// refreshed on request and every 30 seconds while "自动刷新" is checked.
//
// Users without any service right get no window. Closing destroys the
// window (its timer and its registration go with it); the next opening
// shows a new, empty one.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "chart/framework/PaneRequests.h"
#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"
#include "controls/PublishEditor.h"
#include "controls/Text.h"
#include "info/PublishPackets.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

struct CommNotify;

class CInfoSend : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CInfoSend)
public:
    enum : UINT {
        IDD = 10196,
        IDC_PUBLISHER = 10039,
        IDC_DEPARTMENT = 10043,
        IDC_SPACE = 10393,
        IDC_CLEAR = 4,
        IDC_REVIEW = 5,
        IDC_IMPORT = 7,
        IDC_EXPORT = 8,
        IDC_EDITOR = 10415,
        IDC_TITLE = 10405,
        IDC_COLUMN = 10042,
        IDC_STAR_LABEL = 10410,
        IDC_STAR = 10045,
        IDC_ADD_ATTACHMENT = 10392,
        IDC_DELETE_ATTACHMENT = 10391,
        IDC_CLEAR_ATTACHMENTS = 10394,
        IDC_NAME = 10040,
        IDC_ATTACHMENTS = 10389,
        IDC_REASON = 10037,
        IDC_SECOND_TEXT = 10038,
        IDC_ITEMS = 10395,
        IDC_REFRESH = 10396,
        IDC_VOID = 10398,
        IDC_RETURNED = 10399,
        IDC_ROLE = 10044,
        IDC_ALL_COLUMNS = 10417,
        IDC_UNREVIEWED = 10419,
        IDC_AUTO_REFRESH = 10418,
        IDC_AUTO_LOAD = 10420,
    };
    static constexpr int kMaxAttachments = 4;
    static constexpr uint32_t kAttachmentSpace = 0x400000;
    static constexpr int kMaxTitles = 20;
    static constexpr UINT kRefreshPeriod = 30000;
    static constexpr const char* kTitleSeparator = ";,?.";
    static constexpr const char* kReturnedInfoFile = "资讯退回信息.txt";

    // Creates the window (modeless, owned by parent) when the session has a
    // service right; else no window.
    explicit CInfoSend(CWnd* parent);
    ~CInfoSend() override;

    BOOL OnInitDialog() override;
    void OnOK() override { OnSubmit(); }
    void OnCancel() override;
    void PostNcDestroy() override;

    // The form.
    void OnSubmit();
    BOOL SubmitItem();
    void OnAddAttachment();
    // Takes a picked file as an attachment (the checks of 添加附件).
    BOOL AddAttachmentFile(const CString& path);
    void OnDeleteAttachments();
    void ClearAttachments();
    void OnTitleKillFocus();
    void OnToggleEditorToolbar();

    // The published items and the server's answers.
    LRESULT OnCommData(const CommNotify* record);
    BOOL RequestTitleLists();
    void OnListAnswer(const BYTE* data, int length, int32_t serviceNo);
    void SortAndFillTitleList(int column, int descending);
    void UpdateReturnedNotice();
    void OnListMessage(WPARAM code, LPARAM value);
    void OnContentAnswer(const BYTE* data, int length);
    BOOL RequestFirstAttachment();
    BOOL RequestAttachment(int row);
    void OnAttachmentAnswer(const BYTE* data, int length);
    void OnVoidItem();
    void OnAutoRefresh();
    void OnRefresh();
    // The text colour of a published row.
    static COLORREF RowColor(int32_t state);

    // For the tests and the probe.
    CComboBox& TitleBox() { return m_titleBox; }
    CComboBox& ColumnBox() { return m_columnBox; }
    CComboBox& StarBox() { return m_starBox; }
    CComboBox& RoleBox() { return m_roleBox; }
    CNuvListCtrlBase& AttachmentList() { return m_attachmentList; }
    CNuvListCtrlBase& TitleList() { return m_titleList; }
    CText& ReasonBox() { return m_reason; }
    IPublishEditor* Editor() { return m_editor.get(); }
    const std::vector<CString>& TitleHistory() const { return m_titleHistory; }
    const std::vector<std::unique_ptr<PublishAttachment>>& Attachments() const { return m_attachments; }
    uint32_t UsedAttachmentBytes() const { return m_usedBytes; }
    PublishedEntryList& PublishedEntries() { return m_published; }
    uint32_t Key() const { return m_key; }
    bool SubmissionPending() const { return m_submissionPending; }
    bool TimerRunning() const { return m_timerRunning; }
    const std::map<int32_t, CString>& Departments() const { return m_departments; }
    CString ReturnedNoticeText() const;
    COLORREF ReturnedNoticeColor() const { return m_noticeColor; }
    // Every open publishing window (the probe's view of them).
    static const std::vector<CInfoSend*>& OpenWindows();

protected:
    // The file the user picks for 添加附件; FALSE when none.
    virtual BOOL PickAttachmentPath(CString& path);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL OnCommand(UINT id, UINT code);
    void LoadTitleHistory();
    void SaveTitleHistory();
    void FillTitleBox(const CString& text);
    void FillStarBox();
    void SetUpLists();
    void CreateEditor();
    void PlaceEditor(bool withToolBar);
    CString AttachmentRowText(const PublishAttachment& attachment) const;
    void RenumberAttachmentRows();
    void SelectRoleText(const CString& role);
    bool IsAnswerForMe(const BYTE* answer, size_t length, WORD type);
    void OnTextAnswer(const char* text, size_t length);
    void FillColumnsFromServices();
    void SaveServiceTree();
    std::vector<BYTE> ItemRequest(WORD type, int serial, int32_t serviceNo, const InfoTitleEntry* entry) const;
    PublishedEntry* SelectedPublished() const;
    void ShowMessage(const char* text, UINT type = MB_OK);

    CComboBox m_titleBox, m_columnBox, m_starBox, m_roleBox, m_departmentBox;
    CNuvListCtrlBase m_attachmentList, m_titleList;
    CText m_reason;
    CText m_secondText;
    CStatic m_returnedNotice;
    COLORREF m_noticeColor = RGB(0x3F, 0x7F, 0xFF);
    CBrush m_noticeBrush;
    std::unique_ptr<IPublishEditor> m_editor;
    CRect m_editorRect, m_toolBarRect;
    int m_toolBarToggles = 0;

    std::vector<CString> m_titleHistory;  // quoted, newest first
    std::map<uint32_t, std::pair<int32_t, CString>> m_stars;  // mask -> order, text
    std::map<int32_t, CString> m_departments;
    std::map<int32_t, CString> m_columns;  // service number -> column name
    std::vector<std::pair<CString, CString>> m_ranks;
    std::vector<std::unique_ptr<PublishAttachment>> m_attachments;
    uint32_t m_usedBytes = 0;
    PublishedEntryList m_published;
    const InfoTitleEntry* m_loadedEntry = nullptr;
    PublishedEntry m_selected;
    int m_chain = 0;
    int m_nextRow = 0;
    int m_requestedRow = -1;  // the attachment row asked for last
    InfoSignatureTrailer m_author{}, m_editorTrailer{};
    int32_t m_userNumber = 0, m_department = 0;
    uint32_t m_serviceRights = 0;
    uint32_t m_key;
    CPaneRequests m_requests;  // the list, content and attachment requests sent
    bool m_timerRunning = false;
    bool m_submissionPending = false;
};

// Opens a new publishing window for parent; a user without any service
// right gets "你没有权限维护信息！！\r\n请与管理员联系！！" instead. The
// window, or null.
CInfoSend* OpenInfoSendDialog(CWnd* parent);
// Lets the page frames open the publishing window.
void InstallInfoSendOpener();
