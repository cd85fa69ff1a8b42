#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "platform/SysColors.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

DialogItemTemplate ComboItem(UINT id, DWORD kind, RECT r) {
    DialogItemTemplate it;
    it.className = "ComboBox";
    it.id = id;
    it.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind;
    it.rect = r;
    return it;
}

}  // namespace

TEST(DialogTemplate, DropDownComboIsOneFieldHighWhateverTheTemplateGivesItsList) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    DialogTemplate t;
    t.id = 9301;
    t.caption = "Combos";
    t.rect = RECT{0, 0, 200, 120};
    // Templates give drop-down combo boxes the height of the dropped list.
    t.items = {ComboItem(1, CBS_DROPDOWNLIST, {5, 5, 80, 80}), ComboItem(2, CBS_DROPDOWN, {5, 25, 80, 80}),
               ComboItem(3, CBS_SIMPLE, {100, 5, 80, 80})};
    RegisterDialogTemplate(t);
    CDialog dlg(9301);
    ASSERT_TRUE(dlg.Create(9301));
    auto heightOf = [&](int id) {
        RECT r{};
        dlg.GetDlgItem(id)->GetWindowRect(&r);
        return r.bottom - r.top;
    };
    RECT list{0, 0, 0, 80};
    MapDialogRect(DialogTemplateFont(t), &list);
    for (int id : {1, 2}) {
        EXPECT_GT(heightOf(id), 10) << id;
        EXPECT_LT(heightOf(id), 40) << id;
    }
    EXPECT_EQ(heightOf(3), list.bottom);  // a simple combo shows its list
    dlg.DestroyWindow();
}

TEST(DialogTemplate, ControlWithoutVisibleStyleStaysHiddenWhenTheDialogShows) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    DialogTemplate t;
    t.id = 9302;
    t.caption = "Hidden";
    t.rect = RECT{0, 0, 120, 40};
    DialogItemTemplate hidden;
    hidden.className = "Static";
    hidden.id = 7;
    hidden.text = "XXXXXXXX";
    hidden.style = WS_CHILD | SS_BLACKRECT;  // no WS_VISIBLE
    hidden.rect = RECT{5, 5, 100, 20};
    t.items = {hidden};
    RegisterDialogTemplate(t);
    CDialog dlg(9302);
    ASSERT_TRUE(dlg.Create(9302));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_FALSE(dlg.GetDlgItem(7)->IsWindowVisible());
    const ImageData before = RenderWindowToImage(&dlg);
    RECT r{};
    dlg.GetDlgItem(7)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    auto inkIn = [&](const ImageData& img) {
        std::set<uint32_t> colours;
        for (int y = r.top; y < r.bottom && y < img.height; ++y)
            for (int x = r.left; x < r.right && x < img.width; ++x) colours.insert(img.Pixel(x, y));
        return colours.size();
    };
    EXPECT_EQ(inkIn(before), 1u);  // only the dialog's background
    dlg.GetDlgItem(7)->ShowWindow(SW_SHOW);
    EXPECT_GT(inkIn(RenderWindowToImage(&dlg)), 1u);
    dlg.DestroyWindow();
}

