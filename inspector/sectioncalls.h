// The calls through which two sections of the extended report reach the system, taken as
// plain function pointers: the report passes the system's own, and a test can pass those of a
// system other than the one it runs on (a 32-bit one, a user atom table with names where its
// own has none). Internal: not installed.
#pragma once

#include "platform/platform.h"

typedef BOOL(WINAPI* queryimagecall)(HANDLE process, DWORD flags, LPWSTR buffer, PDWORD size);
typedef BOOL(WINAPI* wow64call)(HANDLE process, PBOOL wow64);

// The calls of the processes section. A call that the system lacks is null.
struct processcalls {
    queryimagecall queryimage;
    wow64call iswow64;
    // On a 64-bit system a process is 32-bit when it runs under WOW64, else 64-bit; on a
    // 32-bit system every process is 32-bit.
    bool system64;
};

// The calls of the system that the tool runs on, as XP's headers lack them: by name.
processcalls systemprocesscalls();
// "process" lines of every process of a Toolhelp snapshot, through `calls`.
void listprocesseswith(const processcalls& calls);

typedef int(WINAPI* formatnamecall)(UINT format, LPSTR buffer, int size);
// "useratom" lines: every index from 0xC000 to 0xFFFF that `name` names.
void listuseratomswith(formatnamecall name);
