// SPDX-License-Identifier: GPL-3.0-or-later
// Lays out both windows and describes every control on them, one line each, so that a suite can
// compare the layout at different display scales. Run from a folder without the
// game's pictures, it shows only the built-in ones.
#include "main_window.h"

#include "meter.h"
#include "picture_box.h"
#include "surface.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTextStream>

namespace {

// Whether the control's caption shows whole, as it is drawn.
bool textFits(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        const QRect needed = label->fontMetrics().boundingRect(
            label->contentsRect(), Qt::TextWordWrap | label->alignment(), label->text());
        return label->contentsRect().contains(needed);
    }
    if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QRect needed = button->fontMetrics().boundingRect(
            contents, Qt::AlignCenter | Qt::TextWordWrap, button->text());
        return contents.contains(needed);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SteppedClock still;
    GameWindow form(targets::Target::inFolder(QDir::currentPath()), silentSound, still);
    form.show();
    // The power button's widest caption, as its counter shows it at the top.
    form.findChild<QPushButton *>(QString::fromLatin1(gameNames::kPowerButton))
        ->setText(QString::number(bout::kPowerMax));
    form.onAboutChosen();

    QTextStream out(stdout);
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName().isEmpty() || !window->isVisible())
            continue;
        out << window->objectName() << "/window 0 0 " << window->width() << ' ' << window->height()
            << ' ' << window->devicePixelRatioF() << " 1 0 0 0\n";
        const QWidget *surface = window->findChild<Surface *>();
        for (const QWidget *control :
             surface->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const auto *picture = qobject_cast<const PictureBox *>(control);
            const QImage image = picture ? picture->picture() : QImage();
            const QRect box = control->geometry();
            out << window->objectName() << '/' << control->objectName() << ' ' << box.x() << ' '
                << box.y() << ' ' << box.width() << ' ' << box.height() << ' '
                << control->devicePixelRatioF() << ' ' << int(textFits(control)) << ' '
                << image.width() << ' ' << image.height() << ' ' << image.devicePixelRatio()
                << '\n';
        }
    }
    return 0;
}
