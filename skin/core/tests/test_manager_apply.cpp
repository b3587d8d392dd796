// Applying a new skin to every skinned window, clean-up, and windows of other threads.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <tuple>

#include "SkinnerRegistry.h"
#include "test_skinwnd_support.h"

using namespace skinwnd;

namespace {

// A skin that notes on which thread it was given objects and detached.
class RecordingSkin : public CSkinWindow {
public:
    CSkinObject* SetSkinObject(CSkinObject* object) override
    {
        objectThread = GetCurrentThreadId();
        ++objectCalls;
        return CSkinWindow::SetSkinObject(object);
    }
    void Detach() override
    {
        detachThread = GetCurrentThreadId();
        if (detachOut)
            *detachOut = detachThread;
        CSkinWindow::Detach();
    }
    bool IsMdiClient() override { return mdiClient; }
    DWORD objectThread = 0, detachThread = 0;
    DWORD* detachOut = nullptr;  // outlives the skin
    int objectCalls = 0;
    bool mdiClient = false;
};

// A skin file that tells when it is deleted.
class TrackedFile : public CSkinFile {
public:
    explicit TrackedFile(bool* deleted) : m_deleted(deleted) {}
    ~TrackedFile() override { *m_deleted = true; }
    bool* m_deleted;
};

// Only the window objects of the test skin: every control loses its look.
CSkinFile* FramesOnly(CSkinFile* file)
{
    for (int i = 0; i < 9; ++i)
        AddSolidPicture(*file, ("p" + std::to_string(i)).c_str(), 8, 8, PartColor(8 - i));
    for (const char* name : {"Dialog", "Frame"}) {
        auto f = Named<CSkinFrameWndObject>(name);
        SetTestFrame(*f);
        file->AddObject(std::move(f));
    }
    return file;
}

int g_notices = 0;
void CountNotice() { ++g_notices; }

using ApplyTest = ManagerFixture;

TEST_F(ApplyTest, NullFileIsRefused)
{
    CSkinFile* before = Manager().GetSkinFile();
    EXPECT_EQ(Manager().ApplySkinToAllWindows(nullptr), 0);
    EXPECT_EQ(Manager().GetSkinFile(), before);
}

TEST_F(ApplyTest, SkinsGetTheNewFilesObjectsAndLoseThemWhereItHasNone)
{
    HWND top = Keep(MakeTop());
    HWND button = Keep(MakeChild(top, "Button", BS_PUSHBUTTON, 3));
    HWND client = Keep(MakeChild(top, "SkinWndTest", 0, 4));
    const WNDPROC buttonProc = ProcOf(button);
    ASSERT_TRUE(Manager().AttachFrameSkin(top, "Frame"));
    ASSERT_NE(Manager().FindSkinWindow(button), nullptr);
    auto* mdi = new RecordingSkin;
    mdi->mdiClient = true;
    ASSERT_EQ(Manager().RegisterWindow(mdi, client), 1);
    mdi->SetSkinObject(Manager().GetSkinFile()->FindObject("CheckBox"));
    ASSERT_TRUE(mdi->Attach(client));

    bool oldDeleted = false;
    // The old file goes only after the new one is in place.
    ASSERT_EQ(Manager().ApplySkinToAllWindows(FramesOnly(new TrackedFile(&oldDeleted))), 1);
    ASSERT_FALSE(oldDeleted);
    Manager().SetChangeNotifier(&CountNotice);
    g_notices = 0;
    CSkinFile* file = new CSkinFile;
    FramesOnly(file);
    ASSERT_EQ(Manager().ApplySkinToAllWindows(file), 1);
    EXPECT_TRUE(oldDeleted);
    EXPECT_EQ(g_notices, 1);
    EXPECT_EQ(Manager().GetSkinFile(), file);

    CSkinWindow* frame = Manager().FindSkinWindow(top);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetSkinObject(), file->FindObject("Frame"));
    // The button has no look in the new skin: it is unskinned, its procedure back.
    EXPECT_EQ(Manager().FindSkinWindow(button), nullptr);
    EXPECT_EQ(ProcOf(button), buttonProc);
    EXPECT_EQ(frame->GetChildControls().count(button), 0u);
    // The MDI client stays skinned, but keeps nothing of the deleted file.
    EXPECT_EQ(Manager().FindSkinWindow(client), mdi);
    EXPECT_EQ(mdi->GetSkinObject(), nullptr);
}

