// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "impact.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

// Shows a picture at its natural size from its top-left corner, clipped, never scaled; a punch
// shakes it and flashes over it for a moment.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    // One of the pictures built into the game, from its sharper "@2x" file on a scaled display.
    void setBuiltInPicture(const QString &resource);
    const QImage &picture() const { return m_picture; }
    // Whether a click on the picture does anything: screen readers then offer it as an action.
    bool isClickable() const;

    // Shakes the picture shown and flashes over it, for a punch of strength 1 (lightest) to
    // strongest. The picture stays shown throughout and ends where it was.
    void strike(int strength, int strongest);
    // What the strike shows now; no offset and no flash once it is over.
    impact::Frame impactNow() const;
    bool isStriking() const;
    // Where the desktop asks for less motion, a strike only flashes.
    void setMotionReduced(bool reduced) { m_motionReduced = reduced; }
    // The time a strike is drawn by, in milliseconds; tests step it themselves.
    void setTimeSource(std::function<qint64()> now) { m_now = std::move(now); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Space and Enter click it, as they do a button, when it takes the focus.
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 sinceStrike() const { return m_now() - m_struckAt; }

    QImage m_picture;
    bool m_pressed = false;
    bool m_motionReduced = false;
    int m_strength = 0; // of the strike under way, 0 for none
    int m_strongest = 1;
    qint64 m_struckAt = 0;
    QTimer m_frames; // repaints while a strike lasts
    QElapsedTimer m_steady;
    std::function<qint64()> m_now;
};
