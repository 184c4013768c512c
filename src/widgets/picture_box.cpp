// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_box.h"

#include "appearance.h"

#include <QAccessibleWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The focus mark lies inside the picture's edge, clear of any frame drawn in the picture itself.
constexpr int kFocusInset = 4;

// A picture, and a button where a click on it does something.
class PictureAccessible : public QAccessibleWidget
{
public:
    // The role handed to the base hardly matters, as role() below overrides it with an answer
    // worked out at each query.
    explicit PictureAccessible(PictureBox *box) : QAccessibleWidget(box, QAccessible::Graphic) {}

    // Asked afresh each time, because clicked() may be connected after this interface was made.
    QAccessible::Role role() const override
    {
        return box()->isClickable() ? QAccessible::Button : QAccessible::Graphic;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (box()->isClickable())
            names << pressAction();
        return names;
    }
    void doAction(const QString &action) override
    {
        // Emits the same signal as the mouse and the keys; other actions, such as taking the
        // focus, stay with the base.
        if (action == pressAction() && box()->isClickable())
            emit box()->clicked();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    PictureBox *box() const { return static_cast<PictureBox *>(widget()); }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    // Qt tries an object's class name and then those of its base classes, so a subclass of
    // PictureBox gets here too.
    if (className == QLatin1String("PictureBox"))
        return new PictureAccessible(static_cast<PictureBox *>(object));
    return nullptr;
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // A static's initialiser runs once, so the first box installs the factory and later ones skip
    // it; the comma operator supplies the bool.
    static const bool accessible = (QAccessible::installFactory(accessibleFor), true);
    Q_UNUSED(accessible);
}

void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::setBuiltInPicture(const QString &resource)
{
    // Qt takes the display scale of an "@2x" file from its name, and the painter then draws it
    // at the picture's natural size.
    if (devicePixelRatioF() > 1) {
        const QFileInfo plain(resource);
        const QImage sharp(plain.path() + u'/' + plain.completeBaseName() + QLatin1String("@2x.") +
                           plain.suffix());
        // Without a readable twin the plain file is used, even on a scaled display.
        if (!sharp.isNull()) {
            setPicture(sharp);
            return;
        }
    }
    setPicture(QImage(resource));
}

bool PictureBox::isClickable() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&PictureBox::clicked));
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
    appearance::drawFocusMark(
        painter, *this, rect().adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset));
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    // Each press sets this anew, so pressing the right button while the left is held cancels the
    // click.
    m_pressed = event->button() == Qt::LeftButton;
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isClickable()) {
            emit clicked();
            return;
        }
        break;
    default:
        break;
    }
    // Space or Enter on a picture nobody listens to ends here as well, and QWidget passes it on to
    // the parent.
    QWidget::keyPressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release clears the flag, so a click needs a fresh press. Qt sends the release here even
    // when the pointer has left the box, hence the rect() test: dragging off cancels.
    const bool wasPressed = std::exchange(m_pressed, false);
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}
