#include "main_window.h"

#include "about_window.h"
#include "appearance.h"
#include "controls.h"
#include "game_files.h"
#include "picture_file.h"
#include "twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>

namespace {

// The window's layout, in twips from the top-left corner of the client area.
namespace layout {
constexpr int kClientWidth = 7125;
constexpr int kClientHeight = 6750;

constexpr twips::Box kPicture2{5160, 5160, 1575, 1455};
constexpr twips::Box kCommand2{5040, 5520, 1815, 1095};
constexpr twips::Box kCombo1{840, 6120, 2175, 315};
constexpr twips::Box kCommand1{5040, 5640, 1695, 975};
constexpr twips::Box kPicture1{360, 480, 3735, 5175};
constexpr twips::Box kVScroll1{5280, 840, 255, 3855};
constexpr twips::Box kLabel7{5280, 5280, 1215, 375};

// The labels that never change.
constexpr std::array<twips::Caption, 7> kFixedLabels{{
    {"Label8", "PUNCH HIM!", {1560, 120, 1215, 255}},
    {"Label6", "War Cry", {1440, 5880, 735, 255}},
    {"Label5", "40 Mt.", {6120, 4560, 495, 255}},
    {"Label4", "30 Mt.", {6120, 3600, 495, 255}},
    {"Label3", "20 Mt.", {6120, 2640, 495, 255}},
    {"Label2", "10 Mt.", {6120, 1680, 495, 255}},
    {"Label1", "0 Mt.", {6120, 720, 495, 255}},
}};

// The ticks of the scale beside the meter.
constexpr std::array<twips::Segment, 5> kScaleTicks{{
    {5640, 3720, 5760, 3720},
    {5640, 1800, 5760, 1800},
    {5640, 2760, 6000, 2760},
    {5640, 4680, 6000, 4680},
    {5640, 840, 6000, 840},
}};

constexpr double kPowerFontPoints = 24;
constexpr double kPowerLabelFontPoints = 13.5;

// The scale beside the meter runs from 0 to 40 Mt. over its eleven values.
constexpr int kMetresPerMeterStep = 4;
constexpr char kMetres[] = "Mt.";
} // namespace layout

constexpr char kDistanceCaption[] =
    "Select your War Cry and Running distance, and then click HERE!";
constexpr char kPowerLabel[] = "POWER";
constexpr char kBuiltInPortrait[] = ":/pictures/portrait.jpg";
constexpr char kBuiltInHealing[] = ":/pictures/healing.jpg";

constexpr int kPowerIntervalMs = 100;
// Slow enough that a practised player can stop the meter on the value they aim at; at a few
// milliseconds a step it would be luck.
constexpr int kSweepIntervalMs = 100;

// What a screen reader says of the target: which of its pictures shows.
QString targetName(const QString &picturePath)
{
    const auto &bands = files::kBandPictures;
    const auto band = std::find_if(bands.begin(), bands.end(), [&](const char *path) {
        return picturePath == QLatin1String(path);
    });
    if (band == bands.end())
        return Form1::tr("The singer, unharmed");
    return Form1::tr("The singer after the punch: pain band %1 of %2")
        .arg(band - bands.begin() + 1)
        .arg(bands.size());
}

// The power button's name for screen readers: its caption, which is only a number, and what
// the number is.
QString powerName(const QString &caption)
{
    return (QString::fromLatin1(kPowerLabel) + u' ' + caption).trimmed();
}

QTimer *newTimer(QObject *parent, const char *name, int intervalMs)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
    return timer;
}

} // namespace

Form1::Form1(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(appearance::kGameTitle));
    setFont(appearance::uiFont());
    buildMenu();
    buildControls();
    describeControls();
    connectHandlers();
}

Form1::~Form1() = default;

void Form1::buildMenu()
{
    // The menu belongs to the window's own layout, never to a desktop's global menu. Saying so
    // before the bar exists also spares the bar asking the desktop for one at start-up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    mnu1 = menuBar()->addAction(tr("About"));
    mnu1->setObjectName(QStringLiteral("mnu1"));
    mnu2 = menuBar()->addAction(tr("EXIT"));
    mnu2->setObjectName(QStringLiteral("mnu2"));
}

