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
    explicit PictureAccessible(PictureBox *box) : QAccessibleWidget(box, QAccessible::Graphic) {}

    QAccessible::Role role() const override
    {
        // Worked out at each call, since the role changes as receivers connect to clicked() or
        // leave it.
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
        // Checked again here, because the last receiver may have gone since the names were listed.
        if (action == pressAction() && box()->isClickable())
            emit box()->clicked();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    PictureBox *box() const { return static_cast<PictureBox *>(widget()); }
};

QAccessibleInterface *pictureAccessibleFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("PictureBox"))
        return new PictureAccessible(static_cast<PictureBox *>(object));
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // A static's initialiser runs once, so the factory is installed with the first box and not
    // again for later ones.
    static const bool accessible = (QAccessible::installFactory(pictureAccessibleFor), true);
    Q_UNUSED(accessible);
    m_steady.start();
    m_now = [this] { return m_steady.elapsed(); };
    // About one frame of a 60 Hz screen.
    m_frames.setInterval(16);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        // The tick that finds the strike over still repaints, which puts the picture back in its
        // place without a flash.
        if (!isStriking()) {
            m_frames.stop();
            m_strength = 0;
        }
        update();
    });
}

void PictureBox::setPicture(const QImage &picture)
{
    // A new picture is not the one that was hit.
    m_strength = 0;
    m_frames.stop();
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

void PictureBox::strike(int strength, int strongest)
{
    m_strength = strength;
    m_strongest = strongest;
    // Set before isStriking() is asked, which measures from it. A strike during another replaces
    // it and starts from its own beginning.
    m_struckAt = m_now();
    // A strength below 1 starts no timer; one still running stops itself at its next tick.
    if (isStriking())
        m_frames.start();
    update();
}

impact::Frame PictureBox::impactNow() const
{
    if (m_strength < 1)
        return {};
    // Past its duration at() gives an empty frame, so a paint that comes before the stopping tick
    // already shows the picture at rest.
    return impact::at(m_strength, m_strongest, sinceStrike(), m_motionReduced);
}

bool PictureBox::isStriking() const
{
    // Strength 3 of 5 lasts 120 + 180 * 0.5 = 210 ms, so it counts as striking at 209 ms and no
    // longer at 210.
    return m_strength >= 1 && sinceStrike() < impact::durationMs(m_strength, m_strongest);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const impact::Frame impact = impactNow();
    // The order matters: the flash covers the whole widget, even where the shaken picture has
    // moved away, and the focus mark stays visible on top.
    painter.drawImage(impact.offset, m_picture);
    if (impact.flash > 0)
        painter.fillRect(rect(), QColor::fromRgbF(1, 1, 1, float(impact.flash)));
    appearance::drawFocusMark(
        painter, *this, rect().adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset));
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    // Assigned for each press, so pressing another button while the left one is held calls the
    // click off.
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
        // With nobody listening the key goes to QWidget, which leaves it for the parent.
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared whatever follows, so each press gives one click at most; letting go outside the
    // picture gives none.
    const bool wasPressed = std::exchange(m_pressed, false);
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}

#include "moc_picture_box.cpp"
