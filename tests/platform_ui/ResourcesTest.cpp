// Resource table, accelerators and message boxes.
#include <gtest/gtest.h>

#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Wnd.h"

TEST(Resources, StringsByIdWithTheBufferFormCutOnWholeCharacters) {
    RegisterStringResource(50001, "行情数据");
    CString s;
    EXPECT_TRUE(AfxLoadString(50001, s));
    EXPECT_EQ(CString("行情数据"), s);
    // s still holds the first text at this point, so the empty check that follows shows that a
    // failed load clears the string and leaves no old value behind.
    EXPECT_FALSE(AfxLoadString(50002, s));
    EXPECT_TRUE(s.IsEmpty());
    // Six bytes leave five for text and one for the terminator. Each character here takes two
    // bytes, so two of them (4 bytes) fit and half of the third would be the fifth byte. The count
    // returned leaves out the terminator.
    char buf[6];
    EXPECT_EQ(4, LoadString(nullptr, 50001, buf, sizeof buf));  // 5 bytes would split a character
    EXPECT_EQ(std::string("行情"), std::string(buf));
    EXPECT_EQ(0, LoadString(nullptr, 50002, buf, sizeof buf));
    // Registering an id again replaces its text, so later loads of 50001 see the new one.
    RegisterStringResource(50001, "新");
    EXPECT_EQ(CString("新"), LoadStringResource(50001));
    // The framework's own texts are there unless a program replaces them.
    EXPECT_EQ(CString("建立空文档失败。"), LoadStringResource(61700));
}

TEST(Resources, MenusAndBitmapsByNumericId) {
    // The outer list is the menu bar. A popup carries id 0 and its commands sit in the nested
    // list, which is why the id is read from children[0].
    RegisterMenuResource(50010, {{"文件(&F)", 0, MF_POPUP, {{"退出(&X)", 57665, MF_STRING, {}}}}});
    const auto* menu = FindMenuResource(50010);
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(1u, menu->size());
    EXPECT_EQ(57665u, (*menu)[0].children[0].id);
    EXPECT_EQ(nullptr, FindMenuResource(50011));

    // The pixels are written as 0xAARRGGBB, while a COLORREF keeps red in its low byte. One red
    // and one blue pixel would show swapped channels, and also a swapped column order.
    RegisterBitmapPixels(50020, 2, 1, {0xFFFF0000u, 0xFF0000FFu});
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(50020));
    EXPECT_EQ(CSize(2, 1), bmp.GetBitmapDimension());
    const ImageData img = bmp.GetImageData();
    EXPECT_EQ(RGB(255, 0, 0), img.ColorAt(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), img.ColorAt(1, 0));
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(50021));
}

namespace {
class AccelWnd : public CWnd {
public:
    HACCEL accel = nullptr;
    int commands = 0;
    void OnSave() { ++commands; }
    // Runs before the message is dispatched. TRUE means the key became a command and goes no
    // further as a key. The command reaches this same window and its message map calls OnSave, so
    // the counter covers the whole path from key to handler.
    BOOL PreTranslateMessage(MSG* msg) override { return TranslateAccelerator(m_hWnd, accel, msg); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(AccelWnd, CWnd)
    ON_COMMAND(40001, OnSave)
END_MESSAGE_MAP()
}  // namespace

TEST(Resources, AcceleratorsTurnKeysIntoCommands) {
    // Both keys lead to command 40001, so one counter serves for both, and a key that is not in
    // the table leaves it unchanged.
    RegisterAcceleratorResource(50030, {{FVIRTKEY, VK_F5, 40001}, {FVIRTKEY | FCONTROL, 'S', 40001}});
    AccelWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "a", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr));
    w.accel = LoadAccelerators(nullptr, 50030);
    ASSERT_NE(nullptr, w.accel);
    w.SetFocus();
    SimulateKey(&w, VK_F5);
    EXPECT_EQ(1, w.commands);
    SimulateKey(&w, 'S', "s");  // no Ctrl: not the accelerator
    EXPECT_EQ(1, w.commands);
    SimulateKey(&w, 'S', "s", /*shift=*/false, /*ctrl=*/true);
    EXPECT_EQ(2, w.commands);
    SimulateKey(&w, 'S', "S", /*shift=*/true, /*ctrl=*/true);  // Shift+Ctrl+S is another key
    EXPECT_EQ(2, w.commands);
    EXPECT_EQ(nullptr, LoadAccelerators(nullptr, 50031));
}

// A frame keeps the table it loaded when the id is registered again, and
// frames loading the same table share one handle.
TEST(Resources, LoadedAcceleratorsOutliveTheirReplacement) {
    RegisterAcceleratorResource(50032, {{FVIRTKEY, VK_F6, 40001}});
    AccelWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "a", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr));
    w.accel = LoadAccelerators(nullptr, 50032);
    EXPECT_EQ(w.accel, LoadAccelerators(nullptr, 50032));
    RegisterAcceleratorResource(50032, {{FVIRTKEY, VK_F7, 40001}});
    w.SetFocus();
    SimulateKey(&w, VK_F6);
    SimulateKey(&w, VK_F7);
    EXPECT_EQ(1, w.commands);
    // Loading again fetches the table registered last, where F7 is the command key, so the count
    // goes from 1 to 2.
    w.accel = LoadAccelerators(nullptr, 50032);
    SimulateKey(&w, VK_F7);
    EXPECT_EQ(2, w.commands);
}

TEST(MessageBoxService, RecorderSeesTextCaptionAndType) {
    MessageBoxRecorder boxes;
    RegisterStringResource(50040, "是否退出系统？");
    // The queued answer goes to the first box. Yes would be that box's default, so IDNO can come
    // only from the queue. The second box finds the queue empty and gets IDOK, the default of its
    // type.
    boxes.QueueResult(IDNO);
    EXPECT_EQ(IDNO, AfxMessageBox(50040, MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IDOK, MessageBox(nullptr, "完成", "提示", MB_OK));
    ASSERT_EQ(2u, boxes.calls.size());
    EXPECT_EQ(CString("是否退出系统？"), boxes.calls[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), boxes.calls[0].type);
    EXPECT_EQ(CString("提示"), boxes.calls[1].caption);
}

TEST(MessageBoxService, DefaultButtons) {
    struct Case {
        UINT type;
        int result;
    };
    // MB_DEFBUTTON2 and 3 count the buttons in their usual order: Yes, No, Cancel with the third
    // as default gives IDCANCEL. Without such a flag the first button counts. In the last row the
    // third button does not exist, and the result falls back to IDOK.
    const Case cases[] = {{MB_OK, IDOK},
                          {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                          {MB_YESNO, IDYES},
                          {MB_YESNO | MB_DEFBUTTON2, IDNO},
                          {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                          {MB_ABORTRETRYIGNORE, IDABORT},
                          {MB_RETRYCANCEL, IDRETRY},
                          {MB_OK | MB_DEFBUTTON3, IDOK}};
    for (const Case& c : cases) EXPECT_EQ(c.result, DefaultMessageBoxResult(c.type)) << c.type;
}
