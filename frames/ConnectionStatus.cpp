/*
 * Turns a connection event code into a message box, stored login values, a page or a posted
 * command. The code decides what lParam means, so the switch picks the handler first and the
 * handler does the cast. Account records go through a reader whose failure state is tested before
 * its values are used. Two events write m_loginValue2, the account state and the account record of
 * kind 2, and the later one wins.
 */
#include "frames/ConnectionStatus.h"

#include <cstdio>
#include <string>

#include "app/AccountSettings.h"
#include "app/AnswerRecordConverters.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/ui/HtmlPopups.h"
#include "frames/ChildFrame.h"
#include "frames/MainFrame.h"
#include "comm/CommManager.h"
#include "app/ui/MissingWindowNotice.h"
#include "platform/ByteReader.h"
#include "platform/GbkText.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr LPARAM kPlaceRestricted = 10;

// Offsets of the account record of code 1035.
constexpr size_t kKindOffset = 4;
constexpr size_t kAccountNameOffset = 16;
constexpr size_t kAccountNameSize = 32;
constexpr size_t kUserValueOffset = 144;
constexpr size_t kEntryCountOffset = 148;
constexpr size_t kEntriesOffset = 152;
constexpr size_t kEntrySize = kCoinDetailEntrySize;
constexpr size_t kCoinValueOffset = 412;
constexpr size_t kWideLengthOffset = 416;
constexpr size_t kWideTextOffset = 420;

// The manager is dealt with before the box opens, and Reconnect waits until the user has closed
// it. The active child is looked up after the box, because it can change while the box runs its
// message loop.
void ShowConnectionLost(CWnd* frame, LPARAM lParam) {
    if (CCommManager* manager = GetCommManager()) {
        manager->EnableReconnectTimers(false, -1, true);
        manager->ToggleConnection(-1, nullptr);
    }
    char text[512];
    if (lParam == kPlaceRestricted) {
        std::snprintf(text, sizeof text, "您的帐号只能使用于 \" %s \"！", GetEnvironment()->m_permittedPlace.GetString());
    } else {
        std::snprintf(text, sizeof text, "网络中断，请重新连接服务器(Error:%i)！", static_cast<int>(lParam));
    }
    ::MessageBox(frame ? frame->GetSafeHwnd() : nullptr, text, "提示", MB_OK | MB_ICONSTOP);
    if (CVqChildFrame* child = GetActiveChildFrame(frame)) child->Reconnect();
}

// The account values of an information-service packet's extension blocks.
void StoreAccountState(LPARAM lParam) {
    uint8_t block78[78], block24[24], block14[14];
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    const uint8_t* record = nullptr;
    uint8_t lengthRecord[28] = {};
    // The blocks lie behind a 24-byte head; a shorter packet has none.
    if (notify && notify->m_pData && notify->m_dwTotal >= 24) {
        record = notify->m_pData;
        // The total length is the one field filled in, at offset 24; the rest of lengthRecord
        // stays zero.
        StoreUnaligned<int32_t>(lengthRecord + 24, static_cast<int32_t>(notify->m_dwTotal));
    }
    // The three arrays start uninitialised, so this call has to fill them even when record is
    // null, because the login values are read from them next.
    CopyAnswerExtraBlocks(record, lengthRecord, block78, block24, block14);
    CEnvironment* env = GetEnvironment();
    env->m_loginValue1 = LoadUnaligned<int32_t>(block14 + 4);
    env->m_loginValue2 = LoadUnaligned<int32_t>(block14 + 8);
    env->m_loginValue3 = LoadUnaligned<int32_t>(block24 + 8);
}

// The wide-character text of the record (its length in characters at 416),
// as GBK; false when it does not fit in the record.
bool ReadWideText(ByteReader& in, std::string& out) {
    in.Seek(kWideLengthOffset);
    const uint32_t count = in.U32();
    // The division keeps a huge count from overflowing, as count * 2 could in 32 bits. With 9
    // bytes left, up to 4 characters are accepted.
    if (in.Failed() || count > in.Remaining() / 2) return false;
    std::u16string wide(count, u'\0');
    for (uint32_t i = 0; i < count; ++i) wide[i] = static_cast<char16_t>(in.U16());
    // Cuts at the first null character, so padding counted in the length is not converted.
    if (const size_t end = wide.find(u'\0'); end != std::u16string::npos) wide.resize(end);
    out = gbk::FromUtf16(wide);
    return !in.Failed();
}

