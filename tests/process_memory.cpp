// SPDX-License-Identifier: GPL-3.0-or-later
#include "process_memory.h"

#include <QFile>
#include <QRegularExpression>

// Reads the status file afresh on each call and takes the number from the line that starts with
// the field's name: "VmRSS:   1234 kB" gives 1234.
qint64 processMemoryKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // MultilineOption lets ^ and $ match at each line of the text, not only at its ends.
    const QRegularExpression line(QStringLiteral("^") + QString::fromLatin1(field) +
                                      QStringLiteral(":\\s*(\\d+) kB$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}
