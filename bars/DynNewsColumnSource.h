// What the scrolling ticker asks of other parts of the program, installed
// at start-up: the columns of the quote-field group (its column menu), the
// showing of a bulletin list and the appearance settings sheet.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDynNewsWnd;

struct DynNewsColumnChoice {
    UINT id = 0;
    CString caption;
};
using DynNewsColumnLister = std::vector<DynNewsColumnChoice> (*)();
void SetDynNewsColumnLister(DynNewsColumnLister lister);
// The columns of the group "股票行情字段" (none without a lister).
std::vector<DynNewsColumnChoice> DynNewsColumnChoices();

// Shows the records of the bulletin file with the given record current
// (all records when the file holds any, else the record alone).
using DynNewsBulletinShower = void (*)(const std::vector<BYTE>& records, int count, int current);
void SetDynNewsBulletinShower(DynNewsBulletinShower shower);
void OpenDynNewsBulletin(const BYTE* record, const CString& file);

// The appearance settings sheet; true when it closed with OK.
bool RunDynNewsSettingsSheet(CDynNewsWnd* ticker);
