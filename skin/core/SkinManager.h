// The engine's single skin manager: the current skin file, every skinned window mapped to its
// skin, the class-name table that tells what a window is, the attach and remove operations,
// and the skinner factory that turns a type code into a new control skinner.
//
// Who owns what. The manager owns every window's skin (its map) and every skin file; a skin owns
// its frame elements. Records point at each other (a control's skin at its host's, the host at
// its controls' skins, every skin and element at objects of a file), and a skin's code may run a
// loop or wait for an answer during which any of them is taken away: its own skin, its host's,
// or the whole skin, removed or applied anew. So taking a record away and freeing it are two
// steps. Taking it away is at once: a skin is detached and cut from every other skin through
// CSkinWindow's one unlink path; a file stops being current. Freeing waits until nothing may
// use the record any more: a skin until the last call into it has returned (CSkinWindow::Hold),
// a file until no skin or element draws from it and no skin code runs (HoldFile, Busy). Code
// that goes on after a call that may re-enter therefore always finds its own memory, and asks
// whether it is still attached, never whether it still exists.
//
// Threads. Every window is attached, given a skin change, detached and deleted on the thread
// that owns it: a call from another thread hands the work to that thread (SkinRunOnWindowThread)
// and waits for it, meanwhile answering what is sent to itself. The manager's lock guards the
// map, the current file, the holds on files and the handles of named objects; it is held only
// for those, never while a message is sent or another thread is waited for, so no skin change,
// removal or clean-up can wait on a thread that waits for it. Skin changes may overlap, nested
// in a window's answer or on other threads: each takes a new generation, and the newest wins
// (ApplySkinToAllWindows). A skin file is freed only once no skin holds it and no skin code
// runs (Busy), so a pointer to the current file or its objects read by skin code stays valid
// until that code returns.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CSkinFile;
class CSkinObject;
class CSkinWindow;

class CSkinManager {
public:
    CSkinManager();
    ~CSkinManager();
    CSkinManager(const CSkinManager&) = delete;
    CSkinManager& operator=(const CSkinManager&) = delete;

    // The process's manager.
    static CSkinManager& Instance();

    // The skin type code for a window by its class name and style (0: not skinned).
    int ClassifyWindow(HWND hwnd);
    // The class-name table ClassifyWindow reads: each name with its skin type code. "Button"
    // is filed under the names of its kinds as well (group box, check box, radio button).
    std::map<std::string, int> GetClassTable();
    // A new control skinner for the type (SkinnerRegistry.h), or null. `owner` is the skinned
    // window whose child the control is, if any.
    static CSkinWindow* CreateControlSkinner(int type, CSkinWindow* owner = nullptr);

    // The mapped skin, bare: another thread may free it once the lock is let go. Code that
    // goes on to use it takes it through CHeldSkin (SkinWindow.h), or holds the lock meanwhile.
    CSkinWindow* FindSkinWindow(HWND hwnd);
    BOOL AttachFrameSkin(HWND hwnd, const char* name);
    BOOL AttachWindowSkin(HWND hwnd, const char* name);
    BOOL AttachDialogSkin(HWND hwnd, const char* name);
    BOOL AttachFloatingToolBar(HWND hwnd);
    // Takes the window's skin away and deletes it. With destroying set (the window is going)
    // only the window procedure and the property are put back; nothing is redrawn.
    BOOL RemoveSkin(HWND hwnd, BOOL destroying);
    // 1 when added; 0 when the window is already mapped (or an argument is null).
    int RegisterWindow(CSkinWindow* skin, HWND hwnd);
    void AddWindow(HWND hwnd, CSkinWindow* skin);
    // Takes the window out of the map without deleting its skin; the skin is returned. With
    // `only` given, the entry goes only when it holds that skin.
    CSkinWindow* UnregisterWindow(HWND hwnd, CSkinWindow* only = nullptr);
    CSkinWindow* FindSkinnedAncestor(HWND hwnd);
    // Takes ownership of the file: it becomes the current skin and every skinned window is
    // given its object from it. 0 for a null file. Safe from any thread, and from inside the
    // notices it sends.
    int ApplySkinToAllWindows(CSkinFile* file);
    BOOL CreateControlSkin(HWND hwnd, const char* name, const char* parentName);
    // The current skin file. It stays valid only while the caller holds it (HoldFile) or runs
    // as skin code (Busy, a skin's hold): another thread may replace it at any moment.
    CSkinFile* GetSkinFile();
    // Every skin detached and deleted, the file replaced by an empty one; a change under way
    // stops handing out objects. A change begun meanwhile wins: the skins attached since stay.
    // Safe from any thread.
    void Cleanup();

