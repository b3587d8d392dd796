// The record of a window's skinned scroll bars, its attachment, its window procedure and the
// scroll-bar functions answered from it.
#include "ScrollBarSkin.h"

#include <map>
#include <memory>
#include <mutex>

#include "ApiHook.h"
#include "ScrollBarSkinInput.h"
#include "ScrollBarSkinRecord.h"
#include "SkinEngineServices.h"
#include "SkinWindow.h"

namespace {

constexpr char kRecordProp[] = "SkinSBSubclassPtr";
constexpr DWORD kBarStyles = WS_HSCROLL | WS_VSCROLL;

// The records, owned here; the window property points at its own. Every thread looks windows
// up in the one map, so the map has a lock, held for a look-up or a change of the map alone
// (never while a message is sent). A record itself is read and changed only on its window's
// thread: other threads' calls are handed to that thread (see the service at the end), so the
// record needs no lock, and its window may paint from it as often as it likes. The window's
// procedure, and a function that sends the window messages, keeps the record (a shared owner)
// until it returns: the window's answer may take the bars away or destroy the window.
std::mutex& RecordsLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

using RecordRef = std::shared_ptr<SkinSBRecord>;

std::map<HWND, RecordRef>& Records()
{
    static std::map<HWND, RecordRef> records;
    return records;
}

// The window's record, released ones included; null without one.
RecordRef FindRecord(HWND hwnd)
{
    std::lock_guard<std::mutex> g(RecordsLock());
    auto it = Records().find(hwnd);
    return it == Records().end() ? nullptr : it->second;
}

// The window's working record, kept for the caller (null when released or without one).
RecordRef KeepRecord(HWND hwnd)
{
    std::lock_guard<std::mutex> g(RecordsLock());
    auto it = Records().find(hwnd);
    return it == Records().end() || it->second->released ? nullptr : it->second;
}

// Whether the record still works on the window: its answer to a message may have taken it away.
bool StillWorks(HWND hwnd, const SkinSBRecord& rec) { return skinsb::RecordOf(hwnd) == &rec; }

void EraseRecord(HWND hwnd)
{
    RecordRef gone;
    std::lock_guard<std::mutex> g(RecordsLock());
    auto it = Records().find(hwnd);
    if (it == Records().end())
        return;
    gone = std::move(it->second);
    Records().erase(it);
}

LRESULT CALLBACK SkinSBWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void RecalcFrame(HWND hwnd)
{
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void RepaintFrame(HWND hwnd) { SendMessageA(hwnd, WM_NCPAINT, 1, 0); }

// Bars addressed by SB_HORZ, SB_VERT or SB_BOTH: first and one past the last index.
bool BarSpan(int bar, int& first, int& last)
{
    if (bar == SB_HORZ || bar == SB_VERT) {
        first = bar;
        last = bar + 1;
        return true;
    }
    if (bar == SB_BOTH) {
        first = 0;
        last = 2;
        return true;
    }
    return false;
}

// One bar of a skinned window, or null (not skinned, or SB_CTL).
SkinSBBar* BarOf(HWND hwnd, int bar)
{
    SkinSBRecord* rec = skinsb::RecordOf(hwnd);
    return rec && (bar == SB_HORZ || bar == SB_VERT) ? &rec->bars[bar] : nullptr;
}

// Applies f to each bar that SB_HORZ, SB_VERT or SB_BOTH names; false without a record.
template <typename F>
bool ForEachBar(HWND hwnd, int bar, F&& f)
{
    SkinSBRecord* rec = skinsb::RecordOf(hwnd);
    int first, last;
    if (!rec || !BarSpan(bar, first, last))
        return false;
    for (int b = first; b < last; ++b)
        f(rec->bars[b]);
    return true;
}

template <typename F>
F System(skin::ApiHookFunction which)
{
    return reinterpret_cast<F>(skin::GetApiHookSystemFunction(which));
}

int DefaultMinThumb()
{
    const DWORD v = GetVersion();
    return (v & 0xFF) >= 5 && !(v & 0x80000000) ? 6 : 8;
}

// Calls the window's own procedure with the bar styles taken away, so that it neither reserves
// nor paints bars of its own.
LRESULT CallWithoutBars(HWND hwnd, SkinSBRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    const BOOL guard = rec.styleGuard;
    rec.styleGuard = TRUE;
    if (style & kBarStyles)
        SetWindowLongA(hwnd, GWL_STYLE, style & ~kBarStyles);
    const LRESULT r = CallWindowProcA(rec.savedProc, hwnd, msg, wParam, lParam);
    if ((style & kBarStyles) && IsWindow(hwnd))
        SetWindowLongA(hwnd, GWL_STYLE, (GetWindowLongA(hwnd, GWL_STYLE) & ~kBarStyles) | (style & kBarStyles));
    rec.styleGuard = guard;
    return r;
}

bool VerticalOnLeft(HWND hwnd, const SkinSBRecord& rec)
{
    const bool rtl = (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    return rtl != (rec.leftScrollBar != FALSE);
}

LRESULT OnNcCalcSize(HWND hwnd, SkinSBRecord& rec, WPARAM wParam, LPARAM lParam)
{
    RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    const RECT window = *r;
    const LRESULT result = CallWithoutBars(hwnd, rec, WM_NCCALCSIZE, wParam, lParam);
    if (!StillWorks(hwnd, rec))
        return result;
    rec.insetLeft = r->left - window.left;
    rec.insetRight = window.right - r->right;
    rec.insetTop = r->top - window.top;
    rec.insetBottom = window.bottom - r->bottom;
    SkinSBBar& h = rec.bars[SB_HORZ];
    SkinSBBar& v = rec.bars[SB_VERT];
    const int ht = skinsb::Thickness(h), vt = skinsb::Thickness(v);
    h.visible = (h.flags & kSBShown) && r->bottom - r->top > ht;
    if (h.visible)
        r->bottom -= ht;
    v.visible = (v.flags & kSBShown) && r->right - r->left >= vt;
    if (v.visible) {
        if (VerticalOnLeft(hwnd, rec))
            r->left += vt;
        else
            r->right -= vt;
    }
    return result;
}

LRESULT OnNcPaint(HWND hwnd, SkinSBRecord& rec, WPARAM wParam)
{
    // The frame first, so that the bars lie over whatever the window's own frame painting covers.
    const LRESULT result = CallWithoutBars(hwnd, rec, WM_NCPAINT, wParam, 0);
    if (!StillWorks(hwnd, rec))
        return result;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return result;
    const skinsb::TrackState& t = skinsb::Tracking();
    for (int bar = 0; bar < 2; ++bar) {
        if (!rec.bars[bar].visible)
            continue;
        const bool mine = t.hwnd == hwnd && t.bar == bar;
        const bool hot = t.hotHwnd == hwnd && t.hotBar == bar;
        skinsb::PaintBar(hwnd, rec, bar, dc, mine ? t.drawnPressed : kSBNone, hot ? t.hotPart : kSBNone);
    }
    if (rec.bars[0].visible && rec.bars[1].visible)
        skinsb::PaintCorner(hwnd, rec, dc);
    ReleaseDC(hwnd, dc);
    return result;
}

LRESULT OnNcHitTest(HWND hwnd, SkinSBRecord& rec, LPARAM lParam)
{
    RECT w;
    GetWindowRect(hwnd, &w);
    const POINT p{static_cast<short>(LOWORD(lParam)) - w.left, static_cast<short>(HIWORD(lParam)) - w.top};
    for (int bar = 0; bar < 2; ++bar) {
        const RECT rc = skinsb::BarRect(hwnd, rec, bar);
        if (PtInRect(&rc, p))
            return bar == SB_HORZ ? HTHSCROLL : HTVSCROLL;
    }
    return CallWindowProcA(rec.savedProc, hwnd, WM_NCHITTEST, 0, lParam);
}

LRESULT OnStyleChanged(HWND hwnd, SkinSBRecord& rec, WPARAM wParam, LPARAM lParam)
{
    if (wParam == static_cast<WPARAM>(GWL_EXSTYLE))
        rec.leftScrollBar = (reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew & WS_EX_LEFTSCROLLBAR) != 0;
    return CallWindowProcA(rec.savedProc, hwnd, WM_STYLECHANGED, wParam, lParam);
}

bool IsBarHit(WPARAM hit) { return hit == HTHSCROLL || hit == HTVSCROLL; }

LRESULT Dispatch(HWND hwnd, SkinSBRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCALCSIZE:
        return OnNcCalcSize(hwnd, rec, wParam, lParam);
    case WM_NCPAINT:
        return OnNcPaint(hwnd, rec, wParam);
    case WM_NCHITTEST:
        return OnNcHitTest(hwnd, rec, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (IsBarHit(wParam))
            return skinsb::OnBarButtonDown(hwnd, rec, wParam, lParam);
        break;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        if (IsBarHit(wParam))
            return 0;
        break;
    case WM_NCMOUSEMOVE:
        if (skinsb::OnTrackMouseMove(hwnd, rec, lParam, true))
            return 0;
        skinsb::OnNcMouseMove(hwnd, rec, wParam);
        break;
    case WM_MOUSEMOVE:
        if (skinsb::OnTrackMouseMove(hwnd, rec, lParam, false))
            return 0;
        break;
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        if (skinsb::OnTrackButtonUp(hwnd, rec))
            return 0;
        break;
    case WM_TIMER:
        if (skinsb::OnBarTimer(hwnd, rec, wParam))
            return 0;
        break;
    case WM_STYLECHANGING:
        if (rec.styleGuard)
            return 0;
        break;
    case WM_STYLECHANGED:
        return rec.styleGuard ? 0 : OnStyleChanged(hwnd, rec, wParam, lParam);
    case WM_NCDESTROY: {
        const WNDPROC saved = rec.savedProc;
        UninitializeSkinSB(hwnd);
        // With another subclass above, the record was only released; the window goes now and
        // nothing calls this procedure for it again.
        EraseRecord(hwnd);
        return CallWindowProcA(saved, hwnd, msg, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProcA(rec.savedProc, hwnd, msg, wParam, lParam);
}

// The window's own state of both bars (all members; cbSize 0 where it could not be read).
struct OwnBars {
    SCROLLINFO info[2];
};

OwnBars ReadOwnBars(HWND hwnd)
{
    OwnBars own;
    for (int bar = 0; bar < 2; ++bar) {
        own.info[bar] = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        if (!System<BOOL(WINAPI*)(HWND, int, LPSCROLLINFO)>(skin::kHookGetScrollInfo)(hwnd, bar, &own.info[bar]))
            own.info[bar].cbSize = 0;
    }
    return own;
}

// What the window changed on its own bars while it handled a message, set on the skinned bars
// where they do not already show it. A bar the window keeps with nothing to scroll was set
// with SIF_DISABLENOSCROLL (a list box with LBS_DISABLENOSCROLL, an edit): the skinned one
// stays too, disabled.
void FollowOwnBars(HWND hwnd, const OwnBars& before)
{
    const OwnBars after = ReadOwnBars(hwnd);
    for (int bar = 0; bar < 2; ++bar) {
        const SkinSBRecord* rec = skinsb::RecordOf(hwnd);  // the message may have taken the bars away
        if (!rec || !rec->followsWindow)
            return;
        const SCROLLINFO& was = before.info[bar];
        const SCROLLINFO& now = after.info[bar];
        const SCROLLINFO& shown = rec->bars[bar].info;
        if (!was.cbSize || !now.cbSize)
            continue;
        SCROLLINFO in{sizeof in, 0, now.nMin, now.nMax, now.nPage, now.nPos, 0};
        if ((now.nMin != was.nMin || now.nMax != was.nMax) && (now.nMin != shown.nMin || now.nMax != shown.nMax))
            in.fMask |= SIF_RANGE;
        if (now.nPage != was.nPage && now.nPage != shown.nPage)
            in.fMask |= SIF_PAGE;
        if (now.nPos != was.nPos && now.nPos != shown.nPos)
            in.fMask |= SIF_POS;
        if ((in.fMask & (SIF_RANGE | SIF_PAGE)) && skinsb::KeepsOwnIdleBar(hwnd, bar, now))
            in.fMask |= SIF_DISABLENOSCROLL;
        if (in.fMask)
            SkinSB_SetScrollInfo(hwnd, bar, &in, TRUE);
    }
}

LRESULT CALLBACK SkinSBWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Calls from other threads on these bars run here (the service below).
    if (SkinHandleThreadJob(msg, lParam))
        return 1;
    // Kept until this message is answered, whatever the answer does to the bars or the window.
    const RecordRef found = FindRecord(hwnd);
    if (!found)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    SkinSBRecord& rec = *found;
    if (rec.released) {
        const WNDPROC saved = rec.savedProc;
        if (msg == WM_NCDESTROY)
            EraseRecord(hwnd);
        return CallWindowProcA(saved, hwnd, msg, wParam, lParam);
    }
    if (!rec.followsWindow || msg == WM_NCDESTROY)
        return Dispatch(hwnd, rec, msg, wParam, lParam);
    const OwnBars before = ReadOwnBars(hwnd);
    const LRESULT result = Dispatch(hwnd, rec, msg, wParam, lParam);
    FollowOwnBars(hwnd, before);
    return result;
}

void ShowBars(HWND hwnd, SkinSBRecord& rec, int first, int last, BOOL show)
{
    DWORD bits = 0;
    for (int b = first; b < last; ++b) {
        if (show)
            rec.bars[b].flags |= kSBShown;
        else
            rec.bars[b].flags &= ~kSBShown;
        bits |= b == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    }
    const BOOL guard = rec.styleGuard;
    rec.styleGuard = TRUE;
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    SetWindowLongA(hwnd, GWL_STYLE, show ? (style | bits) : (style & ~bits));
    rec.styleGuard = guard;
    RecalcFrame(hwnd);
}

bool WantsShown(const SkinSBBar& b, UINT mask)
{
    if ((mask & SIF_DISABLENOSCROLL) || (b.flags & kSBKeepEnabled))
        return true;
    return skinsb::IsScrollable(b.info);
}

}  // namespace

namespace skinsb {

SkinSBRecord* RecordOf(HWND hwnd)
{
    std::lock_guard<std::mutex> g(RecordsLock());
    auto it = Records().find(hwnd);
    return it == Records().end() || it->second->released ? nullptr : it->second.get();
}

size_t RecordCount()
{
    std::lock_guard<std::mutex> g(RecordsLock());
    return Records().size();
}

bool KeepsOwnIdleBar(HWND hwnd, int bar, const SCROLLINFO& own)
{
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    return !IsScrollable(own) && (style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

}  // namespace skinsb

BOOL InitializeSkinSB(HWND hwnd)
{
    const RecordRef found = FindRecord(hwnd);
    const bool reuse = found && found->released;
    if (!IsWindow(hwnd) || (found && !reuse))
        return FALSE;
    auto rec = std::make_shared<SkinSBRecord>();
    for (int bar = 0; bar < 2; ++bar) {
        SkinSBBar& b = rec->bars[bar];
        b.info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        System<BOOL(WINAPI*)(HWND, int, LPSCROLLINFO)>(skin::kHookGetScrollInfo)(hwnd, bar, &b.info);
        b.info.cbSize = sizeof(SCROLLINFO);
        b.info.fMask = SIF_ALL;
        b.type = bar;
        b.minThumb = DefaultMinThumb();
    }
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    if (style & WS_HSCROLL)
        rec->bars[SB_HORZ].flags |= kSBShown;
    if (style & WS_VSCROLL)
        rec->bars[SB_VERT].flags |= kSBShown;
    rec->leftScrollBar = (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    SkinSBRecord* raw = rec.get();
    if (reuse) {
        // The released procedure still sits in the chain, under a subclass that came later:
        // the bars take up their place there again.
        raw->savedProc = found->savedProc;
        RecordRef old;
        {
            std::lock_guard<std::mutex> g(RecordsLock());
            old = std::move(Records()[hwnd]);
            Records()[hwnd] = std::move(rec);
        }
        SetPropA(hwnd, kRecordProp, raw);
    } else {
        {
            std::lock_guard<std::mutex> g(RecordsLock());
            Records()[hwnd] = std::move(rec);
        }
        SetPropA(hwnd, kRecordProp, raw);
        raw->savedProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinSBWindowProc)));
    }
    RecalcFrame(hwnd);
    return TRUE;
}

HRESULT UninitializeSkinSB(HWND hwnd)
{
    const RecordRef rec = FindRecord(hwnd);
    if (!rec || rec->released)
        return E_FAIL;
    skinsb::ForgetWindow(hwnd);
    RemovePropA(hwnd, kRecordProp);
    const bool onTop = GetWindowLongPtrA(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SkinSBWindowProc);
    if (onTop) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(rec->savedProc));
        EraseRecord(hwnd);
    } else {
        // Another subclass sits above: the record stays as a pass-through until the window goes.
        std::lock_guard<std::mutex> g(RecordsLock());
        rec->released = true;
    }
    if (IsWindow(hwnd))
        RecalcFrame(hwnd);
    return S_OK;
}

BOOL IsSkinSBWindow(HWND hwnd) { return skinsb::RecordOf(hwnd) != nullptr; }

BOOL SkinSB_SetSize(HWND hwnd, int bar, int arrowLength, int thickness)
{
    auto ok = [](int v) { return v != 0 && v >= -8 && v <= 256; };
    if (!ok(arrowLength) || !ok(thickness) || !ForEachBar(hwnd, bar, [&](SkinSBBar& b) {
            b.arrowLength = arrowLength;
            b.thickness = thickness;
        }))
        return FALSE;
    RecalcFrame(hwnd);
    return TRUE;
}

BOOL SkinSB_SetStyle(HWND hwnd, int bar, int style)
{
    if (!ForEachBar(hwnd, bar, [&](SkinSBBar& b) { b.style = style; }))
        return FALSE;
    RepaintFrame(hwnd);
    return TRUE;
}

BOOL SkinSB_SetMinThumbSize(HWND hwnd, int bar, int size)
{
    return ForEachBar(hwnd, bar, [&](SkinSBBar& b) { b.minThumb = size == -1 ? DefaultMinThumb() : size; });
}

BOOL SkinSB_GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    const SkinSBBar* b = BarOf(hwnd, bar);
    if (!b)
        return System<BOOL(WINAPI*)(HWND, int, LPSCROLLINFO)>(skin::kHookGetScrollInfo)(hwnd, bar, info);
    if (!info || !(info->fMask & (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)))
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = b->info.nMin;
        info->nMax = b->info.nMax;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = b->info.nPage;
    if (info->fMask & SIF_POS)
        info->nPos = b->info.nPos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = b->info.nTrackPos;
    return TRUE;
}

int SkinSB_GetScrollPos(HWND hwnd, int bar)
{
    const SkinSBBar* b = BarOf(hwnd, bar);
    return b ? b->info.nPos : System<int(WINAPI*)(HWND, int)>(skin::kHookGetScrollPos)(hwnd, bar);
}

BOOL SkinSB_GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos)
{
    const SkinSBBar* b = BarOf(hwnd, bar);
    if (!b)
        return System<BOOL(WINAPI*)(HWND, int, LPINT, LPINT)>(skin::kHookGetScrollRange)(hwnd, bar, minPos, maxPos);
    if (!minPos || !maxPos)
        return FALSE;
    *minPos = b->info.nMin;
    *maxPos = b->info.nMax;
    return TRUE;
}

