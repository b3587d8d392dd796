#include "SkinManager.h"

#include <algorithm>

#include <cstring>
#include <optional>
#include <vector>

#include "SkinFile.h"
#include "SkinObject.h"
#include "SkinWindow.h"
#include "SkinnerRegistry.h"

namespace {

bool IsOtherThreadWindow(HWND hwnd)
{
    return IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId();
}

// A hold on the skin mapped for the window, begun under the manager's lock while the map still
// holds it, so that no other thread can have taken it away and freed it in between.
bool HoldMapped(CSkinManager& manager, const std::map<HWND, CSkinWindow*>& windows, HWND hwnd,
                CSkinWindow* expected, std::optional<CSkinWindow::Hold>& hold)
{
    manager.Lock();
    auto it = windows.find(hwnd);
    const bool mapped = expected && it != windows.end() && it->second == expected;
    if (mapped)
        hold.emplace(expected);
    manager.Unlock();
    return mapped;
}

// The object of the file that takes the place of `current`: the one of that name when it is of
// the same kind (another kind would be read as the wrong record), else the first of the kind.
CSkinObject* Counterpart(CSkinFile& file, CSkinObject* current)
{
    if (!current)
        return nullptr;
    CSkinObject* next = file.FindObject(current->GetName());
    if (next && next->GetType() != current->GetType())
        next = nullptr;
    return next ? next : file.FindObjectByType(current->GetType());
}

}  // namespace

CSkinManager::CSkinManager() : m_pSkinFile(new CSkinFile)
{
    static const struct {
        const char* name;
        int type;
    } kClasses[] = {
        {"msctls_statusbar32", SKIN_STATUSBAR},
        {"ToolbarWindow32", SKIN_TOOLBAR},
        {"AfxControlBar42", SKIN_CONTROLBAR},
        {"AfxControlBar42d", SKIN_CONTROLBAR},
        {"AfxControlBar42u", SKIN_CONTROLBAR},
        {"AfxControlBar42ud", SKIN_CONTROLBAR},
        {"AfxControlBar42s", SKIN_CONTROLBAR},
        {"AfxControlBar42sd", SKIN_CONTROLBAR},
        {"AfxControlBar42su", SKIN_CONTROLBAR},
        {"AfxControlBar42sud", SKIN_CONTROLBAR},
        {"AfxControlBar70", SKIN_CONTROLBAR},
        {"AfxControlBar70d", SKIN_CONTROLBAR},
        {"AfxControlBar70u", SKIN_CONTROLBAR},
        {"AfxControlBar70ud", SKIN_CONTROLBAR},
        {"AfxControlBar70s", SKIN_CONTROLBAR},
        {"AfxControlBar70sd", SKIN_CONTROLBAR},
        {"AfxControlBar70su", SKIN_CONTROLBAR},
        {"AfxControlBar70sud", SKIN_CONTROLBAR},
        {"Static", SKIN_STATIC},
        {"Button", SKIN_BUTTON},
        {"GroupBox", SKIN_GROUPBOX},
        {"Radio", SKIN_RADIO},
        {"CheckBox", SKIN_CHECKBOX},
        {"ScrollBar", SKIN_SCROLLBAR},
        {"msctls_progress32", SKIN_PROGRESSBAR},
        {"msctls_updown32", SKIN_SPIN},
        {"msctls_trackbar32", SKIN_SLIDER},
        {"ComboBox", SKIN_COMBOBOX},
        {"SysTabControl32", SKIN_TAB},
        {"Edit", SKIN_EDIT},
        {"SysListView32", SKIN_LISTVIEW},
        {"ListBox", SKIN_LISTBOX},
        {"SysTreeView32", SKIN_TREEVIEW},
        {"RICHEDIT", SKIN_RICHEDIT},
        {"SysIPAddress32", SKIN_SCROLLCONTROL},
        {"SysHeader32", SKIN_HEADER},
        {"ReBarWindow32", SKIN_REBAR},
        {"SysAnimate32", SKIN_ANIMATE},
        {"Link Window", SKIN_LINKWND},
        {"SysMonthCal32", SKIN_MONTHCALENDAR},
        {"SysDateTimePick32", SKIN_DATETIME},
        {"tooltips_class32", SKIN_TOOLTIP},
    };
    for (const auto& c : kClasses)
        m_classes[c.name] = c.type;
}

