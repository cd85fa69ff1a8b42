// A report list with an image list, a subclassed header that keeps a value,
// header drag-and-drop and full-row selection, on the program-wide list
// background colour.
#pragma once

#include <memory>

#include "controls/ListHeaderCtrl.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CHeaderImageListCtrl : public CListCtrl {
public:
    CHeaderImageListCtrl();
    ~CHeaderImageListCtrl() override;
    // Subclasses the list's header with a header keeping value.
    BOOL SubclassHeader(int value);
    CListHeaderCtrl* Header() const { return m_pHeader.get(); }

    // The program-wide list background colour the frames keep current.
    static COLORREF s_listBackColor;

    CImageList m_imageList;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    std::unique_ptr<CListHeaderCtrl> m_pHeader;
};