int SkinSB_SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    const RecordRef rec = KeepRecord(hwnd);
    SkinSBBar* b = BarOf(hwnd, bar);
    if (!b)
        return System<int(WINAPI*)(HWND, int, LPCSCROLLINFO, BOOL)>(skin::kHookSetScrollInfo)(hwnd, bar, info, redraw);
    if (!info)
        return b->info.nPos;
    skinsb::ApplyScrollInfo(b->info, *info);
    const bool wasShown = (b->flags & kSBShown) != 0;
    const bool show = WantsShown(*b, info->fMask);
    if (show != wasShown) {
        ShowBars(hwnd, *rec, bar, bar + 1, show);
    } else if (redraw && !rec->thumbTracking) {
        RepaintFrame(hwnd);
    }
    return b->info.nPos;
}

int SkinSB_SetScrollInfoAndPaint(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    SkinSBRecord* rec = skinsb::RecordOf(hwnd);
    SkinSBBar* b = BarOf(hwnd, bar);
    if (!b || !info)
        return b ? b->info.nPos : 0;
    skinsb::ApplyScrollInfo(b->info, *info);
    if (redraw && !rec->thumbTracking && b->visible) {
        if (HDC dc = GetWindowDC(hwnd)) {
            skinsb::PaintBar(hwnd, *rec, bar, dc, kSBNone, kSBNone);
            ReleaseDC(hwnd, dc);
        }
    }
    return b->info.nPos;
}

