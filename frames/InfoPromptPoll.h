// The information pop-up poll (page frame timer 10, once a minute): the
// pop-up description at FilterMenu.cfg's "弹出框请求_URL" is fetched on a
// worker into a temporary file renamed over Setting\InfoPrompt.cfg (a
// failed fetch keeps the old file); back on the GUI thread the pop-up shows
// when "description" or "url" changed since the last shown (both "0" at
// start). A tick while a fetch runs is skipped.
#pragma once

// Starts a poll; false when none started (no URL, or one still runs).
bool PollInfoPrompt();
// Polls finished (shown or not) since start, and whether one runs.
int InfoPromptPollsDone();
bool InfoPromptPollRunning();
// The GUI thread's half: compares InfoPrompt.cfg with the last shown texts;
// true when the pop-up was shown.
bool ShowChangedInfoPrompt();
// Back to "0"/"0" and no poll counted (tests).
void ResetInfoPromptPollForTesting();
