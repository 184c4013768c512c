// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter.h"

#include "appearance.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {

// Reads the meter as its scale does; the player cannot set it.
class MeterAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit MeterAccessible(Meter *meter) : QAccessibleWidget(meter, QAccessible::ScrollBar) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? meter()->reading() : QAccessibleWidget::text(type);
    }
    QVariant currentValue() const override { return meter()->value(); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return meter()->maximum(); }
    QVariant minimumValue() const override { return meter()->minimum(); }
    QVariant minimumStepSize() const override { return meter()->singleStep(); }

private:
    Meter *meter() const { return static_cast<Meter *>(widget()); }
};

QAccessibleInterface *meterAccessibleFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("Meter"))
        return new MeterAccessible(static_cast<Meter *>(object));
    return nullptr;
}

} // namespace

Meter::Meter(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    static const bool accessible = (QAccessible::installFactory(meterAccessibleFor), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    // The style fills the whole bar, so a sweep step need not repaint the surface beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A thumb one step tall, so the meter reads as a position rather than a page.
    setSingleStep(1);
    setPageStep(1);
}

void Meter::setReading(int unitsPerStep, const QString &unit)
{
    m_unitsPerStep = unitsPerStep;
    m_unit = unit;
}

QString Meter::reading() const
{
    return QStringLiteral("%1 %2").arg(value() * m_unitsPerStep).arg(m_unit).trimmed();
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
    // Painted on every sweep tick: a second painter only while there may be a mark to draw.
    if (hasFocus()) {
        QPainter painter(this);
        appearance::drawFocusMark(painter, *this, rect());
    }
}

QRect Meter::thumb() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

#include "moc_meter.cpp"
