// Plugs the one skinned tooltip into the engine: the engine makes it at its first start-up and
// removes it at its last shut-down through this service. The platform's tooltip controls get
// the tooltip-control skinner.
#include "SkinTooltipSetup.h"

#include <memory>
#include <mutex>
#include <optional>

#include "SkinEngineServices.h"
#include "SkinnerRegistry.h"
#include "SkinObject.h"
#include "SkinTooltip.h"

namespace {

// The engine's tip. Any thread shows and hides it while the last shut-down, on any thread, takes
// it away: each call holds the tip (CSkinWindow::Hold, begun under this lock while the tip is
// still the engine's), and the tip is freed once the last call into it has returned.
std::mutex g_lock;
CSkinTooltip* g_tooltip = nullptr;

class HeldTip {
public:
    HeldTip()
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (g_tooltip) {
            m_hold.emplace(g_tooltip);
            m_tip = g_tooltip;
        }
    }
    CSkinTooltip* operator->() const { return m_tip; }
    explicit operator bool() const { return m_tip != nullptr; }

private:
    std::optional<CSkinWindow::Hold> m_hold;
    CSkinTooltip* m_tip = nullptr;
};

HWND CreateTooltip(HINSTANCE instance)
{
    auto tip = std::make_unique<CSkinTooltip>();
    tip->SetInstanceHandle(instance);
    if (!tip->Create(nullptr)) return nullptr;
    const HWND hwnd = tip->GetHwnd();
    CSkinTooltip* made = tip.release();
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_tooltip = made;
    }
    SetSkinElementTooltip(made);
    return hwnd;
}

void DestroyTooltip()
{
    SetSkinElementTooltip(nullptr);
    CSkinTooltip* tip;
    {
        std::lock_guard<std::mutex> g(g_lock);
        tip = g_tooltip;
        g_tooltip = nullptr;
    }
    if (!tip) return;
    HWND hwnd = tip->GetHwnd();
    if (hwnd && IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) {
        // The last shut-down on another thread than the tip's (the program's worker ends after
        // its window thread): only the window's thread can destroy the window, and it may be
        // waiting for this one, so it is asked without waiting.
        tip->CloseOnItsThread();
        return;
    }
    tip->Destroy();
    CSkinWindow::Destroy(tip);
}

BOOL ShowTooltipAt(const char* text, const POINT* point)
{
    if (const HeldTip tip; tip) tip->ShowAt(text, point);
    return TRUE;
}

void HideTooltip()
{
    if (const HeldTip tip; tip) tip->Hide();
}

const SkinTooltipService kService = {&CSkinTooltip::TooltipWndProc, &CreateTooltip, &DestroyTooltip,
                                     &ShowTooltipAt, &HideTooltip};

}  // namespace

CSkinTooltip* GetSkinTooltip()
{
    std::lock_guard<std::mutex> g(g_lock);
    return g_tooltip;
}

void InstallSkinTooltip()
{
    SetSkinTooltipService(&kService);
    // The platform's tooltip controls under skinned windows take the same look.
    SKIN_CONTROL_SKINNER(SKIN_TOOLTIP, MakeTooltipControlSkinner);
}
