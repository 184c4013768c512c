// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollBar>
#include <QString>

// A vertical scroll bar that only the program moves: the player can focus it, but presses,
// drags, the wheel, keys and its context menu change nothing.
class Meter : public QScrollBar
{
    Q_OBJECT
public:
    explicit Meter(QWidget *parent = nullptr);

    // What the meter shows, in the units of the scale painted beside it, for screen readers.
    void setReading(int unitsPerStep, const QString &unit);
    QString reading() const;

protected:
    bool event(QEvent *event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect thumb() const;

    int m_unitsPerStep = 1;
    QString m_unit;
    QRect m_thumbShown; // where the last paint put the thumb
};
