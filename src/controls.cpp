#include "controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

void WrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(contents, Qt::AlignCenter | Qt::TextWordWrap, text());
}

void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = std::exchange(m_pressed, false);
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}

Meter::Meter(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // A thumb one step tall, so the meter reads as a position rather than a page.
    setSingleStep(1);
    setPageStep(1);
}

bool Meter::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        event->accept();
        return true;
    case QEvent::KeyPress: {
        // Tab still moves the focus on; every other key passes the meter by.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            break;
        event->ignore();
        return false;
    }
    default:
        break;
    }
    return QScrollBar::event(event);
}

void Surface::addLine(const QLine &line, const QColor &color)
{
    m_lines.push_back({line, color});
}

void Surface::addOval(const QRect &box)
{
    m_ovals.push_back(box);
}

void Surface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const Line &line : m_lines) {
        painter.setPen(line.color);
        painter.drawLine(line.line);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    for (const QRect &oval : m_ovals)
        painter.drawEllipse(QRectF(oval).adjusted(0.5, 0.5, -0.5, -0.5));
}

QLabel *newLabel(const twips::Caption &caption, QWidget *parent)
{
    auto *label =
        place(new QLabel(QString::fromUtf8(caption.text), parent), caption.name, caption.box);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}
