// The tables behind the desktop-wide hot keys under X11: the X keysym of a
// virtual key, the X modifier mask of the MOD_* bits, and the keycode of
// a keysym in a keyboard mapping as the X server returns it. No X
// connection is needed, so the tables can be checked anywhere.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

// X modifier bits (the core protocol's).
inline constexpr uint16_t kX11ShiftMask = 0x0001;
inline constexpr uint16_t kX11LockMask = 0x0002;  // Caps Lock
inline constexpr uint16_t kX11ControlMask = 0x0004;
inline constexpr uint16_t kX11Mod1Mask = 0x0008;  // Alt
inline constexpr uint16_t kX11Mod2Mask = 0x0010;  // Num Lock

// A grab answers only the exact modifier state, so every key is grabbed
// once more for each combination of the lock keys the user may have on.
inline constexpr uint16_t kX11LockVariants[4] = {0, kX11LockMask, kX11Mod2Mask, kX11LockMask | kX11Mod2Mask};

// F1-F12, A-Z (as the lower-case keysym the first column of a mapping
// holds) and 0-9; 0 for any other virtual key.
uint32_t KeysymForVirtualKey(UINT vk);
// MOD_ALT, MOD_CONTROL and MOD_SHIFT as X modifier bits; other bits add
// nothing.
uint16_t X11ModifierMask(UINT modifiers);
// The modifiers of a key event that a hot key names (the lock keys and
// the mouse buttons left out).
uint16_t HotKeyStateOf(uint16_t eventState);

// The keycode whose keysyms hold the keysym (the first column searched
// before the others, so a key's plain meaning wins); 0 when none does.
// keysyms holds perKeycode entries for each keycode from firstKeycode on.
uint8_t FindKeycode(const uint32_t* keysyms, int count, int perKeycode, uint8_t firstKeycode, uint32_t keysym);