CSkinManager::~CSkinManager()
{
    // At process exit the windows may be gone with the window system: skins are only freed.
    for (auto& entry : m_windows)
        delete entry.second;
    m_windows.clear();
    delete m_pSkinFile;
    for (CSkinFile* file : m_retiredFiles)
        delete file;
}

CSkinManager& CSkinManager::Instance()
{
    // Never destroyed: skins must not be freed behind the window system's back while the
    // process ends; the engine's last shut-down cleans up.
    static CSkinManager* manager = new CSkinManager;
    return *manager;
}

// ---- classification and the factory -------------------------------------------------------------

int CSkinManager::ClassifyWindow(HWND hwnd)
{
    char name[101] = {};
    if (!hwnd || GetClassNameA(hwnd, name, sizeof name) <= 0)
        return 0;
    std::string key = name;
    if (key == "Button") {
        const DWORD s = DWORD(GetWindowLongA(hwnd, GWL_STYLE));
        if ((s & 7) == 7)
            key = "GroupBox";
        else if ((s & 2) == 2 || (s & 3) == 3 || (s & 5) == 5)
            key = "CheckBox";
        else if ((s & 4) == 4 || (s & 9) == 9)
            key = "Radio";
    } else if (key == "ComboLBox") {
        // Only the always-open list of a simple combo box is a list box of its own.
        HWND parent = GetParent(hwnd);
        if (!parent)
            return 0;
        const DWORD ps = DWORD(GetWindowLongA(parent, GWL_STYLE));
        return (ps & 1) && (ps & 3) != 3 ? SKIN_LISTBOX : 0;
    }
    std::lock_guard<std::recursive_mutex> g(m_lock);
    auto it = m_classes.find(key);
    return it == m_classes.end() ? 0 : it->second;
}

std::map<std::string, int> CSkinManager::GetClassTable()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_classes;
}

CSkinWindow* CSkinManager::CreateControlSkinner(int type, CSkinWindow* owner)
{
    return MakeControlSkinner(type, owner);
}

// ---- the window map ---------------------------------------------------------------------------------

CSkinWindow* CSkinManager::FindSkinWindow(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second;
}

int CSkinManager::RegisterWindow(CSkinWindow* skin, HWND hwnd)
{
    if (!skin || !hwnd)
        return 0;
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_windows.emplace(hwnd, skin).second ? 1 : 0;
}

void CSkinManager::AddWindow(HWND hwnd, CSkinWindow* skin) { RegisterWindow(skin, hwnd); }

CSkinWindow* CSkinManager::UnregisterWindow(HWND hwnd, CSkinWindow* only)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end() || (only && it->second != only))
        return nullptr;
    CSkinWindow* skin = it->second;
    m_windows.erase(it);
    return skin;
}

size_t CSkinManager::GetWindowCount()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_windows.size();
}

CSkinFile* CSkinManager::GetSkinFile()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_pSkinFile;
}

// ---- the life of skin files ---------------------------------------------------------------------

CSkinManager::FileHold CSkinManager::HoldFile(CSkinFile* file)
{
    if (!file)
        return nullptr;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        ++m_fileHolds[file];
    }
    return FileHold(file, [this](void* p) { ReleaseFile(static_cast<CSkinFile*>(p)); });
}

void CSkinManager::ReleaseFile(CSkinFile* file)
{
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        auto it = m_fileHolds.find(file);
        if (it == m_fileHolds.end() || --it->second > 0)
            return;
        m_fileHolds.erase(it);
    }
    FreeUnusedFiles();
}

void CSkinManager::RetireFile(CSkinFile* file)
{
    if (!file)
        return;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_retiredFiles.push_back(file);
        m_bFilesRetired = true;
    }
    FreeUnusedFiles();
}

