# Included by CTest after the scenarios are listed: the longest ones start
# first, so that a run does not end with one of them alone on the machine.
# (CTest orders by the times of the previous run in the same build folder;
# a fresh clone has none.) A name that no longer exists is skipped.
set(corvel_menu_scan_parts
  OnTheBoardMenus0To2
  OnTheBoardMenus3To5
  OnTheBoardMenus6
  OnTheBoardMenus7
  OnTheBoardMenus8AndUp
  OnTheBoardTheToolBar
  OnAKLinePageMenus0To1
  OnAKLinePageMenus2
  OnAKLinePageMenus3
  OnAKLinePageMenus4To5
  OnAKLinePageMenus6
  OnAKLinePageMenus7
  OnAKLinePageMenus8AndUp
  OnAKLinePageTheToolBar
  OnAnIndexPageMenus0To2
  OnAnIndexPageMenus3To5
  OnAnIndexPageMenus6
  OnAnIndexPageMenus7
  OnAnIndexPageMenus8AndUp
  OnAnIndexPageTheToolBar)
set(corvel_long_scenarios)
foreach(part IN LISTS corvel_menu_scan_parts)
  list(APPEND corvel_long_scenarios "MenuScanPart.${part}")
endforeach()
foreach(page Board Intraday KLine F10 Information Split)
  foreach(menus 0 1 2 3To5 6AndUp)
    if(NOT (menus STREQUAL "2" AND page STREQUAL "Split"))
      list(APPEND corvel_long_scenarios
           "Walk/MenuWalkScenario.EveryEnabledItemChangesWhatTheTraderSees/${page}Menus${menus}")
    endif()
  endforeach()
endforeach()
list(APPEND corvel_long_scenarios
  "FaultMixScenario.TheTerminalOutlastsTwoMinutesOfAHostileServer"
  "DamagedQuotesScenario.TheBoardsCellsStayWithinTheDayWhileRandomRecordsCome"
  "IndexPageScenario.TheIndexMenuOpensTheTrendTheAdlAndTheCombinedPages"
  "TraderDataScenario.AStartAndAnExitThatChangeNothingWriteNoFile"
  "BrowserPageScenario.TheRightClickMenuZoomsAndPrintsAndTheKeysCloseATab"
  "HostileServerScenario.FilesDeliveredOnPurposeStillLandAndTakeEffect"
  "AboutBoxScenario.FeedbackWithoutAServerSaysItCannotBeSentAndKeepsTheForm"
  "LiveMarketScenario.TheStripsIndexTabDrawsTheLiveDayToTheCurrentMinute"
  "CrashReportScenario.TheStartAfterACrashNamesTheReportAndTellsTheTraderOnce")
# CTest's scripts know no if(TEST): a name it does not know is passed over.
set_tests_properties(${corvel_long_scenarios} PROPERTIES COST 1000)