TEST_F(ApplyTest, ANamedObjectOfAnotherTypeIsNotTaken)
{
    HWND a = Keep(MakeTop());
    HWND b = Keep(MakeChild(a, "SkinWndTest"));
    ASSERT_TRUE(Manager().CreateControlSkin(b, "Button", nullptr));
    auto* file = new CSkinFile;
    file->AddObject(Named<CSkinStaticObject>("Button"));  // same name, another record
    file->AddObject(Named<CSkinButtonObject>("OtherButton"));
    ASSERT_EQ(Manager().ApplySkinToAllWindows(file), 1);
    ASSERT_NE(Manager().FindSkinWindow(b), nullptr);
    EXPECT_EQ(Manager().FindSkinWindow(b)->GetSkinObject(), file->FindObject("OtherButton"));
}

// Both windows destroy the other one when told about the new colours: whichever comes first
// in the walk takes a window out of the map that the walk has still to visit.
HWND g_partner[2];
bool g_armed = false;
LRESULT CALLBACK DestroyPartnerProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_SYSCOLORCHANGE && g_armed) {
        g_armed = false;
        DestroyWindow(h == g_partner[0] ? g_partner[1] : g_partner[0]);
    }
    return DefWindowProcA(h, m, w, l);
}

TEST_F(ApplyTest, AWindowDestroyedDuringTheWalkIsSkippedSafely)
{
    EnsureClass("SkinWndPartner", &DestroyPartnerProc);
    for (HWND& h : g_partner) {
        h = Keep(MakeTop(WS_OVERLAPPEDWINDOW, "SkinWndPartner"));
        Keep(MakeChild(h, "Button", BS_PUSHBUTTON));
        ASSERT_TRUE(Manager().AttachFrameSkin(h, "Frame"));
    }
    ASSERT_EQ(Manager().GetWindowCount(), 4u);
    g_armed = true;
    ASSERT_EQ(Manager().ApplySkinToAllWindows(MakeTestSkin().release()), 1);
    EXPECT_FALSE(g_armed);
    EXPECT_EQ(IsWindow(g_partner[0]) + IsWindow(g_partner[1]), 1);
    EXPECT_EQ(Manager().GetWindowCount(), 2u);
}

// A window that takes its own skin away while it handles a message.
LRESULT CALLBACK RemoveSelfProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_SYSCOLORCHANGE && GetPropA(h, "remove-me")) {
        RemovePropA(h, "remove-me");
        CSkinManager::Instance().RemoveSkin(h, FALSE);
    }
    return DefWindowProcA(h, m, w, l);
}

TEST_F(ApplyTest, ASkinRemovedInsideItsOwnProcedureDuringTheWalk)
{
    EnsureClass("SkinWndRemoveSelf", &RemoveSelfProc);
    HWND h = Keep(MakeTop(WS_OVERLAPPEDWINDOW, "SkinWndRemoveSelf"));
    const WNDPROC original = ProcOf(h);
    ASSERT_TRUE(Manager().AttachFrameSkin(h, "Frame"));
    SetPropA(h, "remove-me", h);
    ASSERT_EQ(Manager().ApplySkinToAllWindows(MakeTestSkin().release()), 1);
    EXPECT_EQ(Manager().FindSkinWindow(h), nullptr);
    EXPECT_EQ(ProcOf(h), original);
    // The window still works after its skin is gone.
    EXPECT_EQ(SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("after")), TRUE);
}