int SkinSB_SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    SkinSBRecord* rec = skinsb::RecordOf(hwnd);
    SkinSBBar* b = BarOf(hwnd, bar);
    if (!b)
        return System<int(WINAPI*)(HWND, int, int, BOOL)>(skin::kHookSetScrollPos)(hwnd, bar, pos, redraw);
    const int old = b->info.nPos;
    SCROLLINFO in{sizeof in, SIF_POS, 0, 0, 0, pos, 0};
    skinsb::ApplyScrollInfo(b->info, in);
    if (redraw && !rec->thumbTracking)
        RepaintFrame(hwnd);
    return old;
}

BOOL SkinSB_SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    SkinSBRecord* rec = skinsb::RecordOf(hwnd);
    SkinSBBar* b = BarOf(hwnd, bar);
    if (!b)
        return System<BOOL(WINAPI*)(HWND, int, int, int, BOOL)>(skin::kHookSetScrollRange)(hwnd, bar, minPos, maxPos,
                                                                                          redraw);
    if (rec->thumbTracking)
        return b->info.nPos;
    SCROLLINFO in{sizeof in, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    skinsb::ApplyScrollInfo(b->info, in);
    if (minPos == maxPos)
        SkinSB_ShowScrollBar(hwnd, bar, FALSE);
    else if (redraw)
        RepaintFrame(hwnd);
    return TRUE;
}

