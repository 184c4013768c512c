// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <optional>

// The photo with the faces found framed, so that a player picks the one to punch: a click on a
// frame picks that face, a drag draws a box of the player's own, and the arrow keys step
// through the faces found. Boxes are in the upright photo's pixels.
class FacePicker : public QWidget
{
    Q_OBJECT

public:
    // The photo is shown at most this wide and high, never enlarged.
    static constexpr int kShownSide = 440;

    FacePicker(const QImage &photo, const QList<QRectF> &faces, QWidget *parent = nullptr);

    // The face that gets the damage; none while no face is found and none drawn.
    std::optional<QRectF> chosen() const { return m_chosen; }
    void setChosen(const QRectF &box);

    // Where a box in the photo's pixels is shown, in this widget's.
    QRectF shownBox(const QRectF &photoBox) const;

    QSize sizeHint() const override;

signals:
    void chosenChanged(const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF photoBox(const QRectF &shown) const;
    QRectF dragged() const;
    void describe();

    QImage m_shown;
    QSize m_photoSize;
    qreal m_scale = 1;
    QList<QRectF> m_faces;
    std::optional<QRectF> m_chosen;
    std::optional<QPoint> m_dragFrom;
    QPoint m_dragTo;
};
