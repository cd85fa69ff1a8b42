/*
 * Stateless conversions from virtual keys and MOD_* bits to X values, and a search of a keyboard
 * mapping for a keysym.
 */
#include "platform/ui/HotKeyKeysyms.h"

#include "platform/ui/HotKeys.h"

namespace {

constexpr uint32_t kKeysymF1 = 0xFFBE;  // F1-F12 follow in order

}  // namespace

uint32_t KeysymForVirtualKey(UINT vk) {
    if (vk >= VK_F1 && vk <= VK_F12) return kKeysymF1 + (vk - VK_F1);
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
    if (vk >= '0' && vk <= '9') return vk;
    return 0;
}

uint16_t X11ModifierMask(UINT modifiers) {
    uint16_t mask = 0;
    if (modifiers & MOD_ALT) mask |= kX11Mod1Mask;
    if (modifiers & MOD_CONTROL) mask |= kX11ControlMask;
    if (modifiers & MOD_SHIFT) mask |= kX11ShiftMask;
    return mask;
}

uint16_t HotKeyStateOf(uint16_t eventState) {
    return eventState & (kX11ShiftMask | kX11ControlMask | kX11Mod1Mask);
}

uint8_t FindKeycode(const uint32_t* keysyms, int count, int perKeycode, uint8_t firstKeycode, uint32_t keysym) {
    // Zero is KeysymForVirtualKey's answer for an unsupported key, so it must not match an empty
    // table entry.
    if (!keysyms || keysym == 0 || perKeycode <= 0 || count <= 0) return 0;
    for (int column = 0; column < perKeycode; ++column) {
        for (int at = column; at < count; at += perKeycode) {
            if (keysyms[at] != keysym) continue;
            // With four entries per keycode from keycode 8, index 13 belongs to keycode 8 + 3 =
            // 11.
            const int keycode = firstKeycode + at / perKeycode;
            if (keycode <= 255) return static_cast<uint8_t>(keycode);
        }
    }
    return 0;
}
