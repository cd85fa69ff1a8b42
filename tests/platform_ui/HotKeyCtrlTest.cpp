// The hot-key box: the key set and read through its messages, keys pressed
// in it taken with the modifiers held, and the parent told of each change.
#include <gtest/gtest.h>

#include "platform/ui/Controls.h"
#include "platform/ui/HotKeyCtrl.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

// Runs a CHotKeyCtrl inside a visible parent window and checks both ways its value can change. The
// fixture creates the parent, puts the box in it as control 1010 and gives the box the focus.
// Simulated keys then go to the box, which reports a change as WM_COMMAND with EN_CHANGE; the
// parent counts those for that id. SetHotKey must leave the count at zero, while typed keys must
// raise it.
class HotKeyParent : public CWnd {
public:
    int changes = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == 1010) ++changes;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class HotKeyCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // A modifier still held from an earlier test would be taken along with the keys pressed
        // here.
        ReleaseSimulatedKeys();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 150, 22), &parent, 1010));
        box.SetFocus();
    }
    void TearDown() override {
        ReleaseSimulatedKeys();
        parent.DestroyWindow();
    }
    HotKeyParent parent;
    CHotKeyCtrl box;
};

TEST_F(HotKeyCtrlTest, TheKeyIsSetAndReadAsAWordOfKeyAndFlags) {
    box.SetHotKey(0x7A, HOTKEYF_SHIFT);
    // The key is the low byte and the flags the high byte, so F11 with Shift reads 0x017A.
    EXPECT_EQ(box.GetHotKey(), MAKEWORD(0x7A, HOTKEYF_SHIFT));
    WORD vk = 0, modifiers = 0;
    box.GetHotKey(vk, modifiers);
    EXPECT_EQ(vk, 0x7A);
    EXPECT_EQ(modifiers, HOTKEYF_SHIFT);
    EXPECT_EQ(parent.changes, 0) << "setting it tells nobody";
    EXPECT_EQ(CHotKeyCtrl::GetHotKeyName(0x7A, HOTKEYF_CONTROL | HOTKEYF_SHIFT), CString("Ctrl + Shift + F11"));
    EXPECT_EQ(CHotKeyCtrl::GetHotKeyName('A', HOTKEYF_ALT), CString("Alt + A"));
    EXPECT_EQ(CHotKeyCtrl::GetHotKeyName(0x61, 0), CString("Num 1"));
}

TEST_F(HotKeyCtrlTest, APressedKeyIsTakenWithTheModifiersHeld) {
    SimulateKey(&box, VK_F5, "", false, true);
    EXPECT_EQ(box.GetHotKey(), MAKEWORD(VK_F5, HOTKEYF_CONTROL));
    SimulateKeyDown(&box, VK_MENU);
    EXPECT_EQ(box.GetHotKey(), MAKEWORD(0, HOTKEYF_ALT)) << "a modifier alone shows without a key";
    SimulateKeyUp(&box, VK_MENU);
    EXPECT_EQ(box.GetHotKey(), 0u) << "let go before a key, the box is empty";
    SimulateKey(&box, 'Z', "z", true);
    EXPECT_EQ(box.GetHotKey(), MAKEWORD('Z', HOTKEYF_SHIFT));
    SimulateKey(&box, VK_BACK);
    EXPECT_EQ(box.GetHotKey(), 0u) << "Backspace empties it";
    // The value went Ctrl+F5, Alt, empty, Shift+Z, empty: five changes, of which at least four
    // must be reported.
    EXPECT_GE(parent.changes, 4);
}

}  // namespace