void CSkinManager::FreeUnusedFiles()
{
    // Asked at the end of every skin call: nothing to do is the common answer, found without
    // the lock.
    if (!m_bFilesRetired.load())
        return;
    std::vector<CSkinFile*> unused;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m_nBusy.load() > 0)
            return;
        for (auto it = m_retiredFiles.begin(); it != m_retiredFiles.end();) {
            if (m_fileHolds.count(*it)) {
                ++it;
            } else {
                unused.push_back(*it);
                it = m_retiredFiles.erase(it);
            }
        }
        m_bFilesRetired = !m_retiredFiles.empty();
    }
    // Freed outside the lock: a file's objects let go of what they made.
    for (CSkinFile* file : unused)
        delete file;
}

size_t CSkinManager::GetRetiredFileCount()
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_retiredFiles.size();
}

CSkinManager::Busy::Busy() { ++Instance().m_nBusy; }

CSkinManager::Busy::~Busy()
{
    CSkinManager& manager = Instance();
    if (--manager.m_nBusy == 0)
        manager.FreeUnusedFiles();
}

CSkinWindow* CSkinManager::FindSkinnedAncestor(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    for (HWND h = hwnd; h;) {
        auto it = m_windows.find(h);
        if (it != m_windows.end() && it->second) {
            CSkinObject* object = it->second->GetSkinObject();
            const int type = object ? object->GetType() : 0;
            if (!object || type == SKIN_FRAMEWND || type == SKIN_SHAPEWND || type == SKIN_TYPE45)
                return it->second;
        }
        const DWORD style = DWORD(GetWindowLongA(h, GWL_STYLE));
        const DWORD ex = DWORD(GetWindowLongA(h, GWL_EXSTYLE));
        if (!(style & WS_CHILD) || (ex & WS_EX_MDICHILD))
            return nullptr;
        h = GetParent(h);
    }
    return nullptr;
}

// ---- attaching ------------------------------------------------------------------------------------------

BOOL CSkinManager::AttachNew(HWND hwnd, const ObjectLookup& find, const SkinMaker& make, bool sendSysColor)
{
    CSkinWindow* skin;
    CSkinObject* object;
    std::optional<CSkinWindow::Hold> hold;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m_windows.count(hwnd))
            return FALSE;
        object = find(*m_pSkinFile);
        // A maker that could not make its skin leaves the window as it is.
        skin = object ? make(*object) : nullptr;
        if (!skin)
            return FALSE;
        m_windows.emplace(hwnd, skin);
        // Held before the lock goes: the hold counts as skin code running, so a skin change on
        // another thread cannot free the object's file before the skin holds it itself.
        hold.emplace(skin);
    }
    // Attaching sends messages and skins the controls: the map is not kept locked meanwhile,
    // so that no other thread waits on it while this one works.
    skin->SetSkinObject(object);
    if (!skin->Attach(hwnd)) {
        // A failed attach leaves no entry behind.
        UnregisterWindow(hwnd, skin);
        CSkinWindow::Destroy(skin);
        return FALSE;
    }
    if (sendSysColor)
        if (HWND top = GetAncestor(hwnd, GA_ROOT))
            SendMessageA(top, WM_SYSCOLORCHANGE, 0, 0);
    // The window's own answers may have taken the new skin away again.
    return FindSkinWindow(hwnd) == skin;
}

BOOL CSkinManager::AttachFrameSkin(HWND hwnd, const char* name)
{
    if (!IsWindow(hwnd))
        return FALSE;
    if (IsOtherThreadWindow(hwnd)) {
        // Subclassing belongs on the thread that runs the window's procedure.
        BOOL result = FALSE;
        SkinRunOnWindowThread(hwnd, [&] { result = AttachFrameSkin(hwnd, name); });
        return result;
    }
    return AttachNew(
        hwnd,
        [&](CSkinFile& file) {
            CSkinObject* object = name ? file.FindObject(name) : file.FindObjectByType(SKIN_FRAMEWND);
            return object && object->GetType() == SKIN_FRAMEWND ? object : nullptr;
        },
        [](CSkinObject&) { return MakeWindowSkin(SKINKIND_FRAME); }, true);
}