void Form1::buildControls()
{
    m_surface = new Surface(this);
    m_surface->setObjectName(QStringLiteral("surface"));
    m_surface->setMinimumSize(twips::toPixels(layout::kClientWidth),
                              twips::toPixels(layout::kClientHeight));
    QPalette palette = m_surface->palette();
    palette.setColor(QPalette::Window, appearance::kGameBackground);
    m_surface->setPalette(palette);
    m_surface->setAutoFillBackground(true);
    setCentralWidget(m_surface);
    for (const twips::Segment &tick : layout::kScaleTicks)
        m_surface->addLine(tick.pixels(), palette.color(QPalette::WindowText));

    // Labels first, so that every windowed control lies above them.
    for (const twips::Caption &caption : layout::kFixedLabels)
        newLabel(caption, m_surface);
    Label7 = newLabel({"Label7", kPowerLabel, layout::kLabel7}, m_surface);
    Label7->setFont(appearance::designFont(layout::kPowerLabelFontPoints));
    Label7->hide();

    // Windowed controls from the bottom of the stack to the top.
    VScroll1 = place(new Meter(m_surface), "VScroll1", layout::kVScroll1);
    VScroll1->setRange(bout::kMeterMin, bout::kMeterMax);
    VScroll1->setValue(bout::kMeterMin);

    Picture1 = place(new PictureBox(m_surface), "Picture1", layout::kPicture1);
    Picture1->setBuiltInPicture(QString::fromLatin1(kBuiltInPortrait));

    Command1 = place(new QPushButton(m_surface), "Command1", layout::kCommand1);
    Command1->setFont(appearance::designFont(layout::kPowerFontPoints));

    Combo1 = place(new QComboBox(m_surface), "Combo1", layout::kCombo1);
    Combo1->setEditable(true);
    // Typed text is the player's own scribble: it never joins the list and never picks a cry.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    Combo1->setValidator(new ScribbleValidator(Combo1));
    for (const bout::WarCry &warCry : bout::kWarCries)
        Combo1->addItem(QString::fromLatin1(warCry.text));
    Combo1->setEditText(QString::fromLatin1(bout::kStartingCry));

    Command2 = place(new WrappingButton(QString::fromLatin1(kDistanceCaption), m_surface),
                     "Command2", layout::kCommand2);

    Picture2 = place(new PictureBox(m_surface), "Picture2", layout::kPicture2);
    Picture2->setBuiltInPicture(QString::fromLatin1(kBuiltInHealing));
    Picture2->setCursor(Qt::PointingHandCursor);
    Picture2->hide();

    setTabOrder(VScroll1, Command1);
    setTabOrder(Command1, Combo1);
    setTabOrder(Combo1, Command2);
    VScroll1->setFocus();

    MMControl1 = new SoundPlayer(m_soundThread, QString::fromLatin1(files::kPunchSound), this);
    MMControl1->setObjectName(QStringLiteral("MMControl1"));
    MMControl2 = new SoundPlayer(m_soundThread, QString::fromLatin1(files::kHealingSound), this);
    MMControl2->setObjectName(QStringLiteral("MMControl2"));

    Timer1 = newTimer(this, "Timer1", kPowerIntervalMs);
    Timer2 = newTimer(this, "Timer2", kSweepIntervalMs);
    Timer3 = newTimer(this, "Timer3", kSweepIntervalMs);
    Timer2->start();
}

// Names and descriptions for screen readers; the captions on screen name the buttons already.
void Form1::describeControls()
{
    VScroll1->setAccessibleName(tr("Running distance"));
    VScroll1->setAccessibleDescription(
        tr("Bounces between 0 and 40 Mt. on its own: stop it with the big button. A longer run-up "
           "hits harder."));
    VScroll1->setReading(layout::kMetresPerMeterStep, QString::fromLatin1(layout::kMetres));
    Combo1->setAccessibleName(tr("War Cry"));
    Combo1->setAccessibleDescription(tr("The louder the cry, the more it counts."));
    Command2->setAccessibleDescription(
        tr("Stops the distance meter and starts the power counter."));
    Command1->setAccessibleName(powerName(Command1->text()));
    Command1->setAccessibleDescription(
        tr("Counts from %1 to %2. Click it when it shows the number you want.")
            .arg(bout::nextPower(bout::kPowerMax))
            .arg(bout::kPowerMax));
    Picture1->setAccessibleName(targetName(QString::fromLatin1(files::kIntactPicture)));
    Picture1->setAccessibleDescription(tr("The singer you punch."));
    Picture2->setAccessibleName(tr("It's Healing Time!"));
    Picture2->setAccessibleDescription(tr("Patches him up for the next bout."));
}