TEST_F(ApplyTest, CleanupDetachesEverySkinAndLeavesAnEmptySkin)
{
    HWND top = Keep(MakeTop());
    HWND button = Keep(MakeChild(top, "Button", BS_AUTOCHECKBOX));
    const WNDPROC topProc = ProcOf(top), buttonProc = ProcOf(button);
    ASSERT_TRUE(Manager().AttachFrameSkin(top, "Frame"));
    ASSERT_EQ(Manager().GetWindowCount(), 2u);
    Manager().Cleanup();
    EXPECT_EQ(Manager().GetWindowCount(), 0u);
    EXPECT_EQ(ProcOf(top), topProc);
    EXPECT_EQ(ProcOf(button), buttonProc);
    ASSERT_NE(Manager().GetSkinFile(), nullptr);
    EXPECT_TRUE(Manager().GetSkinFile()->GetObjects().empty());
    EXPECT_FALSE(Manager().AttachFrameSkin(top, nullptr));  // nothing to attach from
}

// A skin that runs something of the test's when it is detached, before it lets go.
class DetachingSkin : public CSkinWindow {
public:
    void Detach() override
    {
        if (auto run = std::move(onDetach))
            run();
        CSkinWindow::Detach();
    }
    std::function<void()> onDetach;
};

TEST_F(ApplyTest, ACleanUpLeavesTheSkinsOfANewerChangeAlone)
{
    // A clean-up waits on each window's detach. Meanwhile a newer change begins (here from the
    // detach itself; a start-up on another thread after an older last shut-down does the same):
    // it loads a skin and skins a window. The clean-up's further rounds must leave that to it.
    HWND first = Keep(MakeTop());
    HWND later = Keep(MakeTop());
    auto* skin = new DetachingSkin;
    ASSERT_EQ(Manager().RegisterWindow(skin, first), 1);
    skin->SetSkinObject(Manager().GetSkinFile()->FindObject("Frame"));
    ASSERT_TRUE(skin->Attach(first));
    skin->onDetach = [&] {
        ASSERT_EQ(Manager().ApplySkinToAllWindows(MakeTestSkin().release()), 1);
        ASSERT_TRUE(Manager().AttachFrameSkin(later, "Frame"));
    };
    Manager().Cleanup();
    EXPECT_EQ(Manager().FindSkinWindow(first), nullptr);
    CSkinWindow* kept = Manager().FindSkinWindow(later);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetHwnd(), later);
    EXPECT_EQ(kept->GetSkinObject()->GetOwner(), Manager().GetSkinFile());
    EXPECT_NE(Manager().GetSkinFile()->FindObject("Frame"), nullptr);
}

