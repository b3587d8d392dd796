// A host may do anything in answer to what a frame element, the menu bar or a popup tells it:
// re-apply or remove the skin, change its menu. The sender must not go on with itself after it
// was deleted (these faults show as use after free under the sanitizer build).
#include <functional>

#include "SkinPopupMenu.h"
#include "frame_test_support.h"

namespace wintest {
namespace {

// What the frame does when a message arrives, once; then it behaves as the recording frame.
struct Answer {
    UINT message = 0;
    std::function<void(HWND)> act;
    int done = 0;
};

Answer& Pending()
{
    static Answer answer;
    return answer;
}

LRESULT CALLBACK AnsweringFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Answer& a = Pending();
    if (msg == a.message && a.act && !a.done) {
        ++a.done;
        a.act(hwnd);
    }
    if (msg >= WM_SKINELEMENT_MOVE && msg <= WM_SKINELEMENT_TOOLTIP)
        return 0;
    return FrameProc(hwnd, msg, wParam, lParam);
}

class ReentrantNoticeTest : public FrameSkinTest {
protected:
    void SetUp() override
    {
        Pending() = Answer();
        FrameSkinTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &AnsweringFrameProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ReentrantFrameWnd";
        wc.style = CS_DBLCLKS;
        RegisterClassA(&wc);
    }
    void TearDown() override
    {
        Pending() = Answer();
        FrameSkinTest::TearDown();
    }
    HWND AnsweringFrame(UINT message, std::function<void(HWND)> act)
    {
        HWND h = CreateWindowExA(0, "ReentrantFrameWnd", "Frame", kSizable, 40, 40, 320, 220, nullptr, AppMenu(),
                                 GetModuleHandleA(nullptr), nullptr);
        windows.push_back(h);
        EXPECT_TRUE(SetWindowSkin(h, "FrameWnd")) << GetSkinLastError();
        WinTestActivate(h);
        WinTestPumpUntilIdle();
        Pending().message = message;
        Pending().act = std::move(act);
        return h;
    }
    // The skin file loaded again: every skinned window takes its objects anew, and the frame
    // makes its elements again.
    std::function<void(HWND)> Reskin()
    {
        return [this](HWND) { ASSERT_TRUE(LoadSkinFile(path.c_str())) << GetSkinLastError(); };
    }
    // The window still works with the skin it has now: its buttons are there and answer.
    void ExpectWorkingFrame(HWND h, bool skinned)
    {
        WinTestPumpUntilIdle();
        EXPECT_TRUE(IsWindow(h));
        EXPECT_EQ(SkinOf(h) != nullptr, skinned);
        if (skinned) {
            EXPECT_NE(ButtonOf(h, "Cmd"), nullptr);
            Click(h, Middle(ElementRect(h, "Cmd")));
            EXPECT_EQ(Frames().commands.back(), WPARAM(77));
        }
    }
};

// The element messages of the mouse over, pressing and releasing a caption button.
TEST_F(ReentrantNoticeTest, ACaptionButtonSurvivesItsHostReskinningInAnswerToItsMessages)
{
    for (UINT notice : {UINT(WM_SKINELEMENT_MOVE), UINT(WM_SKINELEMENT_LDOWN), UINT(WM_SKINELEMENT_LUP)}) {
        SCOPED_TRACE(notice);
        HWND h = AnsweringFrame(notice, Reskin());
        const POINT cmd = Middle(ElementRect(h, "Cmd"));
        MoveTo(h, cmd);
        Press(h, cmd, true);
        Press(h, cmd, false);
        EXPECT_EQ(Pending().done, 1);
        Pending() = Answer();
        ExpectWorkingFrame(h, true);
        DestroyWindow(h);
    }
}

TEST_F(ReentrantNoticeTest, ACaptionButtonSurvivesItsHostRemovingTheSkinInAnswerToAPress)
{
    HWND h = AnsweringFrame(WM_SKINELEMENT_LDOWN, [](HWND w) { ASSERT_TRUE(RemoveWindowSkin(w)); });
    const POINT cmd = Middle(ElementRect(h, "Pin"));
    MoveTo(h, cmd);
    Press(h, cmd, true);
    Press(h, cmd, false);
    EXPECT_EQ(Pending().done, 1);
    ExpectWorkingFrame(h, false);
}

// The hover ends with the leave message; the host re-skins in answer while the timer runs.
TEST_F(ReentrantNoticeTest, ACaptionButtonSurvivesItsHostReskinningInAnswerToTheLeaveMessage)
{
    HWND h = AnsweringFrame(WM_SKINELEMENT_LEAVE, Reskin());
    MoveTo(h, Middle(ElementRect(h, "Cmd")));
    MoveTo(h, POINT{60, 80});
    WinTestAdvanceClock(CSkinCaptionButton::kHoverInterval);
    WinTestPumpUntilIdle();
    EXPECT_EQ(Pending().done, 1);
    Pending() = Answer();
    ExpectWorkingFrame(h, true);
}

TEST_F(ReentrantNoticeTest, TheMenuBarSurvivesTheOwnerChangingItsMenuInAnswerToInitMenu)
{
    HWND h = AnsweringFrame(WM_INITMENU, [](HWND w) {
        HMENU other = CreateMenu();
        HMENU sub = CreatePopupMenu();
        AppendMenuA(sub, MF_STRING, 901, "&Now");
        AppendMenuA(other, MF_POPUP, UINT_PTR(sub), "&Other");
        ASSERT_TRUE(SetMenu(w, other));
    });
    Click(h, Middle(ItemRect(h, "&File")));
    EXPECT_EQ(Pending().done, 1);
    // The new menu is the bar's, and it opens.
    ASSERT_EQ(Bar(h).GetItemCount(), 1);
    EXPECT_EQ(Bar(h).GetItem(0)->m_strText, "&Other");
    Click(h, Middle(ItemRect(h, "&Other")));
    EXPECT_EQ(OpenText(h), "&Other");
    Key(VK_ESCAPE);
}

TEST_F(ReentrantNoticeTest, AClickOnACommandOfAMenuTheOwnerReplacedInAnswerRunsNothing)
{
    HWND h = AnsweringFrame(WM_INITMENU, [](HWND w) {
        HMENU other = CreateMenu();
        AppendMenuA(other, MF_STRING, 902, "&Single");
        ASSERT_TRUE(SetSkinWindowMenu(w, other));
    });
    Click(h, Middle(ItemRect(h, "&Go")));
    EXPECT_EQ(Pending().done, 1);
    ASSERT_EQ(Bar(h).GetItemCount(), 1);
    WinTestPumpUntilIdle();
    // The click went to the menu that was there no longer: no command from it.
    EXPECT_TRUE(Frames().commands.empty());
}

TEST_F(ReentrantNoticeTest, TheMenuBarSurvivesTheOwnerRemovingTheSkinInAnswerToInitMenuPopup)
{
    HMENU menu = nullptr;
    HWND h = AnsweringFrame(WM_INITMENUPOPUP, [](HWND w) { ASSERT_TRUE(RemoveWindowSkin(w)); });
    menu = FrameSkin(h)->GetMenu();
    Click(h, Middle(ItemRect(h, "&File")));
    EXPECT_EQ(Pending().done, 1);
    ExpectWorkingFrame(h, false);
    // The menu went back to the window, and no popup is left behind.
    EXPECT_EQ(GetMenu(h), menu);
    EXPECT_EQ(GetWindow(h, GW_ENABLEDPOPUP), nullptr);
}

// A popup of the bar tells its owner which row is selected and when a submenu opens.
TEST_F(ReentrantNoticeTest, AnOpenPopupSurvivesTheOwnerRemovingTheSkinInAnswerToMenuSelect)
{
    HWND h = AnsweringFrame(0, nullptr);
    Click(h, Middle(ItemRect(h, "&File")));
    ASSERT_NE(OpenPopup(h), nullptr);
    Pending().message = WM_MENUSELECT;
    Pending().act = [](HWND w) { ASSERT_TRUE(RemoveWindowSkin(w)); };
    Key(VK_DOWN);
    EXPECT_EQ(Pending().done, 1);
    ExpectWorkingFrame(h, false);
}

// ---- every loop and notice of the frame's skin, and every way the skin can go ----------------------

enum class Removal { Window, Reapplied, Everything };

// A part of the frame's skin busy with something of its own: `act` makes it send the message
// (or run the loop in which the message comes) that the frame answers by taking the skin away.
struct BusyPart {
    const char* name;
    UINT message;
    void (*act)(class BusyFrameTest& test, HWND frame);
};

class BusyFrameTest : public ReentrantNoticeTest, public ::testing::WithParamInterface<std::tuple<int, Removal>> {
public:
    void AddObjects(std::vector<std::unique_ptr<CSkinObject>>& objects) override
    {
        ReentrantNoticeTest::AddObjects(objects);
        auto popup = std::make_unique<CSkinPopupMenuObject>();
        popup->SetName("PopupMenu");
        objects.push_back(std::move(popup));
    }
    void PressAndRelease(HWND h, const char* button)
    {
        const POINT at = Middle(ElementRect(h, button));
        MoveTo(h, at);
        Press(h, at, true);
        Press(h, at, false);
    }
    using ReentrantNoticeTest::Click;
    using ReentrantNoticeTest::ElementRect;
    using ReentrantNoticeTest::ItemRect;
    using ReentrantNoticeTest::Key;
    using ReentrantNoticeTest::Middle;
    void Remove(Removal how, HWND frame)
    {
        switch (how) {
        case Removal::Window: ASSERT_TRUE(RemoveWindowSkin(frame)); break;
        case Removal::Reapplied: ASSERT_TRUE(LoadSkinFile(path.c_str())) << GetSkinLastError(); break;
        case Removal::Everything: CSkinManager::Instance().Cleanup(); break;
        }
    }
};

const BusyPart kBusyParts[] = {
    {"CaptionButtonPress", WM_SKINELEMENT_LDOWN, [](BusyFrameTest& t, HWND h) { t.PressAndRelease(h, "Cmd"); }},
    {"CaptionButtonRelease", WM_SKINELEMENT_LUP, [](BusyFrameTest& t, HWND h) { t.PressAndRelease(h, "Pin"); }},
    {"MenuBarOpening", WM_INITMENUPOPUP,
     [](BusyFrameTest& t, HWND h) {
         t.Click(h, BusyFrameTest::Middle(t.ItemRect(h, "&File")));
         BusyFrameTest::Key(VK_ESCAPE);
     }},
    {"MenuBarPopupKeys", WM_MENUSELECT,
     [](BusyFrameTest& t, HWND h) {
         t.Click(h, BusyFrameTest::Middle(t.ItemRect(h, "&File")));
         BusyFrameTest::Key(VK_DOWN);
         BusyFrameTest::Key(VK_ESCAPE);
     }},
    // The engine's own menu loop, for a popup the program tracks and for the system menu.
    {"TrackedPopupLoop", WM_MENUSELECT,
     [](BusyFrameTest&, HWND h) {
         HMENU menu = CreatePopupMenu();
         AppendMenuA(menu, MF_STRING, 601, "&One");
         AppendMenuA(menu, MF_STRING, 602, "&Two");
         WinTestIdleScript script({[](int, HWND) { WinTestKeyPress(VK_DOWN); },
                                   [](int, HWND) { WinTestKeyPress(VK_DOWN); },
                                   [](int, HWND) { WinTestKeyPress(VK_ESCAPE); }});
         TrackSkinPopupMenu(menu, TPM_RETURNCMD, 100, 100, h);
         DestroyMenu(menu);
     }},
    {"TrackedPopupOpening", WM_INITMENUPOPUP,
     [](BusyFrameTest&, HWND h) {
         HMENU menu = CreatePopupMenu();
         AppendMenuA(menu, MF_STRING, 601, "&One");
         WinTestIdleScript script({[](int, HWND) { WinTestKeyPress(VK_ESCAPE); }});
         TrackSkinPopupMenu(menu, TPM_RETURNCMD, 100, 100, h);
         DestroyMenu(menu);
     }},
    {"SystemMenuLoop", WM_MENUSELECT,
     [](BusyFrameTest& t, HWND h) {
         WinTestIdleScript script({[](int, HWND) { WinTestKeyPress(VK_DOWN); },
                                   [](int, HWND) { WinTestKeyPress(VK_DOWN); },
                                   [](int, HWND) { WinTestKeyPress(VK_ESCAPE); }});
         t.Click(h, BusyFrameTest::Middle(t.ElementRect(h, "Sys")));
     }},
};

TEST_P(BusyFrameTest, SurvivesTheSkinGoingInsideItsNoticeOrLoop)
{
    const BusyPart& busy = kBusyParts[std::get<0>(GetParam())];
    const Removal how = std::get<1>(GetParam());
    HWND h = AnsweringFrame(busy.message, [&](HWND w) { Remove(how, w); });
    busy.act(*this, h);
    EXPECT_EQ(Pending().done, 1);
    Pending() = Answer();
    WinTestPumpUntilIdle();
    ASSERT_TRUE(IsWindow(h));
    EXPECT_EQ(SkinOf(h) != nullptr, how == Removal::Reapplied);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetWindow(h, GW_ENABLEDPOPUP), nullptr);
    // Once nothing draws from the file taken away any more, it is freed.
    EXPECT_EQ(CSkinManager::Instance().GetRetiredFileCount(), 0u);
    // The frame takes a skin again, and it works.
    if (how == Removal::Everything) {
        ASSERT_TRUE(LoadSkinFile(path.c_str())) << GetSkinLastError();
    }
    if (how != Removal::Reapplied) {
        ASSERT_TRUE(SetWindowSkin(h, "FrameWnd")) << GetSkinLastError();
    }
    ExpectWorkingFrame(h, true);
}

std::string BusyPartName(const ::testing::TestParamInfo<std::tuple<int, Removal>>& info)
{
    static const char* const kHow[] = {"Window", "Reapplied", "Everything"};
    return std::string(kBusyParts[std::get<0>(info.param)].name) + "_" + kHow[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryPart, BusyFrameTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kBusyParts))),
                                            ::testing::Values(Removal::Window, Removal::Reapplied,
                                                              Removal::Everything)),
                         BusyPartName);

}  // namespace
}  // namespace wintest
