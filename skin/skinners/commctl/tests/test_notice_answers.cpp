// A parent may remove the skin of a control in answer to what the control tells it; the
// skinner then hands the request it was serving to the control and runs nothing more itself.
// The same holds for the parent's own skin and for the whole skin, removed or applied anew,
// from inside every notice and loop a skinner runs (these faults show as use after free under
// the sanitizer build).
#include "commctl_test_support.h"

#include <functional>

#include "AnimateSkins.h"
#include "ControlSkinners.h"
#include "DateSkins.h"

using namespace cctest;

namespace {

const std::vector<COLORREF> kFrames = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};

// What the parent does, once, when a control tells it something.
std::function<bool(UINT msg, WPARAM w, LPARAM l)> g_answer;

LRESULT CALLBACK AnsweringHostProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (g_answer && g_answer(m, w, l))
        g_answer = nullptr;
    return DefWindowProcA(h, m, w, l);
}

const char* AnsweringHostClass() { return HostClass("CommCtlAnsweringHost", &AnsweringHostProc); }

class NoticeAnswerTest : public CommCtlTest {
protected:
    void TearDown() override
    {
        g_answer = nullptr;
        CommCtlTest::TearDown();
    }
    static void Unskin(HWND control) { ASSERT_TRUE(CSkinManager::Instance().RemoveSkin(control, FALSE)); }
};

TEST_F(NoticeAnswerTest, AnAnimationWhoseSkinTheParentRemovesOnTheStopNoticePlaysByItself)
{
    UseSkin();
    CHost host(AnsweringHostClass());
    HWND anim = host.Add(ANIMATE_CLASSA, "", 0, RECT{20, 20, 60, 60}, 100);
    ASSERT_TRUE(host.Skin());
    const std::string clip = ClipFile(kFrames);
    ASSERT_EQ(SendMessageA(anim, ACM_OPENA, 0, reinterpret_cast<LPARAM>(clip.c_str())), 1);
    ASSERT_EQ(SendMessageA(anim, ACM_PLAY, UINT(-1), MAKELPARAM(0, 0xFFFF)), 1);
    g_answer = [anim](UINT m, WPARAM w, LPARAM) {
        if (m != WM_COMMAND || HIWORD(w) != ACN_STOP)
            return false;
        Unskin(anim);
        return true;
    };
    EXPECT_EQ(SendMessageA(anim, ACM_PLAY, UINT(-1), MAKELPARAM(1, 2)), 1);
    EXPECT_EQ(g_answer, nullptr);
    WinTestPumpUntilIdle();
    EXPECT_EQ(SkinOf<CSkinAnimate>(anim), nullptr);
    EXPECT_TRUE(SendMessageA(anim, ACM_ISPLAYING, 0, 0));
    EXPECT_EQ(SendMessageA(anim, ACM_STOP, 0, 0), 1);
}

TEST_F(NoticeAnswerTest, ADatePickerWhoseSkinTheParentRemovesOnTheDropDownNoticeLeavesNoCalendar)
{
    UseSkin();
    CHost host(AnsweringHostClass());
    HWND date = host.Add(DATETIMEPICK_CLASSA, "", 0, RECT{10, 10, 200, 34}, 100);
    ASSERT_TRUE(host.Skin());
    auto* skinner = SkinOf<CSkinDateTime>(date);
    ASSERT_NE(skinner, nullptr);
    HWND seen = nullptr;
    g_answer = [&](UINT m, WPARAM, LPARAM l) {
        if (m != WM_NOTIFY || reinterpret_cast<const NMHDR*>(l)->code != DTN_DROPDOWN)
            return false;
        seen = skinner->GetCalendar();
        Unskin(date);
        return true;
    };
    SetFocus(date);
    WinTestKeyPress(VK_F4);
    WinTestPumpUntilIdle();
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(IsWindow(seen));  // the skinner's calendar went with the skin
    EXPECT_EQ(SkinOf<CSkinDateTime>(date), nullptr);
    EXPECT_TRUE(IsWindow(date));
}

// ---- every skinner with a notice or loop of its own, and every way its skin can go ----------------

// Who loses the skin while the skinner waits for the answer.
enum class Removal { Own, Host, Reapplied, Everything };
const char* const kRemovalNames[] = {"Own", "Host", "Reapplied", "Everything"};

// A skinner kind busy with something of its own: `begin` brings it to where the next step sends
// the notice (or enters the loop) that the host answers, `act` takes that step, `end` lets go.
struct BusySkinner {
    const char* name;
    const char* cls;
    DWORD style;
    RECT rect;
    void (*prepare)(HWND control);
    bool (*isNotice)(UINT msg, WPARAM w, LPARAM l);
    void (*begin)(HWND control);
    void (*act)(HWND control);
    void (*end)(HWND control);
};

