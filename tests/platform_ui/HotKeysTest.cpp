// Desktop-wide hot keys: the tables that turn a virtual key and MOD_* bits
// into an X key grab, and registration without an X11 desktop.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/HotKeyKeysyms.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/Wnd.h"

namespace {

TEST(HotKeyKeysymsTest, VirtualKeysMapToTheirKeysyms) {
    struct Case {
        UINT vk;
        uint32_t keysym;
    };
    for (const Case c : {Case{VK_F1, 0xFFBE}, Case{VK_F9, 0xFFC6}, Case{VK_F11, 0xFFC8}, Case{VK_F12, 0xFFC9},
                         Case{'A', 'a'}, Case{'Z', 'z'}, Case{'0', '0'}, Case{'9', '9'}, Case{0x7C, 0} /* F13 */,
                         Case{'a', 0}, Case{VK_RETURN, 0}, Case{0, 0}})
        EXPECT_EQ(KeysymForVirtualKey(c.vk), c.keysym) << c.vk;
}

TEST(HotKeyKeysymsTest, ModifiersMapToXMasksAndLockKeysAreLeftOut) {
    EXPECT_EQ(X11ModifierMask(0), 0);
    EXPECT_EQ(X11ModifierMask(MOD_CONTROL), kX11ControlMask);
    EXPECT_EQ(X11ModifierMask(MOD_ALT | MOD_CONTROL | MOD_SHIFT), kX11Mod1Mask | kX11ControlMask | kX11ShiftMask);
    EXPECT_EQ(X11ModifierMask(MOD_SHIFT | 0x8), kX11ShiftMask) << "the Windows key is not one of ours";
    // Ctrl+F11 with Caps Lock, Num Lock and a mouse button down is Ctrl+F11.
    EXPECT_EQ(HotKeyStateOf(kX11ControlMask | kX11LockMask | kX11Mod2Mask | 0x100), kX11ControlMask);
    EXPECT_EQ(std::vector<uint16_t>(std::begin(kX11LockVariants), std::end(kX11LockVariants)),
              (std::vector<uint16_t>{0, 2, 16, 18}));
}

TEST(HotKeyKeysymsTest, KeycodesAreFoundInTheKeyboardMapping) {
    // Three keycodes from 8, two keysyms each: a/A, F11, 1/exclam; 'A' again
    // in the second column of keycode 11.
    const uint32_t mapping[] = {'a', 'A', 0xFFC8, 0, '1', '!', 0, 'a'};
    auto find = [&](int perKeycode, uint8_t first, uint32_t keysym) {
        return static_cast<int>(FindKeycode(mapping, 8, perKeycode, first, keysym));
    };
    EXPECT_EQ(find(2, 8, 'a'), 8) << "the first column wins";
    EXPECT_EQ(find(2, 8, 0xFFC8), 9);
    EXPECT_EQ(find(2, 8, '!'), 10);
    EXPECT_EQ(find(2, 8, 'z'), 0);
    EXPECT_EQ(find(2, 8, 0), 0) << "no keysym";
    EXPECT_EQ(find(0, 8, 'a'), 0) << "a reply without columns";
    EXPECT_EQ(find(2, 253, 'A'), 253);
    EXPECT_EQ(find(2, 254, '1'), 0) << "past the last keycode";
}

TEST(HotKeysTest, WithoutAnX11DesktopRegistrationFails) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "hot keys", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    EXPECT_FALSE(RegisterHotKey(wnd.GetSafeHwnd(), 1, MOD_CONTROL, VK_F11));
    EXPECT_FALSE(RegisterHotKey(wnd.GetSafeHwnd(), 2, MOD_ALT | MOD_CONTROL | MOD_SHIFT, VK_F9));
    EXPECT_FALSE(UnregisterHotKey(wnd.GetSafeHwnd(), 1)) << "nothing was held";
    EXPECT_FALSE(RegisterHotKey(nullptr, 3, MOD_CONTROL, VK_F11));
    wnd.DestroyWindow();
}

}  // namespace