namespace {

// Paints a red band under its second label and answers that label's colour
// request with a hollow brush.
class BandDialog : public CDialog {
public:
    explicit BandDialog(UINT id) : CDialog(id) {}
    CRect band;
    void OnPaint() override {
        CPaintDC dc(this);
        dc.FillSolidRect(&band, RGB(255, 0, 0));
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override {
        if (pWnd && pWnd->GetDlgCtrlID() == 8) return static_cast<CBrush*>(GetStockObject(NULL_BRUSH));
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
};

}  // namespace

TEST(DialogTemplate, LabelsShowTheDialogsBackgroundOrWithAHollowBrushWhatTheDialogPainted) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    DialogTemplate t;
    t.id = 9303;
    t.caption = "Labels";
    t.rect = RECT{0, 0, 160, 60};
    DialogItemTemplate plain;
    plain.className = "Static";
    plain.id = 7;
    plain.text = "A";
    plain.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
    plain.rect = RECT{5, 5, 140, 16};
    DialogItemTemplate hollow = plain;
    hollow.id = 8;
    hollow.rect = RECT{5, 30, 140, 16};
    t.items = {plain, hollow};
    RegisterDialogTemplate(t);
    BandDialog dlg(9303);
    ASSERT_TRUE(dlg.Create(9303));
    auto clientRect = [&](int id) {
        CRect r;
        dlg.GetDlgItem(id)->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        return r;
    };
    dlg.band = clientRect(8);
    dlg.ShowWindow(SW_SHOW);
    const ImageData image = RenderWindowToImage(&dlg);
    ASSERT_FALSE(image.IsNull());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const uint32_t faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
    // The dialog is the button face, and so is the space beside a label's
    // text: no box of another colour behind the label.
    EXPECT_EQ(image.Pixel(2, 2) & 0xFFFFFF, faceRgb);
    const CRect label = clientRect(7);
    EXPECT_EQ(image.Pixel(label.right - 2, label.bottom - 2) & 0xFFFFFF, faceRgb);
    // A hollow label leaves the dialog's red band showing.
    const CRect band = clientRect(8);
    EXPECT_EQ(image.Pixel(band.right - 2, band.bottom - 2) & 0xFFFFFF, 0xFF0000u);
    dlg.DestroyWindow();
}

// A disabled edit box shows the dialog's face behind it, not the white of
// one that takes input, and a disabled label's text is grey; enabled again
// the edit is white and the label's text has the window text colour.
TEST(DialogTemplate, DisabledEditsAndLabelsLookDisabledAndEnabledAgainLookAsBefore) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    DialogTemplate t;
    t.id = 9305;
    t.caption = "Edits";
    t.rect = RECT{0, 0, 160, 60};
    DialogItemTemplate open;
    open.className = "Edit";
    open.id = 7;
    open.style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    open.rect = RECT{5, 5, 140, 13};
    DialogItemTemplate shut = open;
    shut.id = 8;
    shut.style |= WS_DISABLED;
    shut.rect = RECT{5, 30, 140, 13};
    DialogItemTemplate label;
    label.className = "Static";
    label.id = 9;
    label.text = "WWWW";
    label.style = WS_CHILD | WS_VISIBLE | WS_DISABLED | SS_LEFT;
    label.rect = RECT{5, 46, 60, 10};
    t.items = {open, shut, label};
    RegisterDialogTemplate(t);
    CDialog dlg(9305);
    ASSERT_TRUE(dlg.Create(9305));
    dlg.ShowWindow(SW_SHOW);
    auto inside = [&](const ImageData& image, int id) {
        CRect r;
        dlg.GetDlgItem(id)->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        return image.Pixel(r.right - 4, (r.top + r.bottom) / 2) & 0xFFFFFF;
    };
    auto rgb = [](COLORREF c) { return static_cast<uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
    const uint32_t face = rgb(GetSysColor(COLOR_BTNFACE)), white = rgb(GetSysColor(COLOR_WINDOW));
    ASSERT_NE(face, white);
    // The label's text in the window text colour: none while disabled.
    auto textPixels = [&](const ImageData& image) {
        CRect r;
        dlg.GetDlgItem(9)->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        const uint32_t text = rgb(GetSysColor(COLOR_WINDOWTEXT));
        int n = 0;
        for (int y = r.top; y < r.bottom && y < image.height; ++y)
            for (int x = r.left; x < r.right && x < image.width; ++x) n += (image.Pixel(x, y) & 0xFFFFFF) == text;
        return n;
    };
    ImageData image = RenderWindowToImage(&dlg);
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(inside(image, 7), white);
    EXPECT_EQ(inside(image, 8), face);
    EXPECT_EQ(textPixels(image), 0);
    dlg.GetDlgItem(8)->EnableWindow(TRUE);
    dlg.GetDlgItem(7)->EnableWindow(FALSE);
    dlg.GetDlgItem(9)->EnableWindow(TRUE);
    image = RenderWindowToImage(&dlg);
    EXPECT_GT(textPixels(image), 0);
    EXPECT_EQ(inside(image, 8), white);
    EXPECT_EQ(inside(image, 7), face);
    dlg.DestroyWindow();
}

// A click on an automatic radio button checks it and clears the others of
// its group (up to the next control with WS_GROUP); a second click keeps it
// checked, and the next group is left alone.
TEST(DialogTemplate, AnAutomaticRadioButtonClearsTheOthersOfItsGroupOnly) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    DialogTemplate t;
    t.id = 9304;
    t.caption = "Radios";
    t.rect = RECT{0, 0, 200, 120};
    auto radio = [](UINT id, DWORD extra, int y) {
        DialogItemTemplate it;
        it.className = "Button";
        it.id = id;
        it.text = "R";
        it.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | extra;
        it.rect = RECT{5, y, 60, 10};
        return it;
    };
    DialogItemTemplate check = radio(20, WS_GROUP, 50);
    check.style = (check.style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
    t.items = {radio(11, WS_GROUP, 5), radio(12, 0, 15), radio(13, 0, 25), check, radio(31, WS_GROUP, 65),
               radio(32, 0, 75)};
    RegisterDialogTemplate(t);
    CDialog dlg(9304);
    ASSERT_TRUE(dlg.Create(9304));
    dlg.ShowWindow(SW_SHOW);
    dlg.CheckRadioButton(11, 13, 11);
    dlg.CheckRadioButton(31, 32, 31);
    auto checked = [&](int id) { return dlg.IsDlgButtonChecked(id) == BST_CHECKED; };
    auto click = [&](int id) {
        CWnd* button = dlg.GetDlgItem(id);
        CRect r;
        button->GetClientRect(&r);
        // On its circle: the button takes clicks on its circle and text only.
        SimulateClick(button, CPoint(r.left + 6, r.CenterPoint().y));
    };
    click(13);
    EXPECT_FALSE(checked(11));
    EXPECT_FALSE(checked(12));
    EXPECT_TRUE(checked(13));
    EXPECT_TRUE(checked(31)) << "another group";
    click(13);
    EXPECT_TRUE(checked(13)) << "a checked radio button stays checked";
    click(12);
    EXPECT_TRUE(checked(12));
    EXPECT_FALSE(checked(13));
    EXPECT_FALSE(checked(20)) << "the check box is no radio button";
    dlg.DestroyWindow();
}

namespace {

// Notes who had the mouse when it came up, then ends.
class CaptureNotingDialog : public CDialog {
public:
    explicit CaptureNotingDialog(UINT id) : CDialog(id) {}
    HWND captureAtStart = reinterpret_cast<HWND>(1);
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        captureAtStart = ::GetCapture();
        EndDialog(IDOK);
        return TRUE;
    }
};

}  // namespace

