/*
 * Draws and runs the widgets that the game's windows are laid out with: a button whose caption
 * wraps, a picture that can be clicked, a meter that is read but not set by the player, and a
 * surface for lines and ovals. The picture and the meter install a shared accessibility factory
 * when they are constructed, and the accessible objects it makes ask the widget for its state at
 * each query rather than keeping a copy. The meter also remembers where its thumb was last
 * painted, to keep repaints small.
 */
#include "controls.h"

#include <QAccessibleWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStylePainter>

namespace {

// Reads the meter as its scale does; the player cannot set it.
class MeterAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit MeterAccessible(Meter *meter) : QAccessibleWidget(meter, QAccessible::ScrollBar) {}

    // QAccessibleWidget does not know of the value interface added here, so without this answer a
    // screen reader would find no value.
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

// A picture, and a button where a click on it does something.
class PictureAccessible : public QAccessibleWidget
{
public:
    explicit PictureAccessible(PictureBox *box) : QAccessibleWidget(box, QAccessible::Graphic) {}

    // Worked out at each query, so the role changes as soon as something connects to clicked.
    QAccessible::Role role() const override
    {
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
        // Emits the same signal as a mouse click, so a press from assistive technology runs the
        // same slots.
        if (action == pressAction() && box()->isClickable())
            emit box()->clicked();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    PictureBox *box() const { return static_cast<PictureBox *>(widget()); }
};

// Qt asks with the object's class name and then with those of its base classes; null passes the
// question on. The name check is what makes each cast valid.
QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("Meter"))
        return new MeterAccessible(static_cast<Meter *>(object));
    if (className == QLatin1String("PictureBox"))
        return new PictureAccessible(static_cast<PictureBox *>(object));
    return nullptr;
}

void installAccessibility()
{
    // The static's initialiser runs once however many widgets are made, so the factory is not
    // installed twice.
    static const bool installed = (QAccessible::installFactory(accessibleFor), true);
    Q_UNUSED(installed);
}

} // namespace

void WrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With the text removed the style draws only the button itself; the caption is then drawn
    // below, wrapped, which the style's own drawing would not do.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(contents, Qt::AlignCenter | Qt::TextWordWrap, text());
}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    installAccessibility();
}

void PictureBox::setPicture(const QImage &picture)
{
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

// Having a listener is what makes a picture clickable; there is no separate flag to keep in step.
bool PictureBox::isClickable() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&PictureBox::clicked));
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
    // The flag is cleared on any release, so a click needs its own left press, and a release
    // outside the picture cancels it.
    const bool wasPressed = std::exchange(m_pressed, false);
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}

Meter::Meter(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    installAccessibility();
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

// A value of 3 at 10 units a step with the unit "kg" reads "30 kg"; with an empty unit, trimming
// removes the space left behind.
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
        // Accepted and dropped, so that neither the scroll bar moves nor the parent receives the
        // event.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        // Tab still moves the focus on; every other key passes the meter by.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            break;
        // Ignoring the key lets it travel on to the parent, and returning here keeps the arrow and
        // page keys from moving the value.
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
    // Changes of range or steps, and changes while hidden, take the base class's ordinary route.
    if (change != SliderValueChange || !isVisible()) {
        QScrollBar::sliderChange(change);
        return;
    }
    // A sweep step moves the thumb alone: repainting the whole bar ten times a second, and
    // the surface beneath it, would cost more than everything else the game does meanwhile.
    // The style draws the thumb's edges a little outside its rectangle.
    constexpr int kEdge = 3;
    // Joins the place where the thumb was last painted to the place where it belongs now. If
    // several steps pass before a paint, the old place is still the one on screen, so no trace of
    // it remains.
    update(QRegion(m_thumbShown.adjusted(0, -kEdge, 0, kEdge)) +
           thumb().adjusted(0, -kEdge, 0, kEdge));
}

void Meter::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    // Recorded only after painting, so it matches what is on screen and not merely the latest
    // value.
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
    // The half-pixel inset keeps the one-pixel outline inside its box: for a width of 80 the
    // outline runs from 0.5 to 79.5 and the pen covers 0 to 80.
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
