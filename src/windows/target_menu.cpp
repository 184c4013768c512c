// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_menu.h"

#include "game_layout.h"
#include "target_name.h"
#include "window_texts.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace {

// So many entries still fit a small screen with room to spare.
constexpr std::size_t kMostListed = 15;
// The widest a name in the menu may be, in pixels.
constexpr int kWidestEntry = 300;

using windowTexts::tr;

// The targets beyond the menu's, in a list that scrolls; the one picked is switched to.
void chooseAmong(const std::vector<const targets::Choice *> &more, QWidget *parent,
                 const std::function<void(const QString &)> &switchTo)
{
    QStringList names;
    std::vector<QString> folders;
    for (const targets::Choice *choice : more)
        if (choice->playable) {
            names << choice->label;
            folders.push_back(choice->folder);
        }
    bool chosen = false;
    const QString name =
        QInputDialog::getItem(parent, tr("More targets"), tr("Punch:"), names, 0, false, &chosen);
    const qsizetype at = names.indexOf(name);
    if (chosen && at >= 0)
        switchTo(folders[std::size_t(at)]);
}

} // namespace

void TargetMenu::fill(QMenu *menu) const
{
    // Each name as plain text, its '&' no shortcut, a long one shortened in its middle; the whole
    // name in the entry's tip.
    const auto entryText = [menu](const QString &label) {
        return targets::withoutShortcut(
            menu->fontMetrics().elidedText(label, Qt::ElideMiddle, kWidestEntry));
    };
    menu->setToolTipsVisible(true);
    if (!canSwitch) {
        menu->addAction(tr("Targets can be switched only while aiming, before the big button is "
                           "clicked."))
            ->setEnabled(false);
        menu->addSeparator();
    }
    auto *group = new QActionGroup(menu);
    // So many targets would fill the screen: the first few, the one punched now, and the rest
    // behind "More targets…".
    std::vector<const targets::Choice *> listed;
    std::vector<const targets::Choice *> more;
    for (const targets::Choice &choice : choices)
        (listed.size() < kMostListed || choice.current ? listed : more).push_back(&choice);
    for (const targets::Choice *choice : listed) {
        QAction *entry = menu->addAction(entryText(choice->label));
        entry->setToolTip(choice->label);
        entry->setCheckable(true);
        entry->setChecked(choice->current);
        entry->setEnabled(canSwitch && choice->playable);
        group->addAction(entry);
        QObject::connect(entry, &QAction::triggered, menu,
                         [switchTo = switchTo, folder = choice->folder] { switchTo(folder); });
    }
    if (!more.empty()) {
        QAction *others = menu->addAction(tr("More targets…"));
        others->setEnabled(canSwitch);
        QObject::connect(others, &QAction::triggered, menu,
                         [switchTo = switchTo, more, parent = menu->parentWidget()] {
                             chooseAmong(more, parent, switchTo);
                         });
    }
    menu->addSeparator();
    QAction *newTarget = menu->addAction(tr("New target from a photo…"));
    newTarget->setEnabled(canMake);
    QObject::connect(newTarget, &QAction::triggered, menu, [make = make] { make(); });
    menu->addSeparator();
    QObject::connect(menu->addAction(tr("Save picture…")), &QAction::triggered, menu,
                     [save = save] { save(); });
    QAction *copyEntry = menu->addAction(tr("Copy picture"));
    // Shown beside the entry; the window's own shortcut is the one that copies.
    copyEntry->setShortcut(QKeySequence::Copy);
    copyEntry->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copyEntry, &QAction::triggered, menu, [copy = copy] { copy(); });
}

void showTargetCaption(QLabel *caption, const QString &name, const QRect &picture)
{
    // A name is text from anywhere: shown as markup it could load files or paint over the window.
    caption->setTextFormat(Qt::PlainText);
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
