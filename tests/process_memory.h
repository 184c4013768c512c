// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// A memory figure of this process from /proc/self/status, such as "VmHWM" (its peak resident
// size) or "VmRSS", in kB; -1 when it cannot be read.
qint64 processMemoryKb(const char *field);

inline qint64 peakMemoryKb()
{
    return processMemoryKb("VmHWM");
}
