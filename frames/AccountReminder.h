// The account-expiry reminder: one prompt window, made with the first
// reminder's text and kept; a later reminder centres and shows it again
// with the text it already has.
#pragma once

class CDlgPrompt;

// Shows the reminder (made with the text when there is none yet).
void ShowAccountReminder(const char* text);
// The reminder window; null while there is none.
CDlgPrompt* GetAccountReminder();
// Closes the reminder window (at shut-down and between tests).
void CloseAccountReminder();
