// The header control ("SysHeader32"): items with width, text, format,
// bitmap, image and display order, an image list, and divider dragging.
// Pressing a divider asks the parent first (HDN_BEGINTRACK; a non-zero
// answer keeps the width), then tracks (HDN_TRACK), ends (HDN_ENDTRACK)
// and reports HDN_ITEMCHANGED; a click on an item reports HDN_ITEMCLICK.
// While tracking, each new width is first offered as HDN_ITEMCHANGING (a
// non-zero answer keeps the old one); a double click on a divider reports
// HDN_DIVIDERDBLCLICK. With HDS_DRAGDROP an item dragged by more than four
// pixels is dropped at a display position: HDN_ENDDRAG carries it in
// pitem->iOrder, and only a zero answer moves the item. HDF_SORTUP and
// HDF_SORTDOWN draw a sort arrow at the right of a default-drawn item.
// HDM_LAYOUT places the header at the top of a rectangle and takes its
// height off it. The default painting draws raised items in display order.
#pragma once

#include "platform/ui/Controls.h"

#define WC_HEADER "SysHeader32"
#define HDS_BUTTONS 0x0002
#define HDS_DRAGDROP 0x0040

#define HDI_WIDTH 0x0001
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002
#define HDI_FORMAT 0x0004
#define HDI_LPARAM 0x0008
#define HDI_BITMAP 0x0010
#define HDI_IMAGE 0x0020
#define HDI_ORDER 0x0080

#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
#define HDF_JUSTIFYMASK 0x0003
#define HDF_SORTDOWN 0x0200
#define HDF_SORTUP 0x0400
#define HDF_IMAGE 0x0800
#define HDF_BITMAP_ON_RIGHT 0x1000
#define HDF_BITMAP 0x2000
#define HDF_STRING 0x4000
#define HDF_OWNERDRAW 0x8000

#define HDM_FIRST 0x1200
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_INSERTITEMA (HDM_FIRST + 1)
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_GETITEMA (HDM_FIRST + 3)
#define HDM_SETITEMA (HDM_FIRST + 4)
#define HDM_LAYOUT (HDM_FIRST + 5)
#define HDM_HITTEST (HDM_FIRST + 6)
#define HDM_GETITEMRECT (HDM_FIRST + 7)
#define HDM_SETIMAGELIST (HDM_FIRST + 8)
#define HDM_GETIMAGELIST (HDM_FIRST + 9)
#define HDM_INSERTITEMW (HDM_FIRST + 10)
#define HDM_ORDERTOINDEX (HDM_FIRST + 15)
#define HDM_GETORDERARRAY (HDM_FIRST + 17)
#define HDM_SETORDERARRAY (HDM_FIRST + 18)

#define HDN_FIRST (0U - 300U)
#define HDN_ITEMCHANGINGA (HDN_FIRST - 0)
#define HDN_ITEMCHANGEDA (HDN_FIRST - 1)
#define HDN_ITEMCLICKA (HDN_FIRST - 2)
#define HDN_ITEMDBLCLICKA (HDN_FIRST - 3)
#define HDN_DIVIDERDBLCLICKA (HDN_FIRST - 5)
#define HDN_BEGINTRACKA (HDN_FIRST - 6)
#define HDN_ENDTRACKA (HDN_FIRST - 7)
#define HDN_TRACKA (HDN_FIRST - 8)
#define HDN_BEGINDRAG (HDN_FIRST - 10)
#define HDN_ENDDRAG (HDN_FIRST - 11)
#define HDN_ITEMCHANGINGW (HDN_FIRST - 20)
#define HDN_ITEMCHANGEDW (HDN_FIRST - 21)
#define HDN_ITEMCLICKW (HDN_FIRST - 22)
#define HDN_DIVIDERDBLCLICKW (HDN_FIRST - 25)
#define HDN_BEGINTRACKW (HDN_FIRST - 26)
#define HDN_ENDTRACKW (HDN_FIRST - 27)
#define HDN_TRACKW (HDN_FIRST - 28)
#define HDN_BEGINTRACK HDN_BEGINTRACKA
#define HDN_ITEMCHANGING HDN_ITEMCHANGINGA
#define HDN_ITEMCHANGED HDN_ITEMCHANGEDA
#define HDN_DIVIDERDBLCLICK HDN_DIVIDERDBLCLICKA

#define HHT_NOWHERE 0x0001
#define HHT_ONHEADER 0x0002
#define HHT_ONDIVIDER 0x0004

#define ODT_HEADER 100

class CBitmap;
class CImageList;

struct HDITEM {
    UINT mask;
    int cxy;
    LPSTR pszText;
    CBitmap* hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
struct HDLAYOUT {
    RECT* prc;
    WINDOWPOS* pwpos;
};
struct HDHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
};
struct NMHEADER {
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEM* pitem;
};

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl();
    ~CHeaderCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetItemCount() const;
    int InsertItem(int nPos, HDITEM* phdi);
    BOOL DeleteItem(int nPos);
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
    BOOL SetItem(int nPos, HDITEM* pHeaderItem);
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
    int OrderToIndex(int nOrder) const;
    BOOL GetOrderArray(int* piArray, int iCount) const;
    BOOL SetOrderArray(int iCount, int* piArray);
    int HitTest(HDHITTESTINFO* pHeaderHitTestInfo) const;
    BOOL Layout(HDLAYOUT* pHeaderLayout);
    // Owner-drawn items (HDF_OWNERDRAW) draw here when the parent leaves
    // WM_DRAWITEM alone.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
