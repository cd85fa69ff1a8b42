/*
 * Defines the switch for the exit question, set at start.
 */
#include "chart/framework/MainFrameHost.h"

int CMainFrameHost::s_askBeforeExit = 1;
