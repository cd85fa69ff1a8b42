/*
 * Passes alarm hits to a registered text window and acts on the flag word it answers with: sound,
 * log entry, and a result for the sender. The window handle, the log, the sound player and the
 * playing flag are function-local statics handed out by reference, so the whole program shares one
 * of each. Until a window is registered with code 28, a hit only reaches the status window.
 */
#include "tasks/alarms/AlarmTextCodes.h"

#include "app/DirectoryTable.h"
#include "app/FrameNoticeRecord.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/Sound.h"
#include "platform/ui/Messages.h"
#include "tasks/IntelligentSelectTask.h"
#include "tasks/alarms/DlgHQAlarmList.h"

namespace {

constexpr WORD kFlagSound = 0x2;
constexpr WORD kFlagLog = 0x4;
constexpr WORD kFlagKeep = 0x8;
constexpr UINT kAlarmSystemCommand = 29869;
constexpr const char* kSeparator = "\r\n----------------------------\r\n\r\n";

// The slot can still hold the handle of a window that has since been destroyed, so it is checked
// at each use.
HWND LiveAlarmTextWindow() {
    HWND window = AlarmTextWindowSlot();
    return window && ::IsWindow(window) ? window : nullptr;
}

// The hit's stamp (month, day, hour, minute) as the log shows it.
CString StampText(int32_t stamp) {
    // The stamp packs two decimal digits per field: 3150930 gives 3, 15, 9 and 30, shown as "03-15
    // 09:30".
    return CString::Formatted("%02d-%02d %02d:%02d", stamp / 1000000, stamp / 10000 % 100, stamp / 100 % 100,
                              stamp % 100);
}

// A further alarm while the flag is set does not restart the looping sound.
void PlayAlarmSound() {
    if (AlarmSoundPlaying()) return;
    AlarmSoundPlaying() = true;
    // It plays on until code 29 stops it.
    AlarmSoundPlayer()(GetDirectory(DIR_SETTING) + "AlarmSound.wav");
}

void LogAlarm(CPageHostFrame* frame, const IntelligentHit& hit) {
    const CString text = FormatAlarmText(hit.m_code.GetCode(), hit.m_strText, StampText(hit.m_nStamp), hit.m_strText2);
    CString& log = AlarmTextLog();
    // The separator goes in only between entries, so the log never starts with one.
    if (!log.IsEmpty()) log += kSeparator;
    log += text;
    FrameNoticeRecord notice;
    notice.m_strText = text;
    // The notice lives on the stack; SendMessage returns only after the frame has handled it, so
    // the pointer stays valid long enough.
    if (frame) frame->SendMessage(g_uMsgDownloadData, kErrorNoticeCode, reinterpret_cast<LPARAM>(&notice));
}

LRESULT TakeAlarm(CPageHostFrame* frame, LPARAM parameter) {
    const auto* hit = reinterpret_cast<const IntelligentHit*>(parameter);
    if (!hit) return -1;
    HWND window = LiveAlarmTextWindow();
    // Without a live window the flags are 0: no sound, no log, result 0. An answer of 0xA plays
    // the sound, skips the log and returns 8.
    const WORD flags = window ? static_cast<WORD>(::SendMessage(window, g_uMsgCompileData, 0, parameter)) : 0;
    if (flags & kFlagSound) PlayAlarmSound();
    if (flags & kFlagLog) LogAlarm(frame, *hit);
    TellIndexStatusWindow(0, 0);
    return flags & kFlagKeep;
}

LRESULT StopAlarmSound() {
    // The empty path tells the player to stop. It is not called when the flag is clear, so another
    // sound is not cut off.
    if (AlarmSoundPlaying()) AlarmSoundPlayer()(CString());
    AlarmSoundPlaying() = false;
    return 0;
}

LRESULT BringUp(CPageHostFrame* frame) {
    // A registered but hidden window takes the menu command path, just like a missing one.
    if (HWND window = LiveAlarmTextWindow(); window && ::IsWindowVisible(window))
        ::SendMessage(window, g_uMsgCompileData, 5, 0);
    else if (frame)
        frame->SendMessage(WM_COMMAND, kAlarmSystemCommand, 0);
    return 0;
}

}  // namespace

HWND& AlarmTextWindowSlot() {
    static HWND window = nullptr;
    return window;
}

CString& AlarmTextLog() {
    static CString log;
    return log;
}

std::function<void(const CString&)>& AlarmSoundPlayer() {
    static std::function<void(const CString&)> player = [](const CString& path) {
        // A null name makes PlaySound stop what is playing. SND_LOOP repeats the file until then
        // and needs SND_ASYNC.
        PlaySound(path.IsEmpty() ? nullptr : path.GetString(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP);
    };
    return player;
}

bool& AlarmSoundPlaying() {
    static bool playing = false;
    return playing;
}

// The stock code is used twice, in the opening and in the closing line of the text.
CString FormatAlarmText(const CString& code, const CString& condition, const CString& time,
                        const CString& description) {
    return CString::Formatted(
        "股票%s预警提示信息开始\r\n\r\n预警条件:%s\r\n预警时间:%s\r\n预警描述:%s\r\n\r\n股票%s预警提示信息终止\r\n\r\n",
        code.GetString(), condition.GetString(), time.GetString(),
        description.IsEmpty() ? "无" : description.GetString(), code.GetString());
}

bool HandleAlarmTextCode(CPageHostFrame* frame, WPARAM code, LPARAM parameter, LRESULT* result) {
    switch (code) {
    case 27: *result = TakeAlarm(frame, parameter); return true;
    case 28:
        if (parameter) AlarmTextWindowSlot() = reinterpret_cast<HWND>(parameter);
        *result = 0;
        return true;
    case 29: *result = StopAlarmSound(); return true;
    case 33: *result = BringUp(frame); return true;
    default: return false;
    }
}
