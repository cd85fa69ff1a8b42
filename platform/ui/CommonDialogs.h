// The colour, font and file common dialogs, each behind a replaceable
// service: the default shows the Qt dialog (QColorDialog, QFontDialog,
// QFileDialog); tests install a service that answers instead. Texts and
// paths are GBK; the font dialog reads and writes a whole LOGFONT.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Wnd.h"

// CHOOSECOLOR flags.
#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_ANYCOLOR 0x00000100
// CHOOSEFONT flags.
#define CF_SCREENFONTS 0x00000001
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
// OPENFILENAME flags.
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000

struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
};
struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    LOGFONT* lpLogFont;
    INT iPointSize;
    DWORD Flags;
    COLORREF rgbColors;
};
// The file dialog's record (the fields the program reads and writes).
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    LPCSTR lpstrFilter;  // "text|pattern|...||" pairs, '|' as in the class library
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    LPCSTR lpstrDefExt;
};

// Answers the three dialogs; return FALSE for Cancel.
class ICommonDialogService {
public:
    virtual ~ICommonDialogService() = default;
    virtual BOOL ChooseColor(CHOOSECOLOR& cc) = 0;
    virtual BOOL ChooseFont(CHOOSEFONT& cf) = 0;
    // open: TRUE for an open dialog, FALSE for save; fills ofn.lpstrFile.
    virtual BOOL GetFileName(BOOL open, OPENFILENAME& ofn) = 0;
};
// Installs a service (null: the Qt dialogs); returns the previous one.
ICommonDialogService* SetCommonDialogService(ICommonDialogService* service);

BOOL ChooseColor(CHOOSECOLOR* cc);
BOOL ChooseFont(CHOOSEFONT* cf);
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);

class CColorDialog {
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    virtual ~CColorDialog() = default;
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    CHOOSECOLOR m_cc;

private:
    COLORREF m_custom[16] = {};
};

class CFontDialog {
public:
    explicit CFontDialog(LPLOGFONT lplfInitial = nullptr, DWORD dwFlags = CF_SCREENFONTS, CWnd* pParentWnd = nullptr);
    virtual ~CFontDialog() = default;
    virtual INT_PTR DoModal();
    void GetCurrentFont(LPLOGFONT lplf) const;
    CHOOSEFONT m_cf;
    LOGFONT m_lf;
};

class CFileDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr, DWORD dwSize = 0);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;
    virtual INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
    OPENFILENAME m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    std::vector<char> m_fileBuffer;
};

// Opens an address (http, https, mailto ...) with the desktop's handler,
// through a replaceable opener; the default hands it to QDesktopServices.
using AddressOpener = std::function<BOOL(const CString& address)>;
AddressOpener SetAddressOpener(AddressOpener opener);
BOOL OpenAddress(const CString& address);

// SystemParametersInfo: SPI_GETWORKAREA gives the screen's work area (the
// desktop without task bars) in a RECT; SPI_GETNONCLIENTMETRICS fills a
// NONCLIENTMETRICS whose cbSize is set (every font is the desktop's GUI font).
#define SPI_GETWORKAREA 0x0030
#define SPI_GETNONCLIENTMETRICS 0x0029

struct NONCLIENTMETRICS {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONT lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONT lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONT lfMenuFont;
    LOGFONT lfStatusFont;
    LOGFONT lfMessageFont;
};
static_assert(sizeof(NONCLIENTMETRICS) == 340);
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, LPVOID pvParam, UINT fWinIni);
