// This project's platform layer: shutting the system down, process-token privileges (which
// always succeed here: the power-off command itself decides who may use it), WinExec, and the
// event log, which is the system log here.
#pragma once

#include "windef.h"

#define EWX_LOGOFF 0x00000000
#define EWX_SHUTDOWN 0x00000001
#define EWX_REBOOT 0x00000002
#define EWX_FORCE 0x00000004
#define EWX_POWEROFF 0x00000008
#define EWX_FORCEIFHUNG 0x00000010

#define TOKEN_ASSIGN_PRIMARY 0x0001
#define TOKEN_DUPLICATE 0x0002
#define TOKEN_IMPERSONATE 0x0004
#define TOKEN_QUERY 0x0008
#define TOKEN_QUERY_SOURCE 0x0010
#define TOKEN_ADJUST_PRIVILEGES 0x0020
#define TOKEN_ADJUST_GROUPS 0x0040
#define TOKEN_ADJUST_DEFAULT 0x0080
#define SE_PRIVILEGE_ENABLED_BY_DEFAULT 0x00000001L
#define SE_PRIVILEGE_ENABLED 0x00000002L
#define SE_SHUTDOWN_NAME "SeShutdownPrivilege"
#define ERROR_NO_SUCH_PRIVILEGE 1313L
#define ERROR_NOT_ALL_ASSIGNED 1300L

typedef struct _LUID {
    DWORD LowPart;
    LONG HighPart;
} LUID, *PLUID;
typedef struct _LUID_AND_ATTRIBUTES {
    LUID Luid;
    DWORD Attributes;
} LUID_AND_ATTRIBUTES, *PLUID_AND_ATTRIBUTES;
typedef struct _TOKEN_PRIVILEGES {
    DWORD PrivilegeCount;
    LUID_AND_ATTRIBUTES Privileges[1];
} TOKEN_PRIVILEGES, *PTOKEN_PRIVILEGES;

// Power-off and reboot run the system's command (systemctl) without a shell. When
// VELMORA_SHUTDOWN_RECORDER names a file (or a test set a recorder), each request appends one
// line to it instead; the headless backend never runs anything.
WINUSERAPI BOOL WINAPI ExitWindowsEx(UINT flags, DWORD reason);
WINBASEAPI BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, PHANDLE token);
WINBASEAPI BOOL WINAPI LookupPrivilegeValueA(LPCSTR system, LPCSTR name, PLUID luid);
#define LookupPrivilegeValue LookupPrivilegeValueA
WINBASEAPI BOOL WINAPI AdjustTokenPrivileges(HANDLE token, BOOL disable_all, PTOKEN_PRIVILEGES state, DWORD size,
                                             PTOKEN_PRIVILEGES previous, PDWORD returned);
// Splits the command line into words (double quotes group, as the platform's own command lines
// do) and starts the program without a shell. Above 31 on success.
WINBASEAPI UINT WINAPI WinExec(LPCSTR command, UINT show);

// ---- event log ----------------------------------------------------------------------------
#define EVENTLOG_SUCCESS 0x0000
#define EVENTLOG_ERROR_TYPE 0x0001
#define EVENTLOG_WARNING_TYPE 0x0002
#define EVENTLOG_INFORMATION_TYPE 0x0004
#define EVENTLOG_AUDIT_SUCCESS 0x0008
#define EVENTLOG_AUDIT_FAILURE 0x0010

typedef void* PSID;

// An event source writes to the system log (syslog, facility user) under the source's name:
// errors at LOG_ERR, warnings at LOG_WARNING, failed audits at LOG_NOTICE, the rest at
// LOG_INFO; the report's strings make one line, separated by blanks. Only the local log
// exists: a named server is refused with ERROR_NOT_SUPPORTED.
WINBASEAPI HANDLE WINAPI RegisterEventSourceA(LPCSTR server, LPCSTR source);
#define RegisterEventSource RegisterEventSourceA
WINBASEAPI BOOL WINAPI ReportEventA(HANDLE log, WORD type, WORD category, DWORD event_id, PSID user, WORD count,
                                    DWORD data_size, LPCSTR* strings, LPVOID data);
#define ReportEvent ReportEventA
WINBASEAPI BOOL WINAPI DeregisterEventSource(HANDLE log);