void Form1::connectHandlers()
{
    connect(mnu1, &QAction::triggered, this, &Form1::mnu1_Click);
    connect(mnu2, &QAction::triggered, this, &Form1::mnu2_Click);
    connect(Combo1, &QComboBox::activated, this, &Form1::Combo1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Picture2, &PictureBox::clicked, this, &Form1::Picture2_Click);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
    connect(Timer3, &QTimer::timeout, this, &Form1::Timer3_Timer);
}

void Form1::Form_Load()
{
    MMControl1->open();
    MMControl2->open();
}

void Form1::Combo1_Click()
{
    bout::chooseCry(v, Combo1->currentText());
}

void Form1::Command2_Click()
{
    v.barr = VScroll1->value();
    Label7->show();
    Command1->show();
    Command2->hide();
    Timer1->start();
    Timer2->stop();
    Timer3->stop();
    Combo1->setEnabled(false);
}

void Form1::Timer1_Timer()
{
    v.k = bout::nextPower(v.k);
    Command1->setText(QString::number(v.k));
    Command1->setAccessibleName(powerName(Command1->text()));
}

void Form1::Timer2_Timer()
{
    if (bout::sweepUp(v.c)) {
        Timer2->stop();
        Timer3->start();
    }
    VScroll1->setValue(v.c);
}

void Form1::Timer3_Timer()
{
    const bool atBottom = bout::sweepDown(v.c);
    VScroll1->setValue(v.c);
    if (atBottom) {
        Timer3->stop();
        Timer2->start();
    }
}

void Form1::Command1_Click()
{
    // Before the counter's first tick the caption shows no power, and the press counts for nothing.
    const std::optional<int> power = bout::powerFromCaption(Command1->text());
    if (!power)
        return;
    v.punch = *power;
    ResolvePunch();
}

void Form1::ResolvePunch()
{
    MMControl1->rewind();
    MMControl1->play();
    bout::sumPain(v);
    if (!loadPicture1(bout::bandPicture(v.dolore)))
        return;
    Command1->hide();
    Command2->hide();
    Label7->hide();
    Picture2->show();
    bout::resetAfterPunch(v);
}

void Form1::Picture2_Click()
{
    Picture2->hide();
    if (!loadPicture1(QString::fromLatin1(files::kIntactPicture)))
        return;
    MMControl2->rewind();
    MMControl2->play();
    Command2->show();
    Timer2->start();
    VScroll1->setValue(bout::kMeterMin);
    Combo1->setEnabled(true);
    Combo1->setEditText(QString::fromLatin1(bout::kStartingCry));
}

void Form1::mnu1_Click()
{
    if (!m_about) {
        m_about = std::make_unique<Form2>();
        appearance::centre(m_about.get());
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void Form1::mnu2_Click()
{
    QCoreApplication::exit(0);
}

void Form1::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        windowHandle()->installEventFilter(this);
    }
    QMainWindow::showEvent(event);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() &&
        windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // Queued behind this exposure, which paints the first frame.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_soundThread.start();
                prepareLaterControls();
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Each first costs more than the ones after it: a face looked up, picture readers loaded, a
// control's look worked out. Done here, out of sight while the player aims, none of it falls on
// the player's first clicks.
void Form1::prepareLaterControls()
{
    QImage scratch(size(), QImage::Format_ARGB32_Premultiplied);
    for (QWidget *later : std::initializer_list<QWidget *>{Label7, Command1, Picture2})
        later->render(&scratch);
    QPainter painter(&scratch);
    painter.setFont(Command1->font());
    painter.drawText(scratch.rect(), QStringLiteral("0123456789")); // the counter's digits
    painter.end();
    QString unused;
    readPicture(QString::fromLatin1(kBuiltInPortrait), &unused); // the way a punch reads one
}

void Form1::closeEvent(QCloseEvent *event)
{
    // A window manager may close the window although it offers no close button.
    event->ignore();
    mnu2_Click();
}

bool Form1::loadPicture1(const QString &path)
{
    QString reason;
    const QImage picture = readPicture(path, &reason);
    if (picture.isNull()) {
        m_fail(tr("Cannot load the picture \"%1\": %2.").arg(path, reason));
        return false;
    }
    Picture1->setPicture(picture);
    Picture1->setAccessibleName(targetName(path));
    return true;
}
