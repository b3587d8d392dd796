// The engine used from several threads at once, as the program uses it (its window thread and its
// conversion worker): skin changes and removals on threads that each own skinned windows, the
// scroll-bar list beside a thread that asks about it, a skin taken away while its window's thread
// is inside it, and the reads of the current skin beside a thread that replaces it. A deadlock
// fails the test after a bound instead of holding the suite up.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <set>
#include <thread>

#include "SkinManager.h"
#include "SkinWindow.h"
#include "test_engine_support.h"
#include "wait_until.h"

using namespace enginetest;

namespace {

using namespace std::chrono_literals;

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Waits for the threads' work with a bound; threads stuck on each other can be neither joined nor
// left behind, so the process ends with the report.
void FinishOrAbort(std::vector<std::future<void>>& work, std::chrono::seconds bound, const char* what) {
    const auto end = std::chrono::steady_clock::now() + bound;
    for (auto& f : work) {
        if (f.wait_until(end) != std::future_status::ready) {
            ADD_FAILURE() << what << ": the threads still wait on each other after " << bound.count() << " s";
            fprintf(stderr, "%s: deadlock\n", what);
            std::abort();
        }
        f.get();
    }
}

class Threads : public EngineFixture {
protected:
    void SetUp() override {
        // This thread keeps the engine up while the others start and end it.
        ASSERT_TRUE(InitSkinLibrary(Instance()));
        path = WriteTestSkin("threads.qvk");
        ASSERT_TRUE(LoadSkinFile(path.c_str()));
    }
    std::string path;
};

// Both threads own a skinned window and, at the same time, load the skin, take their own and
// the other's window's skin away and skin their window again. Each change reaches the other
// thread's window on that thread, so neither may wait for the other while holding a lock.
TEST_F(Threads, TwoWindowThreadsChangingAndRemovingTheSkinAtOnceNeverWaitOnEachOther) {
    constexpr int kRounds = 60;
    std::atomic<HWND> windows[2] = {};
    std::atomic<int> ready{0}, finished{0};
    auto run = [&](int me) {
        EXPECT_TRUE(InitSkinLibrary(Instance()));
        HWND own = MakeWindow();
        EXPECT_TRUE(SetWindowSkin(own, "Frame"));
        windows[me] = own;
        ++ready;
        testwait::Until([&] { return ready == 2; }, 20s, Pump);
        const HWND other = windows[1 - me];
        for (int i = 0; i < kRounds; ++i) {
            switch ((i + me) % 5) {
            case 0: EXPECT_TRUE(LoadSkinFile(path.c_str())); break;
            case 1: RemoveWindowSkin(own); break;
            case 2: SetWindowSkin(own, "Frame"); break;
            case 3: RemoveWindowSkin(other); break;
            case 4: RedrawWindow(own, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW); break;
            }
            Pump();
        }
        // The other thread may still send its changes here.
        ++finished;
        testwait::Until([&] { return finished == 2; }, 20s, Pump);
        DestroyWindow(own);
        ExitSkinLibrary();
    };
    for (int repeat = 0; repeat < 3; ++repeat) {
        ready = 0;
        finished = 0;
        std::vector<std::future<void>> work;
        work.push_back(std::async(std::launch::async, run, 0));
        work.push_back(std::async(std::launch::async, run, 1));
        FinishOrAbort(work, 15s, "two threads changing the skin");
    }
    EXPECT_EQ(CSkinManager::Instance().GetWindowCount(), 0u);
    EXPECT_TRUE(SkinEngine::IsStarted());
}

// A scroll-bar service that sizes a window's bars as the real one does: the frame is computed
// again, which sends WM_NCCALCSIZE to the window on its own thread. Before it does, it lets the
// window's thread ask the engine about the window's bars, and waits until that thread asks.
std::atomic<int> g_step{0};
std::set<HWND> g_records;
std::mutex g_recordsLock;

BOOL FakeInitialize(HWND hwnd) {
    std::lock_guard<std::mutex> g(g_recordsLock);
    return g_records.insert(hwnd).second;
}
HRESULT FakeUninitialize(HWND hwnd) {
    std::lock_guard<std::mutex> g(g_recordsLock);
    return g_records.erase(hwnd) ? S_OK : E_FAIL;
}
BOOL FakeHasRecord(HWND hwnd) {
    std::lock_guard<std::mutex> g(g_recordsLock);
    return g_records.count(hwnd) != 0;
}
BOOL FakeSetSize(HWND hwnd, int, int, int) {
    if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId() && g_step == 1) {
        g_step = 2;
        testwait::Until([] { return g_step == 3; }, 5s);
    }
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}
BOOL FakeSetStyle(HWND, int, int) { return TRUE; }
BOOL FakeSetMinThumb(HWND, int, int) { return TRUE; }

