// The one entry through which windows show a list of information items:
// the information page of a child frame (target 1) or the program's single
// standalone browse dialog, made on first use (target 4: without its title
// list; any other target: with it).
#pragma once

#include <vector>

#include "app/InfoService.h"
#include "info/InfoShowArgs.h"
#include "platform/WinTypes.h"

class CWnd;

constexpr int kShowInInfoPage = 1;
constexpr int kShowWithoutList = 4;

// The window that took the list, or null (target 1 on a child frame without
// an information page in front).
CWnd* ShowInfoContent(CWnd* owner, const InfoShowArgs& args, int target);

// A chart page's item: the page's groups, the item selected.
int ShowChartInfoContent(const InfoContentRequest& request);
// The ticker's bulletins ("当前实时公告"), record current selected.
void ShowBulletinRecords(const std::vector<BYTE>& records, int count, int current);
// A list of records from the frame's menus.
bool ShowInfoRecords(CWnd* owner, const char* title, const char* listName, const std::vector<BYTE>& records,
                     int mode);

// Points the chart pages, the ticker and the frame's menus here.
void InstallInfoContentShowers();
