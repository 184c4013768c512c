// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure.h"

#include "appearance.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

void endWithError(const QString &message)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    std::fflush(stderr);
    QMessageBox::critical(nullptr, QString::fromLatin1(appearance::kGameTitle), message);
    // Not exit(): the sound thread may be stuck in a stalled sound server, and static
    // destructors must not run under it.
    std::_Exit(EXIT_FAILURE);
}