const SkinScrollBarService kFakeBars = {&FakeInitialize, &FakeUninitialize, &FakeHasRecord, &FakeSetSize,
                                        &FakeSetStyle,   &FakeSetMinThumb,  nullptr,        nullptr,
                                        nullptr,         nullptr,           nullptr,        nullptr,
                                        nullptr,         nullptr,           nullptr};

TEST_F(Threads, LoadingASkinSizesAnotherThreadsBarsWhileThatThreadAsksAboutThem) {
    SetSkinScrollBarService(&kFakeBars);
    g_step = 0;
    std::atomic<HWND> barred{nullptr};
    std::atomic<bool> done{false};
    std::vector<std::future<void>> work;
    work.push_back(std::async(std::launch::async, [&] {
        EXPECT_TRUE(InitSkinLibrary(Instance()));
        HWND h = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL);
        EXPECT_TRUE(SetWindowScrollBarSkin(h, SB_BOTH));
        EXPECT_TRUE(SkinEngine::HasSkinnedScrollBars(h));
        barred = h;
        while (!done) {
            if (g_step == 2) {
                g_step = 3;
                // Answered at once, whatever the loading thread is doing with the list.
                EXPECT_TRUE(SkinEngine::HasSkinnedScrollBars(h));
            }
            Pump();
            std::this_thread::yield();
        }
        EXPECT_TRUE(RemoveWindowScrollBarSkin(h));
        EXPECT_FALSE(SkinEngine::HasSkinnedScrollBars(h));
        DestroyWindow(h);
        ExitSkinLibrary();
    }));
    ASSERT_TRUE(testwait::Until([&] { return barred != nullptr; }, 20s));
    auto load = std::async(std::launch::async, [&] {
        g_step = 1;
        EXPECT_TRUE(LoadSkinFile(path.c_str()));
        done = true;
    });
    work.push_back(std::move(load));
    FinishOrAbort(work, 20s, "sizing another thread's bars");
    EXPECT_EQ(g_step.load(), 3);
    std::lock_guard<std::mutex> g(g_recordsLock);
    EXPECT_TRUE(g_records.empty());
}

// A window of a thread that never started the engine: nothing there takes the work of skinning
// it, so every call that would attach a skin or skinned bars to it fails as on an engine that is
// not started, and leaves it as it is.
TEST_F(Threads, AttachingAWindowOfAThreadThatNeverStartedTheEngineFailsWith19) {
    SetSkinScrollBarService(&kFakeBars);
    std::promise<HWND> made;
    std::atomic<bool> over{false};
    std::vector<std::future<void>> work;
    work.push_back(std::async(std::launch::async, [&] {
        const HWND h = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL);
        made.set_value(h);
        testwait::Until([&] { return over.load(); }, 20s, Pump);
        DestroyWindow(h);
    }));
    const HWND h = made.get_future().get();
    const std::function<BOOL()> attaches[] = {
        [&] { return SetWindowSkin(h, "Frame"); },
        [&] { return SetDialogWindowSkin(h, nullptr); },
        [&] { return SetSingleDialogSkin(h, "Frame"); },
        [&] { return SkinControlWindow(h, "Frame", nullptr); },
        [&] { return SetWindowScrollBarSkin(h, SB_VERT); },
    };
    for (const auto& attach : attaches) {
        EXPECT_FALSE(attach());
        EXPECT_EQ(GetSkinLastError(), SKINERR_NOT_STARTED);
    }
    EXPECT_EQ(CSkinManager::Instance().FindSkinWindow(h), nullptr);
    EXPECT_FALSE(FakeHasRecord(h));
    EXPECT_FALSE(SkinEngine::HasSkinnedScrollBars(h));
    over = true;
    FinishOrAbort(work, 20s, "a window of an unstarted thread");
}

// The window's own procedure runs a message loop of its own (a menu, a drag) when told to,
// painting its frame meanwhile, until its skin is gone; the skin is taken away from another
// thread, and the window's thread returns into it. Whichever thread lets go of the skin last
// frees it, once.
std::atomic<int> g_loops{0};
LRESULT CALLBACK LoopingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_APP) {
        ++g_loops;
        testwait::Until([h] { return CSkinWindow::FromHandle(h) == nullptr; }, 20s, [h] {
            RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
            Pump();
        });
        return 1;
    }
    return DefWindowProcA(h, m, w, l);
}

