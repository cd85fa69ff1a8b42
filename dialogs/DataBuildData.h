// The data maintenance sheet's first page "生成数据" (writing local bars out
// to an exchange file). The page is not built yet: it holds its title and a
// note that says so, and the sheet's 安装数据 page beside it works.
#pragma once

#include "controls/NuvPropertyPage.h"

class CDataBuildData : public CNuvPropertyPage {
    DECLARE_DYNCREATE(CDataBuildData)
public:
    enum : UINT { IDD = 107, IDC_NOTE = 1218 };
    // The note the page shows in place of its controls.
    static constexpr const char* kNote = "生成数据：本版本暂未提供此页的功能，请使用“安装数据”页。";

    CDataBuildData();
};