bool IsNotify(LPARAM l, UINT code) { return reinterpret_cast<const NMHDR*>(l)->code == code; }
RECT ClientOf(HWND h)
{
    RECT rc;
    GetClientRect(h, &rc);
    return rc;
}
void Nothing(HWND) {}
void LetGo(HWND control)
{
    const RECT rc = ClientOf(control);
    WinTestMouseButton(control, WINTEST_LEFT, FALSE, rc.right / 2, rc.bottom / 2);
    WinTestPumpUntilIdle();
}

const BusySkinner kBusySkinners[] = {
    {"ComboDropDown", "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 200, 160},
     [](HWND c) {
         for (const char* item : {"one", "two", "three"})
             SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
         SendMessageA(c, CB_SETCURSEL, 1, 0);
     },
     [](UINT m, WPARAM w, LPARAM) { return m == WM_COMMAND && HIWORD(w) == CBN_DROPDOWN; }, Nothing,
     [](HWND c) {
         const RECT rc = ClientOf(c);
         WinTestMouseButton(c, WINTEST_LEFT, TRUE, rc.right - 6, rc.bottom / 2);
         WinTestPumpUntilIdle();
     },
     [](HWND c) {
         LetGo(c);
         WinTestKeyPress(VK_ESCAPE);
         WinTestPumpUntilIdle();
     }},
    {"ScrollBarThumb", "ScrollBar", SBS_HORZ, RECT{10, 10, 210, 30},
     [](HWND c) {
         SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 10, 0, 0};
         SetScrollInfo(c, SB_CTL, &si, TRUE);
     },
     [](UINT m, WPARAM w, LPARAM) { return m == WM_HSCROLL && LOWORD(w) == SB_THUMBTRACK; },
     [](HWND c) { WinTestMouseButton(c, WINTEST_LEFT, TRUE, 26, 10); },
     [](HWND c) {
         WinTestMouseMove(c, 60, 10);
         WinTestPumpUntilIdle();
     },
     LetGo},
    {"ScrollBarRepeat", "ScrollBar", SBS_HORZ, RECT{10, 10, 210, 30},
     [](HWND c) {
         SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 10, 0, 0};
         SetScrollInfo(c, SB_CTL, &si, TRUE);
     },
     [](UINT m, WPARAM w, LPARAM) { return m == WM_HSCROLL && LOWORD(w) == SB_LINEDOWN; },
     [](HWND c) { WinTestMouseButton(c, WINTEST_LEFT, TRUE, 195, 10); },
     [](HWND) {
         WinTestAdvanceClock(200);
         WinTestPumpUntilIdle();
     },
     LetGo},
    {"SliderThumb", TRACKBAR_CLASSA, 0, RECT{10, 10, 210, 40},
     [](HWND c) { SendMessageA(c, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100)); },
     [](UINT m, WPARAM, LPARAM) { return m == WM_HSCROLL; }, Nothing,
     [](HWND c) {
         RECT thumb{};
         SendMessageA(c, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
         WinTestMouseButton(c, WINTEST_LEFT, TRUE, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
         WinTestPumpUntilIdle();
         WinTestMouseMove(c, 120, (thumb.top + thumb.bottom) / 2);
         WinTestPumpUntilIdle();
     },
     LetGo},
    {"SpinRepeat", UPDOWN_CLASSA, 0, RECT{10, 10, 30, 50},
     [](HWND c) { SendMessageA(c, UDM_SETRANGE32, 0, 100); },
     [](UINT m, WPARAM, LPARAM l) { return m == WM_NOTIFY && IsNotify(l, UDN_DELTAPOS); },
     [](HWND c) {
         WinTestMouseButton(c, WINTEST_LEFT, TRUE, 10, 30);
         WinTestPumpUntilIdle();
     },
     [](HWND) {
         WinTestAdvanceClock(1000);
         WinTestPumpUntilIdle();
     },
     LetGo},
    {"HeaderDrag", WC_HEADERA, 0, RECT{10, 10, 310, 30},
     [](HWND c) {
         for (int i = 0; i < 2; ++i) {
             HDITEMA item{};
             item.mask = HDI_WIDTH | HDI_TEXT;
             item.cxy = 100;
             item.pszText = const_cast<char*>("column");
             SendMessageA(c, HDM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
         }
     },
     [](UINT m, WPARAM, LPARAM l) { return m == WM_NOTIFY && IsNotify(l, HDN_BEGINTRACKA); }, Nothing,
     [](HWND c) {
         WinTestMouseButton(c, WINTEST_LEFT, TRUE, 100, 10);
         WinTestPumpUntilIdle();
         WinTestMouseMove(c, 140, 10);
         WinTestPumpUntilIdle();
     },
     LetGo},
    {"TabSelect", WC_TABCONTROLA, 0, RECT{10, 10, 310, 200},
     [](HWND c) {
         for (int i = 0; i < 3; ++i) {
             TCITEMA item{};
             item.mask = TCIF_TEXT;
             item.pszText = const_cast<char*>("page");
             SendMessageA(c, TCM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
         }
     },
     [](UINT m, WPARAM, LPARAM l) { return m == WM_NOTIFY && IsNotify(l, TCN_SELCHANGE); }, Nothing,
     [](HWND c) {
         RECT tab{};
         SendMessageA(c, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab));
         WinTestClick(c, WINTEST_LEFT, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
         WinTestPumpUntilIdle();
     },
     Nothing},
    {"DatePickerDropDownNotice", DATETIMEPICK_CLASSA, 0, RECT{10, 10, 200, 34}, Nothing,
     [](UINT m, WPARAM, LPARAM l) { return m == WM_NOTIFY && IsNotify(l, DTN_DROPDOWN); }, Nothing,
     [](HWND c) {
         WinTestIdleScript script({[](int, HWND) { WinTestKeyPress(VK_ESCAPE); }});
         SetFocus(c);
         WinTestKeyPress(VK_F4);
         WinTestPumpUntilIdle();
     },
     Nothing},
    // The calendar of the drop-down tells the picker's parent, its owner, of each day chosen.
    {"DatePickerLoop", DATETIMEPICK_CLASSA, 0, RECT{10, 10, 200, 34}, Nothing,
     [](UINT m, WPARAM, LPARAM l) { return m == WM_NOTIFY && IsNotify(l, MCN_SELCHANGE); }, Nothing,
     [](HWND c) {
         WinTestIdleScript script({[](int, HWND) { WinTestKeyPress(VK_RIGHT); },
                                   [](int, HWND) { WinTestKeyPress(VK_ESCAPE); }});
         SetFocus(c);
         WinTestKeyPress(VK_F4);
         WinTestPumpUntilIdle();
     },
     Nothing},
    {"DatePickerCloseUp", DATETIMEPICK_CLASSA, 0, RECT{10, 10, 200, 34}, Nothing,
     [](UINT m, WPARAM, LPARAM l) { return m == WM_NOTIFY && IsNotify(l, DTN_CLOSEUP); }, Nothing,
     [](HWND c) {
         WinTestIdleScript script({[](int, HWND) { WinTestKeyPress(VK_RIGHT); },
                                   [](int, HWND) { WinTestKeyPress(VK_RETURN); }});
         SetFocus(c);
         WinTestKeyPress(VK_F4);
         WinTestPumpUntilIdle();
     },
     Nothing},
    // Dragging over the days while the skinner keeps the control from painting itself.
    {"MonthCalendarDrag", MONTHCAL_CLASSA, 0, RECT{10, 10, 250, 190}, Nothing,
     [](UINT m, WPARAM, LPARAM l) { return m == WM_NOTIFY && IsNotify(l, MCN_SELCHANGE); },
     [](HWND c) {
         POINT day{};
         ASSERT_TRUE(FindDay(c, 10, &day));
         WinTestMouseButton(c, WINTEST_LEFT, TRUE, day.x, day.y);
         WinTestPumpUntilIdle();
     },
     [](HWND c) {
         POINT day{};
         ASSERT_TRUE(FindDay(c, 12, &day));
         WinTestMouseMove(c, day.x, day.y);
         WinTestPumpUntilIdle();
     },
     LetGo},
};

std::vector<std::unique_ptr<CSkinObject>> BusyObjects()
{
    std::vector<std::unique_ptr<CSkinObject>> o = CommonObjects();
    o.push_back(Named<CSkinComboBoxObject>("ComboBox"));
    o.push_back(Named<CSkinScrollBarObject>("ScrollBar"));
    o.push_back(Named<CSkinSliderObject>("Slider"));
    o.push_back(Named<CSkinSpinObject>("Spin"));
    return o;
}

class SkinRemovalInAnswerTest : public CommCtlTest {
protected:
    void SetUp() override
    {
        CommCtlTest::SetUp();
        InstallControlSkinners();
        skin = std::make_unique<CFlatSkin>(BusyObjects());
        skin->Apply();
    }
    void TearDown() override
    {
        g_answer = nullptr;
        WinTestMouseButton(nullptr, WINTEST_LEFT, FALSE, 0, 0);
        WinTestPumpUntilIdle();
        CommCtlTest::TearDown();
    }
    void Remove(Removal how, HWND host, HWND control)
    {
        switch (how) {
        case Removal::Own: ASSERT_TRUE(CSkinManager::Instance().RemoveSkin(control, FALSE)); break;
        case Removal::Host: ASSERT_TRUE(CSkinManager::Instance().RemoveSkin(host, FALSE)); break;
        case Removal::Reapplied: skin->Apply(); break;
        case Removal::Everything: CSkinManager::Instance().Cleanup(); break;
        }
    }
};

class BusySkinnerTest : public SkinRemovalInAnswerTest,
                        public ::testing::WithParamInterface<std::tuple<int, Removal>> {};

TEST_P(BusySkinnerTest, SurvivesItsSkinGoingInsideItsNoticeOrLoop)
{
    const BusySkinner& busy = kBusySkinners[std::get<0>(GetParam())];
    const Removal how = std::get<1>(GetParam());
    CHost host(AnsweringHostClass());
    HWND control = host.Add(busy.cls, "", busy.style, busy.rect, 100);
    busy.prepare(control);
    ASSERT_TRUE(host.Skin());
    ASSERT_NE(SkinOf(control), nullptr);
    busy.begin(control);
    int answered = 0;
    g_answer = [&](UINT m, WPARAM w, LPARAM l) {
        if (!busy.isNotice(m, w, l))
            return false;
        ++answered;
        Remove(how, host, control);
        return true;
    };
    busy.act(control);
    busy.end(control);
    WinTestPumpUntilIdle();
    EXPECT_EQ(answered, 1);
    ASSERT_TRUE(IsWindow(control));
    EXPECT_EQ(SkinOf(control) != nullptr, how == Removal::Reapplied);
    EXPECT_EQ(SkinOf(host) != nullptr, how == Removal::Own || how == Removal::Reapplied);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(CSkinManager::Instance().GetRetiredFileCount(), 0u);
    // What is left behind takes a skin again.
    if (how == Removal::Everything)
        skin->Apply();
    if (how == Removal::Host || how == Removal::Everything) {
        ASSERT_TRUE(host.Skin());
    }
    if (how != Removal::Own) {
        EXPECT_NE(SkinOf(control), nullptr);
    }
}

std::string BusyCaseName(const ::testing::TestParamInfo<std::tuple<int, Removal>>& info)
{
    return std::string(kBusySkinners[std::get<0>(info.param)].name) + "_" + kRemovalNames[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BusySkinnerTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kBusySkinners))),
                                            ::testing::Values(Removal::Own, Removal::Host, Removal::Reapplied,
                                                              Removal::Everything)),
                         BusyCaseName);

