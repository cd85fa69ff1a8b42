// "预警设置": the price-alarm settings sheet over the alarm store. Page 0
// ("预警条件") edits the enabled kinds and their thresholds, page 1 ("指定
// 品种") the watched stocks and the pop-up flag. OK checks every threshold
// first, writes the store and its file, and renews the frame's push
// requests; nothing reaches the store before OK, and Cancel keeps it as it
// was.
#pragma once

#include "controls/VqPropertySheetBase.h"
#include "tasks/alarms/HQAlarmSetPageCon.h"
#include "tasks/alarms/HQAlarmSetPageStock.h"

class CHqAlarmStore;

// 1 when every character is a digit, except one point anywhere and one
// minus sign at the front; "" is a number.
int IsDecimalNumber(const CString& text);

class CHQAlarmSetSheet : public CVqPropertySheetBase {
public:
    CHQAlarmSetSheet(LPCTSTR caption, CWnd* parent, UINT firstPage, CHqAlarmStore* store);
    ~CHQAlarmSetSheet() override;

    // Opens the sheet cascaded from this window (the alarm list it was
    // asked from) instead of centred, where it would sit inside it.
    void CascadeFrom(CWnd* window) { m_cascadeFrom = window; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    CHQAlarmSetPageCon m_pageCon;
    CHQAlarmSetPageStock m_pageStock;

private:
    // Centred, or cascaded from the window it was asked from.
    void PlaceWindow();

    CHqAlarmStore* m_pStore;
    CWnd* m_cascadeFrom = nullptr;
};