BOOL CSkinManager::AttachWindowSkin(HWND hwnd, const char* name)
{
    if (!IsWindow(hwnd))
        return FALSE;
    if (IsOtherThreadWindow(hwnd)) {
        BOOL result = FALSE;
        SkinRunOnWindowThread(hwnd, [&] { result = AttachWindowSkin(hwnd, name); });
        return result;
    }
    return AttachNew(
        hwnd, [&](CSkinFile& file) { return name ? file.FindObject(name) : file.FindObjectByType(SKIN_SHAPEWND); },
        [](CSkinObject& object) -> CSkinWindow* {
            if (object.GetType() == SKIN_SHAPEWND)
                return MakeWindowSkin(SKINKIND_SHAPE);
            if (object.GetType() == SKIN_TYPE45)
                return MakeWindowSkin(SKINKIND_TYPE45);
            return nullptr;
        },
        true);
}

BOOL CSkinManager::AttachDialogSkin(HWND hwnd, const char* name)
{
    if (!name || !IsWindow(hwnd))
        return FALSE;
    if (IsOtherThreadWindow(hwnd)) {
        BOOL result = FALSE;
        SkinRunOnWindowThread(hwnd, [&] { result = AttachDialogSkin(hwnd, name); });
        return result;
    }
    return AttachNew(
        hwnd, [&](CSkinFile& file) { return file.FindObject(name); },
        [](CSkinObject&) { return MakeWindowSkin(SKINKIND_DIALOG); }, false);
}

BOOL CSkinManager::AttachFloatingToolBar(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    if (IsOtherThreadWindow(hwnd)) {
        BOOL result = FALSE;
        SkinRunOnWindowThread(hwnd, [&] { result = AttachFloatingToolBar(hwnd); });
        return result;
    }
    return AttachNew(
        hwnd, [](CSkinFile& file) { return file.FindObjectByType(SKIN_TOOLBAR); },
        [](CSkinObject&) { return MakeWindowSkin(SKINKIND_FLOATINGTOOLBAR); }, false);
}

BOOL CSkinManager::CreateControlSkin(HWND hwnd, const char* name, const char* parentName)
{
    if (!name || !IsWindow(hwnd))
        return FALSE;
    if (IsOtherThreadWindow(hwnd)) {
        BOOL result = FALSE;
        SkinRunOnWindowThread(hwnd, [&] { result = CreateControlSkin(hwnd, name, parentName); });
        return result;
    }
    return AttachNew(
        hwnd,
        [&](CSkinFile& file) -> CSkinObject* {
            if (!parentName)
                return file.FindObject(name);
            CSkinObject* parent = file.FindObject(parentName);
            return parent ? parent->FindChildRecursive(name) : nullptr;
        },
        [](CSkinObject& object) { return CreateControlSkinner(object.GetType()); }, false);
}

// ---- removing -------------------------------------------------------------------------------------------

void CSkinManager::ReleaseSkin(HWND hwnd, CSkinWindow* skin, BOOL destroying)
{
    if (!skin)
        return;
    const CSkinWindow::Hold hold(skin);
    if (destroying)
        skin->DetachDestroyed();
    else
        skin->Detach();
    CSkinWindow::Destroy(skin);
}

BOOL CSkinManager::RemoveSkin(HWND hwnd, BOOL destroying)
{
    if (!destroying && IsOtherThreadWindow(hwnd)) {
        // The owner thread may be inside the window's procedure right now: the skin is
        // taken away there. An owner that cannot be reached leaves it to this thread.
        BOOL result = FALSE;
        if (SkinRunOnWindowThread(hwnd, [&] { result = RemoveSkin(hwnd, FALSE); }))
            return result;
    }
    CSkinWindow* skin;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end())
            return FALSE;
        skin = it->second;
        // Out of the map first: detaching calls back into the manager.
        m_windows.erase(it);
    }
    // Detaching sends messages, maybe to other threads: the map is not kept locked meanwhile.
    ReleaseSkin(hwnd, skin, destroying);
    return TRUE;
}