// A window living on a thread of its own, with its message loop.
class WindowThread {
public:
    explicit WindowThread(const std::function<void(HWND)>& prepare = nullptr)
    {
        std::promise<void> ready;
        auto started = ready.get_future();
        m_thread = std::thread([this, prepare, &ready] {
            TestHooks::Install();  // as every skinned GUI thread has
            m_hwnd = MakeTop();
            m_tid = GetCurrentThreadId();
            if (prepare)
                prepare(m_hwnd);
            ready.set_value();
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0) > 0)
                DispatchMessageA(&msg);
            DestroyWindow(m_hwnd);
            TestHooks::Remove();
        });
        started.wait();
    }
    ~WindowThread()
    {
        PostThreadMessageA(m_tid, WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND Hwnd() const { return m_hwnd; }
    DWORD Tid() const { return m_tid; }

private:
    std::thread m_thread;
    HWND m_hwnd = nullptr;
    DWORD m_tid = 0;
};

TEST_F(ApplyTest, WindowsOfAnotherThreadAreChangedOnThatThread)
{
    RecordingSkin* skin = nullptr;
    WindowThread other([&](HWND h) {
        skin = new RecordingSkin;
        ASSERT_EQ(Manager().RegisterWindow(skin, h), 1);
        skin->SetSkinObject(Manager().GetSkinFile()->FindObject("Frame"));
        ASSERT_TRUE(skin->Attach(h));
    });
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(Manager().ApplySkinToAllWindows(MakeTestSkin().release()), 1);
    EXPECT_EQ(skin->objectThread, other.Tid());
    EXPECT_EQ(skin->GetSkinObject(), Manager().GetSkinFile()->FindObject("Frame"));
    EXPECT_EQ(skin->detachThread, 0u);

    // Removing it from here detaches it there, where its procedure runs.
    DWORD detachedOn = 0;
    skin->detachOut = &detachedOn;
    ASSERT_TRUE(Manager().RemoveSkin(other.Hwnd(), FALSE));
    EXPECT_EQ(detachedOn, other.Tid());
    EXPECT_EQ(Manager().FindSkinWindow(other.Hwnd()), nullptr);
    EXPECT_NE(ProcOf(other.Hwnd()), &CSkinWindow::StaticWindowProc);
}

TEST_F(ApplyTest, AttachingAWindowOfAnotherThreadSubclassesItThere)
{
    WindowThread other;
    // Only a thread with its hooks takes work from others: this one has none.
    HWND unhooked = nullptr;
    DWORD unhookedTid = 0;
    std::promise<void> made;
    std::thread plain([&] {
        unhooked = MakeTop();
        unhookedTid = GetCurrentThreadId();
        made.set_value();
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        DestroyWindow(unhooked);
    });
    made.get_future().wait();
    EXPECT_FALSE(Manager().AttachFrameSkin(unhooked, "Frame"));
    EXPECT_EQ(Manager().GetWindowCount(), 0u);
    PostThreadMessageA(unhookedTid, WM_QUIT, 0, 0);
    plain.join();

    ASSERT_TRUE(Manager().AttachFrameSkin(other.Hwnd(), "Frame"));
    EXPECT_EQ(ProcOf(other.Hwnd()), &CSkinWindow::StaticWindowProc);
    EXPECT_EQ(Manager().FindSkinWindow(other.Hwnd())->GetHwnd(), other.Hwnd());
    Manager().Cleanup();
    EXPECT_NE(ProcOf(other.Hwnd()), &CSkinWindow::StaticWindowProc);
}


// Counts the skins the replacer below has applied; the dialog maker gives it time to apply
// some between finding the object and entering the window, where a replacement used to slip in.
std::atomic<int> g_applied{0};

CSkinWindow* SlowDialogMaker()
{
    const int seen = g_applied;
    for (int spin = 0; spin < 2000 && g_applied < seen + 2; ++spin)
        std::this_thread::yield();
    return new CSkinWindow;
}

TEST_F(ApplyTest, AttachingWhileAnotherThreadReplacesTheSkinKeepsObjectsOfTheCurrentFile)
{
    // Another thread replaces the skin over and over while this one attaches windows. No skin
    // may keep an object of a file that was replaced (and deleted).
    std::vector<std::unique_ptr<CSkinFile>> skins;
    for (int i = 0; i < 600; ++i)
        skins.push_back(MakeTestSkin());
    ASSERT_TRUE(RegisterWindowSkinner(SKINKIND_DIALOG, &SlowDialogMaker));
    g_applied = 0;
    std::atomic<bool> finished{false};
    // The replacer keeps pace with the attaching below (six skins an attach at most), so a busy
    // machine that slows this thread more than the other still sees attaches among replacements.
    std::atomic<int> attempts{0};
    std::atomic<bool> attaching{true};
    std::thread replacer([&] {
        for (size_t k = 0; k < skins.size(); ++k) {
            while (attaching && attempts < int(k / 6))
                std::this_thread::yield();
            Manager().ApplySkinToAllWindows(skins[k].release());
            ++g_applied;
        }
        finished = true;
    });
    const auto pump = [] {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int attached = 0;
    for (int i = 0; i < 100 && !finished && std::chrono::steady_clock::now() < deadline; ++i) {
        HWND h = Keep(MakeTop());
        // Counted before the attach, so the replacer may run on into it.
        ++attempts;
        attached += Manager().AttachDialogSkin(h, "Dialog") ? 1 : 0;
        pump();
        CSkinWindow* skin = Manager().FindSkinWindow(h);
        ASSERT_NE(skin, nullptr);
        // Kept every tenth: the replacer's walk stays short.
        if (i % 10 != 0) {
            Manager().RemoveSkin(h, FALSE);
            DestroyWindow(h);
        }
    }
    attaching = false;
    // The replacer may be waiting for this thread to answer.
    while (!finished && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(30))
        pump();
    RegisterWindowSkinner(SKINKIND_DIALOG, nullptr);
    ASSERT_TRUE(finished);
    replacer.join();
    EXPECT_GT(attached, 10);

    CSkinFile* current = Manager().GetSkinFile();
    for (HWND h : m_windows) {
        if (!IsWindow(h))
            continue;
        CSkinWindow* skin = Manager().FindSkinWindow(h);
        ASSERT_NE(skin, nullptr);
        ASSERT_NE(skin->GetSkinObject(), nullptr);
        EXPECT_EQ(skin->GetSkinObject()->GetOwner(), current);
    }
}



// ---- every answer from every notice the manager sends while it changes or removes skins --------

// What the manager sends the answering window while the trigger runs.
enum class Notice { SysColor, ChangeNotice, RemoveRecalc, CleanupRecalc, LostObjectRecalc, ControlAttach };
const char* const kNoticeNames[] = {"SysColor",         "ChangeNotice",    "RemoveRecalc", "CleanupRecalc",
                                    "LostObjectRecalc", "ControlAttach"};
// What the window does about it, once.
enum class Answer { RemoveOwn, RemoveOther, DestroyOther, Reapply, RemoveAll };
const char* const kAnswerNames[] = {"RemoveOwn", "RemoveOther", "DestroyOther", "Reapply", "RemoveAll"};

constexpr UINT kChangeNotice = 0x0BD0;

struct Answering {
    UINT message = 0;
    Answer answer = Answer::RemoveOwn;
    HWND self = nullptr, other = nullptr;
    int answered = 0;
};
Answering g_answering;

// The engine's notifier, for the two windows.
void SendChangeNotice()
{
    for (HWND h : {g_answering.self, g_answering.other})
        if (IsWindow(h))
            SendMessageA(h, kChangeNotice, 0, 0);
}

LRESULT CALLBACK AnsweringProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    Answering& a = g_answering;
    if (a.message && m == a.message && !a.answered) {
        ++a.answered;
        CSkinManager& manager = CSkinManager::Instance();
        switch (a.answer) {
        case Answer::RemoveOwn:
            manager.RemoveSkin(h, FALSE);
            break;
        case Answer::RemoveOther:
            manager.RemoveSkin(a.other, FALSE);
            break;
        case Answer::DestroyOther:
            DestroyWindow(a.other);
            break;
        case Answer::Reapply:
            manager.ApplySkinToAllWindows(MakeTestSkin().release());
            break;
        case Answer::RemoveAll:
            manager.Cleanup();
            break;
        }
    }
    return DefWindowProcA(h, m, w, l);
}

// A control that answers as the window above does: its procedure, put in before any skin, so that
// the skin passes the messages on to it.
LRESULT CALLBACK AnsweringControlProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    const auto own = reinterpret_cast<WNDPROC>(GetPropA(h, "own-proc"));
    AnsweringProc(h, m == WM_NCDESTROY ? 0 : m, w, l);
    return CallWindowProcA(own, h, m, w, l);
}

