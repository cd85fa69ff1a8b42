// The connection activity shown by the status bar's lamp and the tray icon.
// A level is -1.0 (the transfer failed or nothing flows), 0.0 to 1.0 the
// share received, 1.0 done. The icon: disconnected while no server class is
// connected; idle at 0, done at 1.0; between them the busy animation steps
// through idle, busy and done, one step per call; a negative level shows
// whether every configured server class is connected.
#pragma once

enum class TrayIcon { Idle, Busy, Done, Disconnected, FailedAllConnected, FailedSomeMissing };

struct TrayActivityState {
    float level = 0.0f;  // the last level stored
    int step = 0;        // the animation step, 0 to 2
    TrayIcon icon = TrayIcon::Idle;
    int calls = 0;       // every call, also those that changed nothing
};

// The lamp always gets the level; a 0 after a 0 changes nothing else.
void SetTrayActivity(float level);
const TrayActivityState& GetTrayActivityState();
void ResetTrayActivity();
