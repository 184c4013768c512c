// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// A command from the benchmark on standard input, as its words; probe_punch_sound.cpp, where
// linked, takes the ones about sound.
using ProbeCommandHandler = bool (*)(const QStringList &words);
void setProbeCommandHandler(ProbeCommandHandler handler);

// Seconds on CLOCK_BOOTTIME, the clock the kernel dates a process's start with.
double probeNow();
void probeSay(const QByteArray &line);