// Every control skinner asks the parent before it takes a control on (0x83E8), while the
// parent's own skin is being attached; the parent's answer may take a skin away as well.
class SkinQuestionTest : public SkinRemovalInAnswerTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(SkinQuestionTest, EachSkinSurvivesTheParentsAnswer)
{
    const Removal how = GetParam();
    CHost host(AnsweringHostClass());
    HWND control = host.Add(TRACKBAR_CLASSA, "", 0, RECT{10, 10, 210, 40}, 100);
    int answered = 0;
    g_answer = [&](UINT m, WPARAM, LPARAM l) {
        if (m != WM_SKIN_ASKUNSKINNED || reinterpret_cast<HWND>(l) != control)
            return false;
        ++answered;
        Remove(how, host, control);
        return true;
    };
    // An attach undone by the answer is no success.
    EXPECT_EQ(host.Skin() != FALSE, how == Removal::Own || how == Removal::Reapplied);
    EXPECT_EQ(answered, 1);
    ASSERT_TRUE(IsWindow(control));
    EXPECT_EQ(SkinOf(host) != nullptr, how == Removal::Own || how == Removal::Reapplied);
    EXPECT_EQ(SkinOf(control) != nullptr, how == Removal::Reapplied);
    // A window left without its skin has its own procedure back.
    for (HWND h : {host.Hwnd(), control})
        EXPECT_EQ(CSkinWindow::FromHandle(h), SkinOf(h));
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("text"));
    InvalidateRect(host, nullptr, TRUE);
    WinTestPumpUntilIdle();
}

std::string RemovalName(const ::testing::TestParamInfo<Removal>& info)
{
    return kRemovalNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryRemoval, SkinQuestionTest,
                         ::testing::Values(Removal::Own, Removal::Host, Removal::Reapplied, Removal::Everything),
                         RemovalName);

}  // namespace