BOOL SkinSB_ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    const RecordRef rec = KeepRecord(hwnd);
    int first, last;
    if (!rec || !BarSpan(bar, first, last))
        return System<BOOL(WINAPI*)(HWND, int, BOOL)>(skin::kHookShowScrollBar)(hwnd, bar, show);
    ShowBars(hwnd, *rec, first, last, show);
    return TRUE;
}

BOOL SkinSB_EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    SkinSBRecord* rec = skinsb::RecordOf(hwnd);
    int first, last;
    if (!rec || !BarSpan(static_cast<int>(bar), first, last))
        return System<BOOL(WINAPI*)(HWND, UINT, UINT)>(skin::kHookEnableScrollBar)(hwnd, bar, arrows);
    bool changed = false;
    for (int b = first; b < last; ++b) {
        const DWORD bits = arrows & (ESB_DISABLE_LTUP | ESB_DISABLE_RTDN);
        changed |= (rec->bars[b].flags & 3) != bits;
        rec->bars[b].flags = (rec->bars[b].flags & ~3u) | bits;
    }
    if (changed)
        RepaintFrame(hwnd);
    return changed;
}

BOOL SkinSB_FollowWindow(HWND hwnd)
{
    SkinSBRecord* rec = skinsb::RecordOf(hwnd);
    if (!rec)
        return FALSE;
    rec->followsWindow = true;
    return TRUE;
}