class NoticeAnswerTest : public ManagerFixture, public ::testing::WithParamInterface<std::tuple<Notice, Answer>> {
protected:
    void TearDown() override
    {
        g_answering = Answering();
        ManagerFixture::TearDown();
    }
};

TEST_P(NoticeAnswerTest, TheChangeOrRemovalGoesOnSafelyAndLeavesOnlyObjectsOfTheCurrentSkin)
{
    const Notice notice = std::get<0>(GetParam());
    const Answer answer = std::get<1>(GetParam());
    EnsureClass("SkinWndAnswering", &AnsweringProc);
    // The frame answers, or its first control does.
    HWND self = Keep(MakeTop(WS_OVERLAPPEDWINDOW, notice == Notice::ControlAttach ? "SkinWndTest" : "SkinWndAnswering"));
    HWND other = Keep(MakeTop());
    std::vector<HWND> controls;
    for (HWND h : {self, other})
        for (int id : {3, 4})
            controls.push_back(Keep(MakeChild(h, "Button", BS_PUSHBUTTON, id, RECT{4, 4 + id * 30, 64, 28 + id * 30})));
    if (notice == Notice::ControlAttach) {
        // The controls have no look in the first skin; the change gives them one, and the first
        // control answers the colour notice of its attach, while the change is on its way
        // through the frame's controls.
        ASSERT_EQ(Manager().ApplySkinToAllWindows(FramesOnly(new CSkinFile)), 1);
        SetPropA(controls[0], "own-proc",
                 reinterpret_cast<HANDLE>(SetWindowLongPtrA(controls[0], GWLP_WNDPROC,
                                                            reinterpret_cast<LONG_PTR>(&AnsweringControlProc))));
        self = controls[0];
    }
    for (HWND h : {GetAncestor(self, GA_ROOT), other})
        ASSERT_TRUE(Manager().AttachFrameSkin(h, "Frame"));
    ASSERT_EQ(Manager().GetWindowCount(), notice == Notice::ControlAttach ? 2u : 6u);
    Manager().SetChangeNotifier(&SendChangeNotice);
    g_answering.self = self;
    g_answering.other = other;
    g_answering.answer = answer;
    g_answering.message = notice == Notice::SysColor || notice == Notice::ControlAttach ? UINT(WM_SYSCOLORCHANGE)
                          : notice == Notice::ChangeNotice                              ? kChangeNotice
                                                                                        : UINT(WM_NCCALCSIZE);
    switch (notice) {
    case Notice::SysColor:
    case Notice::ChangeNotice:
    case Notice::ControlAttach:
        EXPECT_EQ(Manager().ApplySkinToAllWindows(MakeTestSkin().release()), 1);
        break;
    case Notice::RemoveRecalc:
        Manager().RemoveSkin(self, FALSE);
        break;
    case Notice::CleanupRecalc:
        Manager().Cleanup();
        break;
    case Notice::LostObjectRecalc: {
        // A skin without window objects: both frames lose theirs.
        auto file = std::make_unique<CSkinFile>();
        file->AddObject(Named<CSkinButtonObject>("Button"));
        EXPECT_EQ(Manager().ApplySkinToAllWindows(file.release()), 1);
        break;
    }
    }
    EXPECT_EQ(g_answering.answered, 1) << "the notice never came";
    g_answering.message = 0;

    // Every skin left is attached to its window and draws from the current skin; nothing keeps
    // a file that is no longer current.
    CSkinFile* current = Manager().GetSkinFile();
    for (HWND h : m_windows) {
        CSkinWindow* skin = IsWindow(h) ? Manager().FindSkinWindow(h) : nullptr;
        if (!skin)
            continue;
        EXPECT_EQ(skin->GetHwnd(), h);
        EXPECT_EQ(CSkinWindow::FromHandle(h), skin);
        if (skin->GetSkinObject()) {
            EXPECT_EQ(skin->GetSkinObject()->GetOwner(), current);
        }
    }
    EXPECT_EQ(Manager().GetRetiredFileCount(), 0u);
    // The controls given a look by the change or an answer all have it; the windows still work.
    if (notice == Notice::ControlAttach && Manager().FindSkinWindow(controls[3])) {
        EXPECT_NE(Manager().FindSkinWindow(controls[1]), nullptr);
    }
    for (HWND h : {self, other}) {
        if (IsWindow(h)) {
            EXPECT_EQ(SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("after")), TRUE);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryNotice, NoticeAnswerTest,
                         ::testing::Combine(::testing::Values(Notice::SysColor, Notice::ChangeNotice,
                                                              Notice::RemoveRecalc, Notice::CleanupRecalc,
                                                              Notice::LostObjectRecalc, Notice::ControlAttach),
                                            ::testing::Values(Answer::RemoveOwn, Answer::RemoveOther,
                                                              Answer::DestroyOther, Answer::Reapply,
                                                              Answer::RemoveAll)),
                         [](const ::testing::TestParamInfo<std::tuple<Notice, Answer>>& info) {
                             return std::string(kNoticeNames[int(std::get<0>(info.param))]) + "_" +
                                    kAnswerNames[int(std::get<1>(info.param))];
                         });

}  // namespace
