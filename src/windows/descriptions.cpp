// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptions.h"

#include "game_layout.h"
#include "window_texts.h"

#include <QCoreApplication>

namespace descriptions {
namespace {

using windowTexts::tr;

} // namespace

QString ofPhase(Bout::Phase phase)
{
    switch (phase) {
    case Bout::Phase::Aiming:
        return tr("Pick a war cry, then stop the distance meter with the big button.");
    case Bout::Phase::Power:
        return tr("Punch with the POWER button when it shows the number you want.");
    case Bout::Phase::Punching:
        return tr("Punching.");
    case Bout::Phase::Result:
        return tr("Enjoy the result, then patch him up with the healing picture.");
    case Bout::Phase::Healing:
        return tr("Patching him up.");
    }
    return {};
}

QString ofTarget(const QString &name, int band, int pain)
{
    const QString who = name.isEmpty() ? tr("The singer") : name;
    if (band == 0)
        return tr("%1, unharmed").arg(who);
    return tr("%1 after the punch: pain %2 of %3, band %4 of %5")
        .arg(who)
        .arg(pain)
        .arg(bout::kMaxPain)
        .arg(band)
        .arg(bout::kPainBands);
}

QString ofPower(const QString &caption)
{
    return (QString::fromLatin1(gameLayout::kPowerCaption) + u' ' + caption).trimmed();
}

} // namespace descriptions