TEST_F(Threads, TheSkinsAreTakenAwayWhileTheirWindowsThreadIsInsideOneOfThem) {
    constexpr int kRounds = 20;
    g_loops = 0;
    std::atomic<HWND> looping{nullptr};
    std::atomic<bool> over{false};
    std::vector<std::future<void>> work;
    work.push_back(std::async(std::launch::async, [&] {
        EXPECT_TRUE(InitSkinLibrary(Instance()));
        HWND h = MakeWindow(WS_OVERLAPPEDWINDOW, &LoopingProc);
        looping = h;
        testwait::Until([&] { return over.load(); }, 40s, Pump);
        DestroyWindow(h);
        ExitSkinLibrary();
    }));
    // The window's thread is let go however this thread leaves.
    struct LetGo {
        std::atomic<bool>& over;
        ~LetGo() { over = true; }
    } letGo{over};
    ASSERT_TRUE(testwait::Until([&] { return looping != nullptr; }, 20s));
    const HWND h = looping;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(LoadSkinFile(path.c_str()));
        ASSERT_TRUE(SetWindowSkin(h, "Frame"));
        ASSERT_TRUE(PostMessageA(h, WM_APP, 0, 0));
        ASSERT_TRUE(testwait::Until([&] { return g_loops == round + 1; }, 20s));
        // Detached on the window's thread inside its loop, then freed by whichever thread lets
        // go last.
        CSkinManager::Instance().Cleanup();
        EXPECT_EQ(CSkinManager::Instance().GetWindowCount(), 0u);
    }
    over = true;
    FinishOrAbort(work, 20s, "a skin taken away under its window's loop");
    // The window worked on without its skin.
    EXPECT_EQ(g_loops.load(), kRounds);
}

// The window's own thread asks about its window's skin (its menu, name, caption text) while
// another thread skins the window, cleans every skin up and loads again: the clean-up detaches
// the skin there, then frees it here, and the window's thread may have found it in between.
TEST_F(Threads, AWindowsOwnFunctionsRunWhileAnotherThreadCleansItsSkinUp) {
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> stop{false};
    std::vector<std::future<void>> work;
    work.push_back(std::async(std::launch::async, [&] {
        EXPECT_TRUE(InitSkinLibrary(Instance()));
        const HWND h = MakeWindow();
        HMENU menu = CreateMenu();
        window = h;
        while (!stop) {
            for (int i = 0; i < 50; ++i) {
                GetSkinWindowMenu(h);
                SetWindowSkinName(h, "named");
                char text[32];
                GetSkinCaptionText(h, "Caption", text, sizeof text);
                SetSkinWindowMenu(h, menu);
            }
            Pump();
        }
        DestroyWindow(h);
        DestroyMenu(menu);
        ExitSkinLibrary();
    }));
    struct LetGo {
        std::atomic<bool>& stop;
        ~LetGo() { stop = true; }
    } letGo{stop};
    ASSERT_TRUE(testwait::Until([&] { return window.load() != nullptr; }, 20s));
    for (int round = 0; round < 150; ++round) {
        SetWindowSkin(window, "Frame");
        CSkinManager::Instance().Cleanup();
        ASSERT_TRUE(LoadSkinFile(path.c_str()));
    }
    stop = true;
    FinishOrAbort(work, 20s, "a window's functions beside a clean-up");
}

// Reads of the current skin by the public functions, beside a thread that replaces the skin over
// and over: each read keeps the file it reads from until it is done.
TEST_F(Threads, ImageListsBitmapsAndBarSizesReadTheSkinWhileAnotherThreadReplacesIt) {
    SetSkinScrollBarService(&kFakeBars);
    g_step = 0;
    // A large picture makes each read long.
    CSkinFile big;
    BuildTestSkin(big);
    auto picture = skintest::MakePicture(512, 256);
    auto image = std::make_unique<CSkinImageObject>();
    image->SetName("large");
    image->SetImage(picture, 1);
    big.AddImage(std::move(image));
    auto list = skintest::Make<CSkinImageListObject>("LargeIcons");
    list->m_nCellWidth = 16;
    list->m_nCellHeight = 16;
    list->m_nDepthIndex = 6;
    list->m_strip.Set("large", 0, 0, 512, 256, 0);
    big.AddObject(std::move(list));
    const std::string bigPath = TempPath("threads-big.qvk");
    ASSERT_TRUE(big.SaveToFile(bigPath.c_str()));
    ASSERT_TRUE(LoadSkinFile(bigPath.c_str()));

    HWND barred = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL);
    std::atomic<bool> stop{false};
    std::vector<std::future<void>> work;
    work.push_back(std::async(std::launch::async, [&] {
        EXPECT_TRUE(InitSkinLibrary(Instance()));
        for (int i = 0; i < 40 && !stop; ++i) EXPECT_TRUE(LoadSkinFile(bigPath.c_str()));
        stop = true;
        ExitSkinLibrary();
    }));
    int reads = 0;
    while (!stop) {
        if (HIMAGELIST list = CreateSkinImageList("LargeIcons")) ImageList_Destroy(list);
        if (HBITMAP bitmap = GetSkinImageBitmap("large")) DeleteObject(bitmap);
        if (SetWindowScrollBarSkin(barred, SB_VERT)) RemoveWindowScrollBarSkin(barred);
        ++reads;
        Pump();
    }
    FinishOrAbort(work, 40s, "reading the skin while it is replaced");
    EXPECT_GT(reads, 0);
    DestroyWindow(barred);
}

}  // namespace