// A window that holds the mouse (a press that opens the dialog) loses it when
// a modal dialog comes up, so the dialog's clicks reach the dialog.
TEST(DialogTemplate, AModalDialogTakesTheMouseFromTheWindowThatHadIt) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    DialogTemplate t;
    t.id = 9307;
    t.caption = "Capture";
    t.rect = RECT{0, 0, 120, 40};
    RegisterDialogTemplate(t);
    CWnd pressed;
    ASSERT_TRUE(pressed.CreateEx(0, nullptr, "pressed", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    pressed.SetCapture();
    ASSERT_EQ(::GetCapture(), pressed.GetSafeHwnd());
    CaptureNotingDialog dialog(9307);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.captureAtStart, nullptr);
    pressed.DestroyWindow();
}

// A label's "&" marks its mnemonic, drawn as the buttons draw theirs: "(&N)"
// takes the room of "(N)", not of "(&N)" as a plain text would; "&&" is one
// "&", and SS_NOPREFIX shows every "&" as it stands.
TEST(DialogTemplate, ALabelDrawsItsMnemonicMarkAsTheButtonsDo) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    DialogTemplate t;
    t.id = 9304;
    t.caption = "Mnemonics";
    t.rect = RECT{0, 0, 160, 80};
    const struct {
        UINT id;
        const char* text;
        DWORD style;
        const char* shown;
    } labels[] = {
        {7, "Name(&N):", SS_LEFT, "Name(N):"},
        {8, "Name(N):", SS_LEFT, "Name(N):"},
        {9, "Name(&N):", SS_LEFT | SS_NOPREFIX, "Name(&N):"},
        {10, "A && B", SS_LEFT, "A & B"},
    };
    for (size_t i = 0; i < std::size(labels); ++i) {
        DialogItemTemplate item;
        item.className = "Static";
        item.id = labels[i].id;
        item.text = labels[i].text;
        item.style = WS_CHILD | WS_VISIBLE | labels[i].style;
        item.rect = RECT{5, 5 + 16 * static_cast<int>(i), 140, 12};
        t.items.push_back(item);
    }
    RegisterDialogTemplate(t);
    CDialog dlg(9304);
    ASSERT_TRUE(dlg.Create(9304));
    dlg.ShowWindow(SW_SHOW);
    const ImageData image = RenderWindowToImage(&dlg);
    ASSERT_FALSE(image.IsNull());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const uint32_t faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
    // The rightmost column of a label with ink in it.
    auto inkRight = [&](UINT id) {
        CRect r;
        dlg.GetDlgItem(static_cast<int>(id))->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        int right = -1;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((image.Pixel(x, y) & 0xFFFFFF) != faceRgb) right = std::max(right, x - r.left);
        return right;
    };
    EXPECT_GT(inkRight(8), 0);
    EXPECT_NEAR(inkRight(7), inkRight(8), 1) << "no \"&\" drawn";
    EXPECT_GT(inkRight(9), inkRight(8) + 2) << "SS_NOPREFIX draws the \"&\"";
    for (const auto& label : labels)
        EXPECT_EQ(StaticShownText(dlg.GetDlgItem(static_cast<int>(label.id))), CString(label.shown)) << label.text;
    dlg.DestroyWindow();
}