namespace {

BOOL WINAPI HasRecord(HWND hwnd) { return IsSkinSBWindow(hwnd); }

// What the engine hands in may come from any thread (the public functions, and the intercepted
// scroll-bar functions called for another thread's window): the call runs on the window's own
// thread, which alone reads and changes its record, while the caller waits and answers what is
// sent to itself. A window whose thread does not take the call has nothing more to answer from:
// without a record the system function answers, else `unreached`.
template <typename R, typename F>
R OnBarsThread(HWND hwnd, R unreached, F&& call)
{
    if (!IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        return call();
    R result = unreached;
    if (!SkinRunOnWindowThread(hwnd, [&] { result = call(); }) && !FindRecord(hwnd))
        return call();
    return result;
}

BOOL OwnerInitialize(HWND h)
{
    // Subclassing belongs to the window's thread: a window whose thread takes no work gets none.
    if (!IsWindow(h) || GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId())
        return InitializeSkinSB(h);
    BOOL result = FALSE;
    SkinRunOnWindowThread(h, [&] { result = InitializeSkinSB(h); });
    return result;
}
HRESULT OwnerUninitialize(HWND h) { return OnBarsThread<HRESULT>(h, E_FAIL, [&] { return UninitializeSkinSB(h); }); }
BOOL OwnerSetSize(HWND h, int bar, int arrow, int thickness)
{
    return OnBarsThread<BOOL>(h, FALSE, [&] { return SkinSB_SetSize(h, bar, arrow, thickness); });
}
BOOL OwnerSetStyle(HWND h, int bar, int style)
{
    return OnBarsThread<BOOL>(h, FALSE, [&] { return SkinSB_SetStyle(h, bar, style); });
}
BOOL OwnerSetMinThumbSize(HWND h, int bar, int size)
{
    return OnBarsThread<BOOL>(h, FALSE, [&] { return SkinSB_SetMinThumbSize(h, bar, size); });
}
BOOL OwnerEnableScrollBar(HWND h, UINT bar, UINT arrows)
{
    return OnBarsThread<BOOL>(h, FALSE, [&] { return SkinSB_EnableScrollBar(h, bar, arrows); });
}
BOOL OwnerGetScrollInfo(HWND h, int bar, LPSCROLLINFO info)
{
    return OnBarsThread<BOOL>(h, FALSE, [&] { return SkinSB_GetScrollInfo(h, bar, info); });
}
int OwnerGetScrollPos(HWND h, int bar)
{
    return OnBarsThread<int>(h, 0, [&] { return SkinSB_GetScrollPos(h, bar); });
}
BOOL OwnerGetScrollRange(HWND h, int bar, LPINT minPos, LPINT maxPos)
{
    return OnBarsThread<BOOL>(h, FALSE, [&] { return SkinSB_GetScrollRange(h, bar, minPos, maxPos); });
}
int OwnerSetScrollInfo(HWND h, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    return OnBarsThread<int>(h, 0, [&] { return SkinSB_SetScrollInfo(h, bar, info, redraw); });
}
int OwnerSetScrollPos(HWND h, int bar, int pos, BOOL redraw)
{
    return OnBarsThread<int>(h, 0, [&] { return SkinSB_SetScrollPos(h, bar, pos, redraw); });
}
BOOL OwnerSetScrollRange(HWND h, int bar, int minPos, int maxPos, BOOL redraw)
{
    return OnBarsThread<BOOL>(h, FALSE, [&] { return SkinSB_SetScrollRange(h, bar, minPos, maxPos, redraw); });
}
BOOL OwnerShowScrollBar(HWND h, int bar, BOOL show)
{
    return OnBarsThread<BOOL>(h, FALSE, [&] { return SkinSB_ShowScrollBar(h, bar, show); });
}
BOOL OwnerFollowWindow(HWND h) { return OnBarsThread<BOOL>(h, FALSE, [&] { return SkinSB_FollowWindow(h); }); }

const SkinScrollBarService kService = {
    &OwnerInitialize,     &OwnerUninitialize,    &HasRecord,           &OwnerSetSize,
    &OwnerSetStyle,       &OwnerSetMinThumbSize, &OwnerEnableScrollBar, &OwnerGetScrollInfo,
    &OwnerGetScrollPos,   &OwnerGetScrollRange,  &OwnerSetScrollInfo,  &OwnerSetScrollPos,
    &OwnerSetScrollRange, &OwnerShowScrollBar,   &OwnerFollowWindow,
};

}  // namespace

void InstallSkinScrollBars() { SetSkinScrollBarService(&kService); }
