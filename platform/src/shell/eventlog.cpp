// The event log is the system log: an event source is a name the reports are logged under.
#include <syslog.h>

#include <memory>
#include <mutex>
#include <string>

#include "core/handles.h"
#include "windows.h"

namespace plat::shell {
namespace {

struct EventSource {
    std::string name;
};

HandleTable<EventSource>& Sources() {
    static auto* t = new HandleTable<EventSource>(HandleKind::EventSource);
    return *t;
}

int PriorityOf(WORD type) {
    switch (type) {
    case EVENTLOG_ERROR_TYPE: return LOG_ERR;
    case EVENTLOG_WARNING_TYPE: return LOG_WARNING;
    case EVENTLOG_AUDIT_FAILURE: return LOG_NOTICE;
    default: return LOG_INFO;
    }
}

// The name a report is logged under is the process's one identity for the system log while
// the report is written.
std::mutex& LogMutex() {
    static auto* m = new std::mutex;
    return *m;
}

}  // namespace
}  // namespace plat::shell

using namespace plat;
using namespace plat::shell;

extern "C" {

HANDLE WINAPI RegisterEventSourceA(LPCSTR server, LPCSTR source) {
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (server && *server) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return Sources().Add<HANDLE>(std::make_shared<EventSource>(EventSource{source}));
}

BOOL WINAPI ReportEventA(HANDLE log, WORD type, WORD, DWORD, PSID, WORD count, DWORD, LPCSTR* strings, LPVOID) {
    std::shared_ptr<EventSource> source = Sources().Get(log);
    if (!source) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (count > 0 && !strings) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string line;
    for (WORD i = 0; i < count; ++i) {
        if (i) line += ' ';
        if (strings[i]) line += strings[i];
    }
    std::lock_guard<std::mutex> g(LogMutex());
    ::openlog(source->name.c_str(), LOG_PID, LOG_USER);
    ::syslog(PriorityOf(type), "%s", line.c_str());
    ::closelog();
    return TRUE;
}

BOOL WINAPI DeregisterEventSource(HANDLE log) {
    if (!Sources().Remove(log)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
