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
    // Not exit(): this runs inside a handler, with the window and the sound thread still alive
    // on main()'s stack, and static destructors must not run under them.
    std::_Exit(EXIT_FAILURE);
}

void warnOnly(const QString &message)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    QMessageBox::warning(nullptr, QString::fromLatin1(appearance::kGameTitle), message);
}
