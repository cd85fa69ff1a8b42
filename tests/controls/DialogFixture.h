// Templates and a runtime for the dialog tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/Dialog.h"
#include "platform/ui/WinApp.h"

namespace dlgtest {

constexpr UINT kButtonsDlg = 9101;   // one button of every kind
constexpr UINT kPlainDlg = 9102;     // edit, OK, Cancel
constexpr UINT kHelpDlg = 10152;     // context-help style
constexpr UINT kNestedDlg = 9104;    // child dialog with a push button

// Controls in the button dialog use 1001 to 1008; the edit and the nested button have ids outside
// that run, so a lookup in the wrong dialog finds nothing.
enum : UINT {
    IDC_PUSH = 1001,
    IDC_DEFPUSH = 1002,
    IDC_CHECK = 1003,
    IDC_RADIO = 1004,
    IDC_GROUP = 1005,
    IDC_OWNERDRAW = 1006,
    IDC_FLAT = 1007,
    IDC_BOUND = 1008,
    IDC_EDIT = 1010,
    IDC_NESTED_PUSH = 1020,
};

// Adds the child and visible bits itself, so callers pass just the styles specific to the control.
inline DialogItemTemplate Item(const char* cls, UINT id, const char* text, DWORD style, RECT r) {
    DialogItemTemplate it;
    it.className = cls;
    it.id = id;
    it.text = text;
    it.style = WS_CHILD | WS_VISIBLE | style;
    it.rect = r;
    return it;
}

// Has to run before a dialog is created from one of these ids. It runs again for each suite built
// on DialogTest, registering the same ids with the same contents.
inline void RegisterTestTemplates() {
    DialogTemplate b;
    b.id = kButtonsDlg;
    b.caption = "Buttons";
    b.rect = RECT{0, 0, 200, 160};
    // The label's id 0xFFFF is the usual static-control id, -1 in 16 bits, for items that are not
    // looked up.
    b.items = {Item("Button", IDC_PUSH, "Push", BS_PUSHBUTTON | WS_TABSTOP, {5, 5, 50, 14}),
               Item("Button", IDC_DEFPUSH, "Def", BS_DEFPUSHBUTTON | WS_TABSTOP, {60, 5, 50, 14}),
               Item("Button", IDC_CHECK, "Check", BS_AUTOCHECKBOX, {5, 25, 50, 10}),
               Item("Button", IDC_RADIO, "Radio", BS_AUTORADIOBUTTON, {60, 25, 50, 10}),
               Item("Button", IDC_GROUP, "Group", BS_GROUPBOX, {5, 40, 100, 30}),
               Item("Button", IDC_OWNERDRAW, "Owner", BS_OWNERDRAW, {5, 75, 50, 14}),
               Item("Button", IDC_FLAT, "Flat", BS_PUSHBUTTON | BS_FLAT, {60, 75, 50, 14}),
               Item("Button", IDC_BOUND, "Bound", BS_PUSHBUTTON, {115, 75, 50, 14}),
               Item("Static", 0xFFFF, "Label", SS_LEFT, {5, 95, 50, 10})};
    RegisterDialogTemplate(b);

    DialogTemplate p;
    p.id = kPlainDlg;
    p.caption = "Plain";
    p.rect = RECT{0, 0, 160, 60};
    p.items = {Item("Edit", IDC_EDIT, "", WS_TABSTOP | ES_AUTOHSCROLL, {5, 5, 100, 12}),
               Item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, {5, 40, 50, 14}),
               Item("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, {60, 40, 50, 14})};
    RegisterDialogTemplate(p);

    // Copied from the plain dialog, so it has the same edit, OK and Cancel; only the id and the
    // styles differ.
    DialogTemplate h = p;
    h.id = kHelpDlg;
    h.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    h.exStyle = WS_EX_CONTEXTHELP;
    RegisterDialogTemplate(h);

    DialogTemplate n;
    n.id = kNestedDlg;
    n.style = WS_CHILD | WS_VISIBLE;
    // Starts below the button dialog's lowest item, which ends at 105, and ends at 150, within
    // that dialog's height of 160.
    n.rect = RECT{0, 120, 100, 30};
    n.items = {Item("Button", IDC_NESTED_PUSH, "Inner", BS_PUSHBUTTON, {5, 5, 50, 14})};
    RegisterDialogTemplate(n);
}

class DialogTest : public ::testing::Test {
protected:
    // The runtime comes first; if it fails, the assertion returns before templates are registered.
    // A derived suite that declares its own SetUpTestSuite hides this one and must call it.
    static void SetUpTestSuite() {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        RegisterTestTemplates();
    }
};

}  // namespace dlgtest
