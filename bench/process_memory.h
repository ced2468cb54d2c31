#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The memory this process uses, from /proc/self (Linux).

// A field of /proc/self/status in kB, such as VmRSS or VmHWM.
inline long status_kb(const char *field)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    const std::size_t field_length = std::strlen(field);
    long kb = -1;
    char line[256];
    while (kb < 0 && std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, field_length) == 0 && line[field_length] == ':')
            kb = std::strtol(line + field_length + 1, nullptr, 10);
    }
    std::fclose(status);
    return kb;
}

// Starts the peak (VmHWM) afresh at the current size.
inline bool reset_peak()
{
    std::FILE *clear_refs = std::fopen("/proc/self/clear_refs", "w");
    if (!clear_refs)
        return false;
    const bool written = std::fputs("5", clear_refs) >= 0;
    return std::fclose(clear_refs) == 0 && written;
}
