// The editor's link and picture dialogs: "超链接" asks for the address a
// selection links to, "插入图片" for a picture's address (typed or picked
// as a file) and its alternative text. The tags they make carry the texts
// as attribute values, quoted and escaped.
#pragma once

#include <string>

#include "controls/NuvBaseDialog.h"

class CHyperLinkDialog : public CNuvBaseDialog {
public:
    enum { IDD = 30878, IDC_ADDRESS = 1001 };
    explicit CHyperLinkDialog(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_address = "http://";
};

class CHyperImageDialog : public CNuvBaseDialog {
public:
    enum { IDD = 30879, IDC_SOURCE = 1001, IDC_BROWSE = 1002, IDC_TEXT = 1003 };
    explicit CHyperImageDialog(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_source;
    CString m_text;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// An attribute value in double quotes with &, < and " escaped.
std::string QuotedAttribute(const std::string& value);
// "<A href="address">"; empty for an address that is empty or only blanks
// or "http://" alone.
std::string LinkOpenTag(const std::string& address);
// "<IMG src="source" alt="text">"; empty without a source. A file path
// becomes a file: address.
std::string ImageTag(const std::string& source, const std::string& text);
