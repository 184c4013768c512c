#pragma once

#include <QImage>
#include <QLabel>
#include <QLine>
#include <QPushButton>
#include <QScrollBar>
#include <QValidator>
#include <QWidget>

#include "twips.h"

#include <vector>

// A push button whose caption wraps over as many lines as its width needs.
class WrappingButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Lets a player type anything into a field, yet never takes it as finished input: a typed text
// then never ends an edit, so a combo box never picks a list entry that merely matches it.
class ScribbleValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &, int &) const override { return Intermediate; }
};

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

private:
    QImage m_picture;
    bool m_pressed = false;
};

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

// The surface of a window: its straight lines and outlined ovals are painted here, beneath
// every control that lies on it.
class Surface : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    struct Line
    {
        QLine line;
        QColor color;
    };

    void addLine(const QLine &line, const QColor &color);
    void addOval(const QRect &box);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Line> m_lines;
    std::vector<QRect> m_ovals;
};

// Names a control and puts it in its place.
template <typename Control>
Control *place(Control *control, const char *name, const twips::Box &box)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(box.pixels());
    return control;
}

// A label as the layouts draw them: text from the top-left corner, wrapped at the label's width.
QLabel *newLabel(const twips::Caption &caption, QWidget *parent);
