// The page frame's "Compile Data" codes of the alarm-text window (the
// formula plug-in's 预警系统 registers itself as it):
//   28  window: it becomes the alarm-text window (null changes nothing)
//   27  alarm record (the intelligent selection's hit): the window answers
//       (0, record) with a flag word: 0x2 plays the alarm sound, 0x4 logs
//       the alarm text and shows it; the result is the word's 0x8 (0 makes
//       the selection drop that task); a null record returns -1
//   29  stops the alarm sound
//   33  brings the window up (5, 0), or opens it through the 公式 menu
#pragma once

#include <functional>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

class CPageHostFrame;

bool HandleAlarmTextCode(CPageHostFrame* frame, WPARAM code, LPARAM parameter, LRESULT* result);

// The registered window, null before one registers.
HWND& AlarmTextWindowSlot();
// Every logged alarm text, separated as the log shows them.
CString& AlarmTextLog();
// Plays the alarm sound's file; an empty path stops it (tests replace it).
std::function<void(const CString&)>& AlarmSoundPlayer();
// Whether the alarm sound counts as playing (until code 29).
bool& AlarmSoundPlaying();

// The text logged for one alarm: stock code, condition, time text and
// description ("无" when empty).
CString FormatAlarmText(const CString& code, const CString& condition, const CString& time,
                        const CString& description);
