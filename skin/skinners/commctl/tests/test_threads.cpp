// Another thread changes and removes the skin while this one, the window thread, sits in one of
// the skinners' modal states and keeps drawing: a skinned popup menu, a date picker's calendar,
// a dropped combo box, a dragged thumb of skinned scroll bars. Nothing may wait on the other
// thread for good, nor draw from a skin the other thread freed (the sanitizer builds show that).
// A hang ends the process with a report after a bound instead of holding the suite up.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "../../controls/tests/scroll_test_support.h"
#include "SkinEngine.h"
#include "Skinners.h"
#include "commctl_test_support.h"

using namespace cctest;

namespace {

// Ends the process if the test is not over within the bound: threads stuck on each other can be
// neither joined nor left behind.
class Watchdog {
public:
    explicit Watchdog(const char* what, std::chrono::seconds bound = std::chrono::seconds(45))
        : m_thread([this, what, bound] {
              std::unique_lock<std::mutex> lock(m_lock);
              if (!m_done.wait_for(lock, bound, [this] { return m_over; })) {
                  fprintf(stderr, "%s: still not over after %lld s; the threads wait on each other\n", what,
                          static_cast<long long>(bound.count()));
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_over = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_over = false;
    std::thread m_thread;
};

// The other thread: loads one skin and another, takes the host's skin away and gives it back
// (when there is a host), and removes everything, over and over; every change reaches this
// thread's skinned windows here. With a window of skinned bars, it reads and sets them too, and
// takes them away and gives them back.
class Changer {
public:
    Changer(std::vector<std::string> paths, HWND host, int rounds, HWND bars = nullptr)
        : m_thread([this, paths, host, rounds, bars] {
              EXPECT_TRUE(InitSkinLibrary(GetModuleHandleA(nullptr)));
              for (int i = 0; i < rounds; ++i) {
                  if (bars) {
                      // The window's bars as another thread sees them: answered by the window's
                      // own thread, as are their removal and their return.
                      SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
                      EXPECT_TRUE(GetScrollInfo(bars, SB_VERT, &si));
                      SetScrollPos(bars, SB_VERT, i % 50, TRUE);
                      if (i % 10 == 7) {
                          EXPECT_TRUE(RemoveWindowScrollBarSkin(bars));
                          EXPECT_TRUE(SetWindowScrollBarSkin(bars, SB_VERT));
                      }
                  }
                  switch (i % 5) {
                  case 0:
                  case 1: EXPECT_TRUE(LoadSkinFile(paths[size_t(i) % paths.size()].c_str())); break;
                  case 2:
                      if (host)
                          RemoveWindowSkin(host);
                      break;
                  case 3:
                      if (host)
                          SetWindowSkin(host, "Frame");
                      break;
                  case 4:
                      CSkinManager::Instance().Cleanup();
                      EXPECT_TRUE(LoadSkinFile(paths[0].c_str()));
                      if (host)
                          SetWindowSkin(host, "Frame");
                      break;
                  }
                  ++m_rounds;
              }
              ExitSkinLibrary();
              m_over = true;
          })
    {
    }
    ~Changer() { m_thread.join(); }
    bool Over() const { return m_over; }
    int Rounds() const { return m_rounds; }

private:
    std::atomic<int> m_rounds{0};
    std::atomic<bool> m_over{false};
    std::thread m_thread;
};

constexpr int kRounds = 30;

class ThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSkinners();
        auto objects = CommonObjects();
        objects.push_back(sbtest::ScrollBarObject());
        objects.push_back(Named<CSkinComboBoxObject>("ComboBox"));
        objects.push_back(Named<CSkinPopupMenuObject>("PopupMenu"));
        skin = std::make_unique<CFlatSkin>(std::move(objects));
        for (int i = 0; i < 2; ++i) {
            paths.push_back(testing::TempDir() + "threads_" + std::to_string(getpid()) + "_" + std::to_string(i) +
                            ".qvk");
            ASSERT_TRUE(skin->SaveToFile(paths.back().c_str()));
        }
        ASSERT_TRUE(InitSkinLibrary(GetModuleHandleA(nullptr)));
        ASSERT_TRUE(LoadSkinFile(paths[0].c_str())) << GetSkinLastError();
        host = std::make_unique<CHost>();
        WinTestActivate(*host);
        ASSERT_TRUE(SetWindowSkin(*host, "Frame"));
        WinTestPumpUntilIdle();
    }
    void TearDown() override
    {
        WinTestSetIdleHook(nullptr, nullptr);
        WinTestMouseButton(nullptr, WINTEST_LEFT, FALSE, 0, 0);
        WinTestPumpUntilIdle();
        host.reset();
        ExitSkinLibrary();
        EXPECT_EQ(CSkinManager::Instance().GetWindowCount(), 0u);
        for (const std::string& p : paths)
            unlink(p.c_str());
    }
    // Pumps and repaints the window until the changer is over.
    static void DrawUntilOver(const Changer& changer, HWND window, const std::function<void(int)>& step)
    {
        for (int i = 0; !changer.Over(); ++i) {
            step(i);
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            WinTestPumpUntilIdle();
            std::this_thread::yield();
        }
        WinTestPumpUntilIdle();
    }

    std::unique_ptr<CFlatSkin> skin;
    std::vector<std::string> paths;
    std::unique_ptr<CHost> host;
};

TEST_F(ThreadsTest, APopupMenuOpenWhileAnotherThreadChangesAndRemovesTheSkin)
{
    const Watchdog watchdog("popup menu");
    HMENU menu = CreatePopupMenu();
    for (UINT id = 1; id <= 6; ++id)
        AppendMenuA(menu, MF_STRING, id, ("Entry " + std::to_string(id)).c_str());
    std::unique_ptr<Changer> changer;
    int turns = 0;
    // Each idle turn of the menu's loop moves over another row (a repaint from the skin) and
    // keeps the loop awake; Escape once the other thread is over.
    struct Turn {
        std::unique_ptr<Changer>* changer;
        int* turns;
        HWND host;
        std::vector<std::string>* paths;
    } turn{&changer, &turns, *host, &paths};
    WinTestSetIdleHook(
        [](int, HWND window, void* data) {
            auto* t = static_cast<Turn*>(data);
            if (!*t->changer)
                t->changer->reset(new Changer(*t->paths, t->host, kRounds));
            if ((*t->changer)->Over()) {
                WinTestKeyPress(VK_ESCAPE);
                return;
            }
            ++*t->turns;
            RECT rc{};
            if (window && GetWindowRect(window, &rc))
                WinTestMouseMove(nullptr, (rc.left + rc.right) / 2, rc.top + 4 + (*t->turns % 6) * 18);
            PostMessageA(t->host, WM_NULL, 0, 0);
            std::this_thread::yield();
        },
        &turn);
    TrackSkinPopupMenu(menu, TPM_RETURNCMD, 80, 80, *host);
    WinTestSetIdleHook(nullptr, nullptr);
    ASSERT_TRUE(changer);
    changer.reset();
    DestroyMenu(menu);
    EXPECT_GT(turns, 0);
    // No popup window is left.
    EXPECT_EQ(FindWindowA("QuorventaPopupMenuWnd", nullptr), nullptr);
}

TEST_F(ThreadsTest, ADatePickersCalendarOpenWhileAnotherThreadChangesAndRemovesTheSkin)
{
    const Watchdog watchdog("date picker");
    HWND date = host->Add(DATETIMEPICK_CLASSA, "", 0, RECT{10, 10, 200, 34}, 100);
    ASSERT_TRUE(SetWindowSkin(*host, "Frame") || CSkinManager::Instance().FindSkinWindow(*host));
    WinTestPumpUntilIdle();
    std::unique_ptr<Changer> changer;
    struct Turn {
        std::unique_ptr<Changer>* changer;
        HWND host;
        std::vector<std::string>* paths;
        int turns = 0;
    } turn{&changer, *host, &paths};
    WinTestSetIdleHook(
        [](int, HWND, void* data) {
            auto* t = static_cast<Turn*>(data);
            if (!*t->changer)
                t->changer->reset(new Changer(*t->paths, t->host, kRounds));
            if ((*t->changer)->Over()) {
                WinTestKeyPress(VK_ESCAPE);
                return;
            }
            ++t->turns;
            RedrawWindow(t->host, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
            PostMessageA(t->host, WM_NULL, 0, 0);
            std::this_thread::yield();
        },
        &turn);
    SetFocus(date);
    WinTestKeyPress(VK_F4);
    // The calendar's loop runs until the changer is over (or the skin's removal ended it); the
    // program's loop here takes over after that.
    for (int i = 0; i < 100000 && !(changer && changer->Over()); ++i)
        WinTestPumpUntilIdle();
    WinTestSetIdleHook(nullptr, nullptr);
    ASSERT_TRUE(changer);
    changer.reset();
    WinTestPumpUntilIdle();
    EXPECT_TRUE(IsWindow(date));
    EXPECT_GT(turn.turns, 0);
}

TEST_F(ThreadsTest, ADroppedComboBoxWhileAnotherThreadChangesAndRemovesTheSkin)
{
    const Watchdog watchdog("combo box");
    HWND combo = host->Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 160, 150}, 101);
    for (int i = 0; i < 20; ++i)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Row " + std::to_string(i)).c_str()));
    WinTestPumpUntilIdle();
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    WinTestPumpUntilIdle();
    const Changer changer(paths, *host, kRounds);
    DrawUntilOver(changer, *host, [combo](int i) { SendMessageA(combo, CB_SETCURSEL, WPARAM(i % 20), 0); });
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    WinTestPumpUntilIdle();
    EXPECT_EQ(changer.Rounds(), kRounds);
}

TEST_F(ThreadsTest, AThumbDraggedWhileAnotherThreadChangesAndRemovesTheSkin)
{
    const Watchdog watchdog("thumb drag");
    // No window of the manager's here: the other thread's changes never wait for this one, so
    // its removals free the skin while the bars paint from it, unless the painting holds it. Its
    // calls on the bars wait for this thread, which answers them between two moves.
    host.reset();
    HWND scrolled = sbtest::MakeScrolled(WS_VSCROLL);
    ASSERT_TRUE(SetWindowScrollBarSkin(scrolled, SB_VERT));
    WinTestPumpUntilIdle();
    sbtest::Press(scrolled, sbtest::OnVBar(scrolled, 21));
    WinTestPumpUntilIdle();
    {
        const Changer changer(paths, nullptr, kRounds * 4, scrolled);
        DrawUntilOver(changer, scrolled, [scrolled](int i) {
            sbtest::MoveTo(scrolled, sbtest::OnVBar(scrolled, 21 + (i * 7) % 90));
        });
        EXPECT_EQ(changer.Rounds(), kRounds * 4);
    }
    sbtest::Release(scrolled, sbtest::OnVBar(scrolled, 60));
    WinTestPumpUntilIdle();
    EXPECT_TRUE(RemoveWindowScrollBarSkin(scrolled));
    DestroyWindow(scrolled);
}

}  // namespace