    // Named objects handed out as handles (FindSkinElement): an object of the current file, now
    // a handle. A handle answers while its file is the current one; after a skin change or a
    // clean-up ResolveElement gives null for it. The object read through a resolved handle stays
    // valid while the reader runs as skin code (Busy taken before resolving).
    CSkinObject* FindElement(const char* name);
    CSkinObject* ResolveElement(const void* handle);

    // Number of mapped windows (for tests and diagnostics).
    size_t GetWindowCount();

    // A skin or element drawing from an object of the file holds the file for as long as it
    // keeps the hold (null for a null file). A file taken away is freed once no hold is left.
    using FileHold = std::shared_ptr<void>;
    FileHold HoldFile(CSkinFile* file);
    // Files taken away but still held or not yet freed (for tests and diagnostics).
    size_t GetRetiredFileCount();

    // Skin code runs for the life of one: a window procedure of a skin, the engine's menu loop.
    // Files taken away meanwhile are freed only once no skin code runs on any thread, since the
    // code may hold objects of theirs it read before the call that took them away.
    class Busy {
    public:
        Busy();
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

    // Sends the skin-change notices after a skin was applied. The engine installs this
    // (its list of windows registered for the notice); without one nothing is sent.
    using ChangeNotifier = void (*)();
    void SetChangeNotifier(ChangeNotifier notifier) { m_pfnNotifier = notifier; }

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

private:
    // What became of one window's skin in a change.
    enum class Reskin { Kept, Remove, LetGo, Skipped };
    // One window of a change, on the window's thread: told of the new colours, then given the
    // file's object for its skin.
    Reskin ReskinWindow(HWND hwnd, CSkinWindow* expected, CSkinFile* file, unsigned generation);
    // Takes the entries whose window the map still gives to the same skin out of the map, then
    // frees those skins (entries made since belong to whoever made them).
    void DestroyStillMapped(const std::vector<std::pair<HWND, CSkinWindow*>>& entries);
    // A newer change or a clean-up began after the one of this generation.
    bool IsOvertaken(unsigned generation) const;
    // After a change was overtaken: skins still drawing from its file get the current file's
    // objects (a newer change may have passed them before this one reached them).
    void SettleSkins(CSkinFile* overtaken);
    // Attaches a new skin to the window: `find` picks the object from the current file and
    // `make` the skin for it, both under the lock that enters the window in the map, so a skin
    // applied meanwhile sees the window and moves it to its own file before the old one goes.
    using ObjectLookup = std::function<CSkinObject*(CSkinFile&)>;
    using SkinMaker = std::function<CSkinWindow*(CSkinObject&)>;
    BOOL AttachNew(HWND hwnd, const ObjectLookup& find, const SkinMaker& make, bool sendSysColor);
    // Removes a skin whose entry was already erased.
    static void ReleaseSkin(HWND hwnd, CSkinWindow* skin, BOOL destroying);
    // The file is no longer current: freed now, or once it is no longer held nor skin code runs.
    void RetireFile(CSkinFile* file);
    void ReleaseFile(CSkinFile* file);
    // Frees the retired files nothing holds, unless skin code runs.
    void FreeUnusedFiles();

    std::recursive_mutex m_lock;
    std::map<HWND, CSkinWindow*> m_windows;
    std::map<std::string, int> m_classes;
    CSkinFile* m_pSkinFile;
    ChangeNotifier m_pfnNotifier = nullptr;
    std::map<CSkinFile*, int> m_fileHolds;
    std::vector<CSkinFile*> m_retiredFiles;
    std::atomic<bool> m_bFilesRetired{false};  // m_retiredFiles is not empty
    std::atomic<int> m_nBusy{0};
    std::atomic<unsigned> m_nGeneration{0};  // raised by every change and clean-up
    std::set<CSkinObject*> m_elementHandles;  // of the current file
};
