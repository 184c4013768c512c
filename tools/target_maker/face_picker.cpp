// SPDX-License-Identifier: GPL-3.0-or-later
#include "face_picker.h"

#include "fitting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

// Wide enough to see on any photo, thin enough not to hide the face.
constexpr int kFrameWidth = 2;
constexpr int kChosenFrameWidth = 4;

} // namespace

FacePicker::FacePicker(const QImage &photo, const QList<QRectF> &faces, QWidget *parent)
    : QWidget(parent), m_photoSize(photo.size()), m_faces(faces)
{
    // Only a photo beyond kShownSide on a side is scaled down: 4000 x 3000 becomes 440 x 330,
    // which makes m_scale 0.11.
    m_shown = photo.width() > kShownSide || photo.height() > kShownSide
                  ? photo.scaled(kShownSide, kShownSide, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation)
                  : photo;
    // One factor serves both axes, as the aspect ratio is kept. A null photo has width 0, so it
    // gets 1 instead of a division by zero.
    m_scale = photo.isNull() ? 1 : qreal(m_shown.width()) / photo.width();
    // Set directly, not through setChosen(), so the first choice emits no signal; a caller reads
    // it from chosen().
    if (!m_faces.isEmpty())
        m_chosen = m_faces.front();
    // With the widget held to the picture's size, mouse positions and picture pixels agree, and
    // m_scale alone converts between widget and photo.
    setFixedSize(m_shown.size());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setAccessibleName(QStringLiteral("Photo"));
    describe();
}

void FacePicker::setChosen(const QRectF &box)
{
    // Choosing the same box again neither repaints nor emits, so a slot that sets the box it was
    // told of does not loop.
    if (m_chosen == box)
        return;
    m_chosen = box;
    describe();
    update();
    emit chosenChanged(box);
}

QRectF FacePicker::shownBox(const QRectF &photoBox) const
{
    return {photoBox.topLeft() * m_scale, photoBox.size() * m_scale};
}

// The inverse of shownBox(), cut to the photo: a drag may end outside the widget.
QRectF FacePicker::photoBox(const QRectF &shown) const
{
    const QRectF box{shown.topLeft() / m_scale, shown.size() / m_scale};
    return box.intersected(QRectF(QPointF(0, 0), m_photoSize));
}

QSize FacePicker::sizeHint() const
{
    return m_shown.size();
}

// Normalized, so that a drag up or to the left also gives a positive size. Call it only while
// m_dragFrom is set.
QRectF FacePicker::dragged() const
{
    return QRectF(QPointF(*m_dragFrom), QPointF(m_dragTo)).normalized();
}

void FacePicker::describe()
{
    // A screen reader hears what the frames show.
    QString text = m_faces.isEmpty()
                       ? QStringLiteral("No face found. Drag a box over the face.")
                   : m_faces.size() == 1
                       ? QStringLiteral("1 face found.")
                       : QStringLiteral("%1 faces found; the arrow keys pick another.")
                             .arg(m_faces.size());
    // -1 stands for no choice as well as for a box that is not among the faces found; the branches
    // below tell them apart by m_chosen.
    const qsizetype index = m_chosen ? m_faces.indexOf(*m_chosen) : -1;
    if (index >= 0)
        text += QStringLiteral(" Face %1 is chosen.").arg(index + 1);
    else if (m_chosen)
        text += QStringLiteral(" A box of your own is chosen.");
    setAccessibleDescription(text);
}

void FacePicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_shown);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor frame = palette().color(QPalette::Highlight);
    // Each frame on a dark halo, so that it shows on a light photo as on a dark one.
    const auto drawFrame = [&painter](const QRectF &box, const QColor &colour, int width,
                                      Qt::PenStyle style) {
        // Two pixels wider than the frame, so one shows on either side, and solid, so it fills the
        // gaps between dashes.
        painter.setPen(QPen(QColor(0, 0, 0, 160), width + 2));
        painter.drawRect(box);
        painter.setPen(QPen(colour, width, style));
        painter.drawRect(box);
    };
    // While nothing is chosen, each face differs from the empty m_chosen and gets a dashed frame.
    for (const QRectF &face : m_faces)
        if (face != m_chosen)
            drawFrame(shownBox(face), Qt::white, kFrameWidth, Qt::DashLine);
    if (m_chosen)
        drawFrame(shownBox(*m_chosen), frame, kChosenFrameWidth, Qt::SolidLine);
    if (m_dragFrom)
        drawFrame(dragged(), frame, kFrameWidth, Qt::SolidLine);
    if (hasFocus()) {
        painter.setPen(QPen(frame, kFrameWidth));
        // Moved in by one pixel, half the pen's width, so that the line is not cut off at the
        // widget's edge.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void FacePicker::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Both ends start at the press, so a release without a move gives an empty box, which counts
    // as a click.
    m_dragFrom = m_dragTo = event->position().toPoint();
}

void FacePicker::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragFrom)
        return QWidget::mouseMoveEvent(event);
    m_dragTo = event->position().toPoint();
    update();
}

void FacePicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragFrom || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_dragTo = event->position().toPoint();
    // Taken before the reset below, as dragged() reads m_dragFrom. The size is then judged in
    // photo pixels: at a scale of 0.11, 11 pixels dragged are 100 of the photo's.
    const QRectF box = photoBox(dragged());
    m_dragFrom.reset();
    update();
    // A box too small to fit is a click: it picks the smallest frame under it, so that a face
    // inside a larger false one can still be picked.
    if (box.width() >= maker::kSmallestFaceSide && box.height() >= maker::kSmallestFaceSide)
        return setChosen(box);
    const QPointF at = event->position() / m_scale;
    std::optional<QRectF> hit;
    for (const QRectF &face : m_faces)
        if (face.contains(at) && (!hit || face.width() < hit->width()))
            hit = face;
    // A click outside the frames leaves the choice as it was.
    if (hit)
        setChosen(*hit);
}

void FacePicker::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down ? 1
                     : event->key() == Qt::Key_Left || event->key() == Qt::Key_Up  ? -1
                                                                                  : 0;
    // Other keys go on to the base class, as do the arrows when there is no face to step to.
    if (step == 0 || m_faces.isEmpty())
        return QWidget::keyPressEvent(event);
    const qsizetype index = m_chosen ? m_faces.indexOf(*m_chosen) : -1;
    const qsizetype count = m_faces.size();
    // Adding count keeps the remainder from going negative: of 3 faces, left from index 0 gives (0
    // - 1 + 3) % 3 = 2, the last. From a box drawn by hand, either direction goes to the first
    // face.
    setChosen(m_faces[index < 0 ? 0 : (index + step + count) % count]);
}
