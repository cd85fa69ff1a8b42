// CZiXunUserGrade ("用户等级申请向导"): the wizard in which a user of the
// information service reads the grade catalogue (criteria, fees and the
// services of every grade), chooses how to apply (daily average assets or
// membership), a grade and, for members, a payment period, accepts the
// grade's agreement and sends the application.
//
// Loading runs as a chain: the index (20111) and grade list (20012)
// requests go out together, the grade list's answer asks for the grades'
// services (20037), and page 0 shows once both the services and the index
// have come. Pages: -1 loading, 0 the services of every grade, 1 the mode,
// grade and period, 2 the application.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "controls/NuvBaseDialog.h"
#include "info/service/GradeCatalogue.h"
#include "info/service/InfoRequestClasses.h"
#include "platform/ui/ListCtrl.h"

struct CommNotify;
class CCommManager;

class CZiXunUserGrade : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10271,
        IDC_SERVICES_LIST = 10401,
        IDC_FEE_LIST = 10396,
        IDC_CRITERIA_LIST = 10400,
        IDC_GRADE_COMBO = 10399,
        IDC_MODE_COMBO = 10402,
        IDC_PERIOD_COMBO = 10403,
        IDC_PREVIOUS = 10398,
        IDC_NEXT = 10397,
        IDC_PAGE_TITLE = 10404,
        IDC_MODE_LABEL = 10405,
        IDC_GRADE_LABEL = 10406,
        IDC_USER = 10407,
        IDC_CURRENT_GRADE = 10408,
        IDC_HIGHEST_GRADE = 10409,
        IDC_UPDATE = 10410,
        IDC_RELOGIN = 10411,
        IDC_AUTO_PROMPT = 10412,
        IDC_NAME = 10413,
        IDC_PAGE_TEXT = 10414,
    };
    // Internal message: wParam the kind (1 message, 3 question-icon message,
    // 4 show page 0 once everything came, 5 ask for the index).
    static constexpr UINT kInternal = 2024;

    explicit CZiXunUserGrade(CWnd* parent = nullptr);
    ~CZiXunUserGrade() override;

    // Runs the wizard modally (the manager is the grade connection; the
    // openers pass none and the quote connection is used).
    static INT_PTR ShowModal(CCommManager* manager, int openMode);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    LRESULT OnCommData(const CommNotify* record);
    // Asks for the index and the grade list again.
    void Update();
    // Shows the page: false when the page refuses (page 2 without a
    // choice, or the user said No).
    bool ShowPage(int page);
    void NextPage();
    void PreviousPage();

    // The wizard shown now, null when none.
    static CZiXunUserGrade* Current();

    int Page() const { return m_page; }
    int Applied() const { return m_applied; }
    const CatalogueTable& Criteria() const { return m_criteria; }
    const CatalogueTable& Fees() const { return m_fees; }
    const CatalogueTable& Matrix() const { return m_matrix; }
    const GradeMap& Grades() const { return m_grades; }
    const GradeMap& Services() const { return m_services; }
    // Messages waiting to be shown, oldest first (kinds 1 and 3).
    std::deque<CString> WaitingMessages() const;
    CComboBox* Combo(UINT id) { return static_cast<CComboBox*>(GetDlgItem(id)); }
    CListCtrl& List(UINT id);

private:
    // The two values lent by the business container (zero without one).
    int32_t m_containerValue = 0;
    int32_t m_containerWord = 0;
    struct Waiting {
        CString text;
        int kind;
    };
    void FillModeCombo(bool assets, bool members);
    void SendGradeList();
    void SendServices();
    void SendIndex(float value);
    void SendText(const std::string& text, int16_t function);
    void Post(int kind, const CString& text = CString());
    void OnInternal(int kind);
    void ShowNextMessage();
    void HandleUser();
    void HandleGrades();
    void HandleServices();
    void HandleApplication();
    void HandleIndex(CRankIndexRequest& index);
    void HideForPage();
    bool ShowApplyPage();
    void SelectGradeNamed(const std::string& name);
    void OnGradeChosen();
    void OnListRow(UINT id, int row, int column);
    CString ItemText(UINT id);
    std::string FirstApplicableLine() const;

    int m_openMode = 0;
    int m_applied = 0;
    std::string m_userNo;
    std::string m_departText;
    int32_t m_departNo = 0;
    int32_t m_currentGrade = 0;
    CRankListRequest m_gradeList;
    CRankServiceRequest m_gradeServices;
    CUserInfoRequest m_user;
    CRankApplyRequest m_apply;
    CString m_caption;
    int m_charWidth = 8;
    CatalogueTable m_criteria;
    CatalogueTable m_fees;
    CatalogueTable m_matrix;
    GradeMap m_grades;
    GradeMap m_services;
    std::string m_chosenGrade;
    std::map<std::string, std::string> m_browsable;
    std::deque<Waiting> m_messages;
    int m_servicesLoaded = 0;
    int m_indexState = 0;
    CListCtrl m_servicesList;
    CListCtrl m_feeList;
    CListCtrl m_criteriaList;
    int m_page = -1;
    int m_mode = -1;
    int m_gradeChoice = -1;
    int m_periodChoice = -1;
};