// Kind 3 shows the coin-consumption list and kind 2 takes over account settings; the text of other
// kinds goes to the error page. Fields are reached by absolute offsets, so their reading order is
// free.
void ShowAccountRecord(CWnd* frame, LPARAM lParam) {
    const auto* ref = reinterpret_cast<const AccountRecordRef*>(lParam);
    if (!ref || !ref->data) return;
    ByteReader in(ref->data, ref->length);
    in.Seek(kKindOffset);
    const int32_t kind = in.I32();
    if (in.Failed()) return;
    if (kind == 3) {
        in.Seek(kAccountNameOffset);
        const std::string name = in.ReadFixedText(kAccountNameSize);
        in.Seek(kEntryCountOffset);
        const uint32_t count = in.U32();
        // Bounds the count by the whole entries that fit: a record of 1000 bytes leaves 848 after
        // the head, which holds 2 entries of 304. The min keeps the unsigned subtraction from
        // wrapping on a record shorter than the head.
        if (in.Failed() || count > (ref->length - std::min<size_t>(ref->length, kEntriesOffset)) / kEntrySize) return;
        if (const CoinDetailListShower& show = CoinDetailList())
            show("账号 \"" + name + "\" 金币消费明细", ref->data + kEntriesOffset, count);
        else
            ShowMissingWindowNotice(frame, "金币消费明细");
        return;
    }
    std::string text;
    // Read before the kind is tested, because both the error page and the settings need it.
    if (!ReadWideText(in, text)) return;
    if (kind != 2) {
        CloseJinBiPage();
        PopJinBiErrorPage(text.c_str());
        return;
    }
    in.Seek(kCoinValueOffset);
    const int32_t coinValue = in.I32();
    in.Seek(kUserValueOffset);
    const int32_t userValue = in.I32();
    // Both numbers are tested before any state changes, so a failed read leaves the open page, the
    // login value and the settings as they were.
    if (in.Failed()) return;
    CloseJinBiPage();
    GetEnvironment()->m_loginValue2 = coinValue;
    ParseAccountSettings(text.c_str(), &GetAccountSettings());
    if (auto* main = dynamic_cast<CMainFrame*>(frame)) main->ReloadHypertextTitle();
    // The page shows the account through its own title items; the record's
    // value is its flag, and it belongs to a page frame.
    if (GetActiveChildFrame(nullptr)) PopUserInfoPage(userValue);
}

// The last text of a prompt list in the pop-up message page.
void ShowLastPrompt(LPARAM lParam) {
    std::vector<std::string> texts;
    ParsePromptList(reinterpret_cast<const PromptListRecord*>(lParam), texts);
    // Earlier texts of the list are not shown, and an empty list opens nothing.
    if (!texts.empty()) ShowMessagePopup(texts.back().c_str());
}

}  // namespace

void ParsePromptList(const PromptListRecord* record, std::vector<std::string>& out) {
    if (!record || record->kind != 1) return;
    out.insert(out.end(), record->texts.begin(), record->texts.end());
}

// The reference lets the installer assign the window's function; while it is empty,
// ShowAccountRecord shows the notice instead.
CoinDetailListShower& CoinDetailList() {
    static CoinDetailListShower shower;
    return shower;
}

int HandleConnectionStatus(CWnd* frame, WPARAM code, LPARAM lParam) {
    switch (code) {
        case kStatusConnectionLost: ShowConnectionLost(frame, lParam); return 1;
        // Taken without any action; returning 1 keeps them from being forwarded.
        case kStatusNotice:
        case kStatusNotice2: return 1;
        case kStatusPasswordChange:
            // Posted, not sent, so this handler returns before the child frame runs the command.
            if (CVqChildFrame* child = GetActiveChildFrame(frame)) child->PostMessage(WM_COMMAND, ID_CHANGE_PASSWORD, 0);
            return 1;
        case kStatusPromptList: ShowLastPrompt(lParam); return 1;
        case kStatusAccountState: StoreAccountState(lParam); return 1;
        case kStatusAccountRecord: ShowAccountRecord(frame, lParam); return 1;
        default: return 0;
    }
}
