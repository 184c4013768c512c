#include "controls.h"

#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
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

void Meter::sliderChange(SliderChange change)
{
    if (change != SliderValueChange || !isVisible()) {
        QScrollBar::sliderChange(change);
        return;
    }
    // A sweep step moves the thumb alone: repainting the whole bar ten times a second, and
    // the surface beneath it, would cost more than everything else the game does meanwhile.
    // The style draws the thumb's edges a little outside its rectangle.
    constexpr int kEdge = 3;
    update(QRegion(m_thumbShown.adjusted(0, -kEdge, 0, kEdge)) +
           thumb().adjusted(0, -kEdge, 0, kEdge));
}

void Meter::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    m_thumbShown = thumb();
}

QRect Meter::thumb() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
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

QImage readPicture(const QString &path, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return {};
    }
    QImageReader reader(&file);
    QImage picture = reader.read();
    if (picture.isNull())
        *reason = reader.errorString();
    return picture;
}
