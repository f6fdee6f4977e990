#pragma once

// The local time zone of the process. While TZ is unset, glibc looks at the system's zone file again on
// every local-time conversion, a file-system call each time; naming that same file in TZ has it read
// once, with the same rules, daylight-saving changes included.
class SystemTimeZone {
public:
    // Sets TZ to the system's zone file (":/etc/localtime", which Qt also takes as the system zone) when
    // it is unset; a zone the environment names is kept. Call before any other thread starts: the
    // environment is not thread-safe.
    static void pin();
};
