// SPDX-License-Identifier: GPL-3.0-or-later
#include "reasons.h"

#include <QCoreApplication>

namespace reasons {

QString tr(const char *text)
{
    // A text without a translation comes back as it was passed.
    return QCoreApplication::translate("reasons", text);
}

} // namespace reasons