// ---- applying a skin ----------------------------------------------------------------------------------

void CSkinManager::DestroyStillMapped(const std::vector<std::pair<HWND, CSkinWindow*>>& entries)
{
    std::vector<CSkinWindow*> gone;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        for (auto& entry : entries) {
            auto it = m_windows.find(entry.first);
            if (it != m_windows.end() && it->second == entry.second) {
                gone.push_back(it->second);
                m_windows.erase(it);
            }
        }
    }
    for (CSkinWindow* skin : gone)
        CSkinWindow::Destroy(skin);
}

bool CSkinManager::IsOvertaken(unsigned generation) const { return m_nGeneration.load() != generation; }

CSkinManager::Reskin CSkinManager::ReskinWindow(HWND hwnd, CSkinWindow* expected, CSkinFile* file,
                                                unsigned generation)
{
    std::optional<CSkinWindow::Hold> hold;
    if (IsOvertaken(generation) || !HoldMapped(*this, m_windows, hwnd, expected, hold))
        return Reskin::Skipped;  // left to a newer change, or removed or replaced by an earlier step
    if (!GetParent(hwnd)) {
        SendMessageA(hwnd, WM_SYSCOLORCHANGE, 0, 0);
        if (FindSkinWindow(hwnd) != expected)
            return Reskin::Skipped;
    }
    // A newer change, or a clean-up, sees to the window from here on.
    if (IsOvertaken(generation))
        return Reskin::Skipped;
    CSkinObject* current = expected->GetSkinObject();
    if (CSkinObject* next = Counterpart(*file, current)) {
        expected->SetSkinObject(next);
    } else if (expected->IsMdiClient()) {
        if (current)
            expected->SetSkinObject(nullptr);  // never keep an object of the old file
    } else {
        return Reskin::Remove;
    }
    // Asked here, on the window's thread, which alone attaches and detaches it.
    return expected->GetHwnd() != hwnd && !expected->IsBeingAttached() ? Reskin::LetGo : Reskin::Kept;
}

void CSkinManager::SettleSkins(CSkinFile* overtaken)
{
    // Each round follows the newest change; one that keeps coming sees to the windows itself.
    for (int round = 0; round < 4; ++round) {
        unsigned generation;
        CSkinFile* current;
        FileHold keep;
        std::vector<std::pair<HWND, CSkinWindow*>> windows;
        {
            std::lock_guard<std::recursive_mutex> g(m_lock);
            generation = m_nGeneration.load();
            current = m_pSkinFile;
            keep = HoldFile(current);
            windows.assign(m_windows.begin(), m_windows.end());
        }
        std::vector<HWND> noted;
        for (auto& entry : windows) {
            if (IsOvertaken(generation))
                break;
            const HWND hwnd = entry.first;
            CSkinWindow* const expected = entry.second;
            SkinRunOnWindowThread(hwnd, [&] {
                std::optional<CSkinWindow::Hold> hold;
                if (!HoldMapped(*this, m_windows, hwnd, expected, hold))
                    return;
                CSkinObject* object = expected->GetSkinObject();
                if (!object || object->GetOwner() != overtaken || IsOvertaken(generation))
                    return;
                if (CSkinObject* next = Counterpart(*current, object))
                    expected->SetSkinObject(next);
                else if (expected->IsMdiClient())
                    expected->SetSkinObject(nullptr);
                else
                    noted.push_back(hwnd);
            });
        }
        if (IsOvertaken(generation))
            continue;
        for (HWND hwnd : noted)
            RemoveSkin(hwnd, FALSE);
        return;
    }
}

