// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_menu.h"

#include "game_layout.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("GameWindow", text);
}

} // namespace

void TargetMenu::fill(QMenu *menu) const
{
    if (!canSwitch) {
        menu->addAction(tr("Targets can be switched only while aiming, before the big button is "
                           "clicked."))
            ->setEnabled(false);
        menu->addSeparator();
    }
    auto *group = new QActionGroup(menu);
    for (const targets::Choice &choice : choices) {
        QAction *entry = menu->addAction(choice.label);
        entry->setCheckable(true);
        entry->setChecked(choice.current);
        entry->setEnabled(canSwitch && choice.playable);
        group->addAction(entry);
        QObject::connect(entry, &QAction::triggered, menu,
                         [switchTo = switchTo, folder = choice.folder] { switchTo(folder); });
    }
    menu->addSeparator();
    QAction *newTarget = menu->addAction(tr("New target from a photo…"));
    newTarget->setEnabled(canMake);
    QObject::connect(newTarget, &QAction::triggered, menu, [make = make] { make(); });
}

void showTargetCaption(QLabel *caption, const QString &name, const QRect &picture)
{
    const QRect place = gameLayout::kCaption.box.pixels();
    if (name.isEmpty()) {
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setGeometry(place);
        caption->setText(QString::fromUtf8(gameLayout::kCaption.text));
        return;
    }
    const QFontMetrics metrics(caption->font());
    const QString frame = tr("PUNCH %1!");
    const int room = picture.width() - metrics.horizontalAdvance(frame.arg(QString())) - 2;
    const QString text = frame.arg(metrics.elidedText(name.toUpper(), Qt::ElideMiddle, room));
    const int width =
        std::clamp(metrics.horizontalAdvance(text) + 2, place.width(), picture.width());
    caption->setWordWrap(false);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setGeometry(picture.x() + (picture.width() - width) / 2, place.y(), width,
                         place.height());
    caption->setText(text);
}
