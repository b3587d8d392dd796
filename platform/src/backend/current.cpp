// Chooses the backend once, on first use.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <errno.h>
#include <unistd.h>

#include "backend/backend.h"
#include "backend/headless.h"
#include "backend/sdl_backend.h"

namespace plat {
namespace {

// VELMORA_SCREEN=WIDTHxHEIGHT sizes the headless screen.
void HeadlessScreenSize(int* w, int* h) {
    *w = 1024;
    *h = 768;
    const char* s = std::getenv("VELMORA_SCREEN");
    int sw = 0, sh = 0;
    if (s && std::sscanf(s, "%dx%d", &sw, &sh) == 2 && sw > 0 && sh > 0 && sw <= 16384 && sh <= 16384) {
        *w = sw;
        *h = sh;
    }
}

// Without a desktop a program would run on the headless screen unseen until it was killed: it
// says why it cannot run and ends at once, before any window of it could have shown.
[[noreturn]] void NoDesktop(const char* why, const char* display) {
    std::fprintf(stderr, "%s: needs an X desktop to show its windows: %s%s\n", program_invocation_short_name, why,
                 display);
    std::fflush(stderr);
    _exit(1);
}

// Headless only when asked for by name (tests, captures); otherwise the desktop's display.
Backend* Choose() {
    const char* want = std::getenv("VELMORA_BACKEND");
    if (want && std::strcmp(want, "headless") == 0) {
        int w, h;
        HeadlessScreenSize(&w, &h);
        return new HeadlessBackend(DefaultWindowSystemPort(), w, h);
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x && *x) && !(wayland && *wayland)) NoDesktop("DISPLAY is not set", "");
    if (auto b = CreateSdlBackend(DefaultWindowSystemPort())) return b.release();
    NoDesktop("cannot open the display ", x && *x ? x : wayland);
}
}  // namespace

// Never destroyed: windows and threads may still talk to it while the process exits.
Backend& CurrentBackend() {
    static Backend* backend = Choose();
    return *backend;
}

}  // namespace plat