int CSkinManager::ApplySkinToAllWindows(CSkinFile* file)
{
    if (!file)
        return 0;
    // No lock is held while the windows are told, on their own threads: a thread that waits for
    // a lock cannot answer. Changes may therefore overlap, on one thread (a window answers a
    // notice by changing the skin again) or on several; the newest one wins. An older change
    // stops handing out its file's objects as soon as it sees a newer one, and gives the
    // windows it reached too late the newest file's objects instead.
    // The file stays for the whole change, whatever the answers do (a nested change or a
    // clean-up takes it away again).
    const FileHold keep = HoldFile(file);
    CSkinFile* old;
    unsigned generation;
    std::vector<std::pair<HWND, CSkinWindow*>> windows;
    bool updateLocked = false;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        old = m_pSkinFile;
        if (old && !old->GetObjects().empty())
            updateLocked = LockWindowUpdate(GetDesktopWindow()) != FALSE;
        m_pSkinFile = file;
        generation = ++m_nGeneration;
        m_elementHandles.clear();
        SetSkinCurrentMinorVersion(file->GetMinorVersion());
        windows.assign(m_windows.begin(), m_windows.end());
    }

    std::vector<HWND> noted;
    std::vector<std::pair<HWND, CSkinWindow*>> letGo;
    for (auto& entry : windows) {
        if (IsOvertaken(generation))
            break;
        const HWND hwnd = entry.first;
        Reskin outcome = Reskin::Remove;
        if (IsWindow(hwnd))
            SkinRunOnWindowThread(hwnd, [&] { outcome = ReskinWindow(hwnd, entry.second, file, generation); });
        if (outcome == Reskin::Remove)
            noted.push_back(hwnd);
        else if (outcome == Reskin::LetGo)
            letGo.push_back(entry);
    }
    // A window without a look in this file loses its skin, unless a newer change decides.
    if (!IsOvertaken(generation))
        for (HWND hwnd : noted)
            RemoveSkin(hwnd, FALSE);

    // Skins of the walk no longer attached to their entry's window go. Entries made since are
    // attaches still in progress on their own threads, to objects of the new file.
    DestroyStillMapped(letGo);

    if (IsOvertaken(generation))
        SettleSkins(file);
    else if (m_pfnNotifier)
        m_pfnNotifier();

    RetireFile(old);
    if (updateLocked)
        LockWindowUpdate(nullptr);
    return 1;
}

void CSkinManager::Cleanup()
{
    CSkinFile* old;
    unsigned generation;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        old = m_pSkinFile;
        m_pSkinFile = new CSkinFile;
        // A change still under way stops here.
        generation = ++m_nGeneration;
        m_elementHandles.clear();
    }
    // Each skin lets go of its window on the window's own thread, then goes. Skins attached
    // meanwhile (a window's answer made one) go in a further round; with no skin file left,
    // none is attached after that. A newer change begun meanwhile (a window's answer, or a
    // start-up on another thread after this last shut-down) owns the skins attached since:
    // they are left to it.
    for (int round = 0; round < 8 && (round == 0 || !IsOvertaken(generation)); ++round) {
        std::vector<std::pair<HWND, CSkinWindow*>> windows;
        {
            std::lock_guard<std::recursive_mutex> g(m_lock);
            windows.assign(m_windows.begin(), m_windows.end());
        }
        if (windows.empty())
            break;
        for (auto& entry : windows) {
            const HWND hwnd = entry.first;
            CSkinWindow* const expected = entry.second;
            auto detach = [&] {
                std::optional<CSkinWindow::Hold> hold;
                if (HoldMapped(*this, m_windows, hwnd, expected, hold))
                    expected->Detach();
            };
            if (!SkinRunOnWindowThread(hwnd, detach))
                detach();
        }
        DestroyStillMapped(windows);
    }
    RetireFile(old);
}

// ---- handles of named objects -----------------------------------------------------------------------

CSkinObject* CSkinManager::FindElement(const char* name)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    CSkinObject* object = m_pSkinFile && name ? m_pSkinFile->FindObject(name) : nullptr;
    if (object)
        m_elementHandles.insert(object);
    return object;
}

CSkinObject* CSkinManager::ResolveElement(const void* handle)
{
    std::lock_guard<std::recursive_mutex> g(m_lock);
    auto it = m_elementHandles.find(static_cast<CSkinObject*>(const_cast<void*>(handle)));
    return it == m_elementHandles.end() ? nullptr : *it;
}
