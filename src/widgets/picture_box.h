// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// Shows a picture at its natural size from its top-left corner, clipped, never scaled.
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

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Space and Enter click it, as they do a button, when it takes the focus.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_picture;
    bool m_pressed = false;
};
