// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "about_window.h"
#include "appearance.h"
#include "focus_marked.h"
#include "game_files.h"
#include "meter.h"
#include "picture_box.h"
#include "picture_file.h"
#include "picture_loader.h"
#include "placement.h"
#include "scribble_validator.h"
#include "sharp_picture.h"
#include "surface.h"
#include "target_key.h"
#include "target_list.h"
#include "twips.h"
#include "wrapping_button.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The window's layout, in twips from the top-left corner of the client area.
namespace layout {
constexpr int kClientWidth = 7125;
constexpr int kClientHeight = 6750;

constexpr twips::Box kHealingPicture{5160, 5160, 1575, 1455};
constexpr twips::Box kDistanceButton{5040, 5520, 1815, 1095};
constexpr twips::Box kCrySelector{840, 6120, 2175, 315};
constexpr twips::Box kPowerButton{5040, 5640, 1695, 975};
constexpr twips::Box kTargetPicture{360, 480, 3735, 5175};
constexpr twips::Box kMeter{5280, 840, 255, 3855};
constexpr twips::Box kPowerLabel{5280, 5280, 1215, 375};

// The caption over the target, for the game's own singer; a player's target widens it, centred
// over the picture.
constexpr twips::Caption kCaption{"Label8", "PUNCH HIM!", {1560, 120, 1215, 255}};

// The labels that never change.
constexpr std::array<twips::Caption, 6> kFixedLabels{{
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
constexpr char kPowerCaption[] = "POWER";

constexpr int kPowerIntervalMs = 100;
// Slow enough that a practised player can stop the meter on the value they aim at; at a few
// milliseconds a step it would be luck.
constexpr int kSweepIntervalMs = 100;

// The picture of a pain band, 1 lightest to 5 heaviest, or its sharper twin; none for a sum
// outside every band.
QString bandPicture(int band, bool sharp = false)
{
    const auto &bands = sharp ? files::kSharpBandPictures : files::kBandPictures;
    return band >= 1 && band <= int(bands.size()) ? QString::fromLatin1(bands[band - 1])
                                                  : QString();
}

// What a screen reader says of the target: whom it shows, and which of its pictures, 0 for the
// intact one. name is empty for the game's own singer.
QString targetName(const QString &name, int band)
{
    const QString who = name.isEmpty() ? GameWindow::tr("The singer") : name;
    if (band == 0)
        return GameWindow::tr("%1, unharmed").arg(who);
    return GameWindow::tr("%1 after the punch: pain band %2 of %3")
        .arg(who)
        .arg(band)
        .arg(files::kBandPictures.size());
}

// Whether two paths name the same existing folder.
bool sameFolder(const QString &one, const QString &other)
{
    const QString canonical = QFileInfo(one).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(other).canonicalFilePath();
}

// pugnaro-target, which lies beside the game, built or installed.
QString targetToolProgram()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QString::fromLatin1(PUGNARO_TARGET_PROGRAM));
}

// What a screen reader says the game waits for, as the bout moves from phase to phase.
QString phaseDescription(GameWindow::Phase phase)
{
    switch (phase) {
    case GameWindow::Phase::Aiming:
        return GameWindow::tr("Pick a war cry, then stop the distance meter with the big button.");
    case GameWindow::Phase::Power:
        return GameWindow::tr("Punch with the POWER button when it shows the number you want.");
    case GameWindow::Phase::Punching:
        return GameWindow::tr("Punching.");
    case GameWindow::Phase::Result:
        return GameWindow::tr("Enjoy the result, then patch him up with the healing picture.");
    case GameWindow::Phase::Healing:
        return GameWindow::tr("Patching him up.");
    }
    return {};
}

// The power button's name for screen readers: its caption, which is only a number, and what
// the number is.
QString powerName(const QString &caption)
{
    return (QString::fromLatin1(kPowerCaption) + u' ' + caption).trimmed();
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

GameWindow::GameWindow(const SoundFactory &makeSound, QWidget *parent)
    : QMainWindow(parent, appearance::kWindowFrame), m_makeSound(makeSound),
      m_punchSound(makeSound(QString::fromLatin1(files::kPunchSound))),
      m_healingSound(makeSound(QString::fromLatin1(files::kHealingSound)))
{
    setObjectName(QString::fromLatin1(gameNames::kWindow));
    setWindowTitle(QString::fromLatin1(appearance::kGameTitle));
    setFont(appearance::uiFont());
    buildMenu();
    buildControls();
    describeControls();
    connectHandlers();
    // Only a folder of the game's own kind offers its singer back by default.
    if (m_targetName.isEmpty())
        m_ownFolder = QDir::currentPath();
    // The layout is fixed, and so is the window around it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

GameWindow::~GameWindow() = default;

void GameWindow::buildMenu()
{
    m_aboutItem = menuBar()->addAction(tr("About"));
    m_aboutItem->setObjectName(QString::fromLatin1(gameNames::kAboutItem));
    m_exitItem = menuBar()->addAction(tr("EXIT"));
    m_exitItem->setObjectName(QString::fromLatin1(gameNames::kExitItem));
}

void GameWindow::buildControls()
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
    m_caption = newLabel(layout::kCaption, m_surface);
    for (const twips::Caption &caption : layout::kFixedLabels)
        newLabel(caption, m_surface);
    m_powerLabel =
        newLabel({gameNames::kPowerLabel, kPowerCaption, layout::kPowerLabel}, m_surface);
    m_powerLabel->setFont(appearance::designFont(layout::kPowerLabelFontPoints));
    m_powerLabel->hide();

    // Windowed controls from the bottom of the stack to the top.
    m_meter = place(new Meter(m_surface), gameNames::kMeter, layout::kMeter);
    m_meter->setRange(bout::kMeterMin, bout::kMeterMax);
    m_meter->setValue(bout::kMeterMin);

    m_targetPicture =
        place(new PictureBox(m_surface), gameNames::kTargetPicture, layout::kTargetPicture);
    // The player's own target from the start; the built-in one only stands in for a file that
    // cannot be read, which the first punch reports should the band pictures fail too.
    QString unreadable;
    const QImage target = readSharpPicture(
        QString::fromLatin1(files::kIntactPicture), QString::fromLatin1(files::kSharpIntactPicture),
        m_targetPicture->size(), m_targetPicture->devicePixelRatioF(), &unreadable);
    if (target.isNull())
        m_targetPicture->setBuiltInPicture(QString::fromLatin1(files::kBuiltInPortrait));
    else
        m_targetPicture->setPicture(target);

    m_powerButton = place(new FocusMarked<QPushButton>(m_surface), gameNames::kPowerButton,
                          layout::kPowerButton);
    m_powerButton->setFont(appearance::designFont(layout::kPowerFontPoints));

    m_crySelector =
        place(new FocusMarked<QComboBox>(m_surface), gameNames::kCrySelector, layout::kCrySelector);
    m_crySelector->setEditable(true);
    // Typed text is the player's own scribble: it never joins the list and never picks a cry.
    m_crySelector->setInsertPolicy(QComboBox::NoInsert);
    m_crySelector->setCompleter(nullptr);
    m_crySelector->setValidator(new ScribbleValidator(m_crySelector));
    for (const bout::WarCry &warCry : bout::kWarCries)
        m_crySelector->addItem(QString::fromLatin1(warCry.text));
    m_crySelector->setEditText(QString::fromLatin1(bout::kStartingCry));

    m_distanceButton = place(new WrappingButton(QString::fromLatin1(kDistanceCaption), m_surface),
                             gameNames::kDistanceButton, layout::kDistanceButton);

    m_healingPicture =
        place(new PictureBox(m_surface), gameNames::kHealingPicture, layout::kHealingPicture);
    m_healingPicture->setBuiltInPicture(QString::fromLatin1(files::kBuiltInHealing));
    m_healingPicture->setCursor(Qt::PointingHandCursor);
    m_healingPicture->setFocusPolicy(Qt::StrongFocus);
    m_healingPicture->hide();

    setTabOrder(m_meter, m_powerButton);
    setTabOrder(m_powerButton, m_crySelector);
    setTabOrder(m_crySelector, m_distanceButton);
    m_meter->setFocus();

    m_powerTimer = newTimer(this, gameNames::kPowerTimer, kPowerIntervalMs);
    m_sweepUpTimer = newTimer(this, gameNames::kSweepUpTimer, kSweepIntervalMs);
    m_sweepDownTimer = newTimer(this, gameNames::kSweepDownTimer, kSweepIntervalMs);
    m_sweepUpTimer->start();
    m_pictureLoader = new PictureLoader(this);
}

// Names and descriptions for screen readers; the captions on screen name the buttons already.
void GameWindow::describeControls()
{
    m_meter->setAccessibleName(tr("Running distance"));
    m_meter->setAccessibleDescription(
        tr("Bounces between 0 and 40 Mt. on its own: stop it with the big button. A longer run-up "
           "hits harder."));
    m_meter->setReading(layout::kMetresPerMeterStep, QString::fromLatin1(layout::kMetres));
    m_crySelector->setAccessibleName(tr("War Cry"));
    m_crySelector->setAccessibleDescription(tr("The louder the cry, the more it counts."));
    m_distanceButton->setAccessibleDescription(
        tr("Stops the distance meter and starts the power counter."));
    m_powerButton->setAccessibleName(powerName(m_powerButton->text()));
    m_powerButton->setAccessibleDescription(
        tr("Counts from %1 to %2. Click it when it shows the number you want.")
            .arg(bout::nextPower(bout::kPowerMax))
            .arg(bout::kPowerMax));
    m_targetPicture->setToolTip(
        tr("Right-click here, or press the Menu key, to punch someone else or to make a new "
           "target from a photo."));
    showTargetName();
    m_healingPicture->setAccessibleName(tr("It's Healing Time!"));
    m_healingPicture->setAccessibleDescription(tr("Patches him up for the next bout."));
    m_surface->setAccessibleDescription(phaseDescription(m_phase));
}

void GameWindow::connectHandlers()
{
    connect(m_aboutItem, &QAction::triggered, this, &GameWindow::onAboutChosen);
    connect(m_exitItem, &QAction::triggered, this, &GameWindow::onExitChosen);
    connect(m_crySelector, &QComboBox::activated, this, &GameWindow::onCryPicked);
    connect(m_distanceButton, &QPushButton::clicked, this, &GameWindow::onDistanceClicked);
    connect(m_powerButton, &QPushButton::clicked, this, &GameWindow::onPowerClicked);
    connect(m_healingPicture, &PictureBox::clicked, this, &GameWindow::onHealingClicked);
    // The target menu opens on the picture with the mouse, and from anywhere in the window with
    // the keys that open a context menu.
    m_targetPicture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_targetPicture, &QWidget::customContextMenuRequested, this,
            &GameWindow::onTargetMenuRequested);
    auto *menuKeys = new QAction(this);
    menuKeys->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    addAction(menuKeys);
    connect(menuKeys, &QAction::triggered, this,
            [this] { onTargetMenuRequested(m_targetPicture->rect().center()); });
    connect(m_pictureLoader, &PictureLoader::ready, this, &GameWindow::onPictureReady);
    connect(m_powerTimer, &QTimer::timeout, this, &GameWindow::onPowerTick);
    connect(m_sweepUpTimer, &QTimer::timeout, this, &GameWindow::onSweepUpTick);
    connect(m_sweepDownTimer, &QTimer::timeout, this, &GameWindow::onSweepDownTick);
}

void GameWindow::openSounds()
{
    m_punchSound->open();
    m_healingSound->open();
}

void GameWindow::onCryPicked()
{
    bout::chooseCry(m_values, m_crySelector->currentText());
}

void GameWindow::onDistanceClicked()
{
    m_values.distance = m_meter->value();
    m_powerLabel->show();
    m_powerButton->show();
    // The big button goes, and the power button in its place is the next thing to press: a
    // player at the keyboard is put on it rather than left to Tab there while the counter runs.
    if (m_distanceButton->hasFocus())
        m_powerButton->setFocus();
    m_distanceButton->hide();
    m_powerTimer->start();
    m_sweepUpTimer->stop();
    m_sweepDownTimer->stop();
    m_crySelector->setEnabled(false);
    setPhase(Phase::Power);
}

void GameWindow::onPowerTick()
{
    m_values.counter = bout::nextPower(m_values.counter);
    m_powerButton->setText(QString::number(m_values.counter));
    m_powerButton->setAccessibleName(powerName(m_powerButton->text()));
}

void GameWindow::onSweepUpTick()
{
    if (bout::sweepUp(m_values.sweep)) {
        m_sweepUpTimer->stop();
        m_sweepDownTimer->start();
    }
    m_meter->setValue(m_values.sweep);
}

void GameWindow::onSweepDownTick()
{
    const bool atBottom = bout::sweepDown(m_values.sweep);
    m_meter->setValue(m_values.sweep);
    if (atBottom) {
        m_sweepDownTimer->stop();
        m_sweepUpTimer->start();
    }
}

void GameWindow::onPowerClicked()
{
    // Before the counter's first tick the caption shows no power, and the press counts for nothing.
    const std::optional<int> power = bout::powerFromCaption(m_powerButton->text());
    if (!power || waitsForPicture())
        return;
    m_values.power = *power;
    resolvePunch();
}

void GameWindow::resolvePunch()
{
    // Back to the start first: a punch always sounds whole, even over the one still playing.
    m_punchSound->rewind();
    m_punchSound->play();
    bout::sumPain(m_values);
    setPhase(Phase::Punching);
    const int band = bout::painBand(m_values.pain);
    m_pictureLoader->load(bandPicture(band), m_targetPicture->size(), bandPicture(band, true),
                          m_targetPicture->devicePixelRatioF());
}

void GameWindow::showResult()
{
    m_powerButton->hide();
    m_distanceButton->hide();
    m_powerLabel->hide();
    m_healingPicture->show();
    // The only thing left to do, so a player at the keyboard is already on it.
    m_healingPicture->setFocus();
    bout::resetAfterPunch(m_values);
    setPhase(Phase::Result);
}

void GameWindow::onHealingClicked()
{
    if (waitsForPicture())
        return;
    m_healingPicture->hide();
    setPhase(Phase::Healing);
    m_pictureLoader->load(QString::fromLatin1(files::kIntactPicture), m_targetPicture->size(),
                          QString::fromLatin1(files::kSharpIntactPicture),
                          m_targetPicture->devicePixelRatioF());
}

void GameWindow::showHealed()
{
    m_healingSound->rewind();
    m_healingSound->play();
    m_distanceButton->show();
    m_distanceButton->setFocus(); // on to the next bout, at the keyboard too
    m_sweepUpTimer->start();
    m_meter->setValue(bout::kMeterMin);
    m_crySelector->setEnabled(true);
    m_crySelector->setEditText(QString::fromLatin1(bout::kStartingCry));
    setPhase(Phase::Aiming);
}

void GameWindow::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    m_surface->setAccessibleDescription(phaseDescription(phase));
    emit phaseChanged(phase);
    // A target made while a bout went on takes over as soon as the player aims again.
    if (phase == Phase::Aiming && !m_pendingFolder.isEmpty())
        switchTarget(std::exchange(m_pendingFolder, QString()));
}

void GameWindow::onAboutChosen()
{
    if (!m_about) {
        // A window of its own that belongs to the game's.
        m_about = std::make_unique<AboutWindow>(this);
        appearance::centre(m_about.get());
    }
    m_about->show();
    appearance::belongTo(m_about.get(), this); // after show, which clears it on X11
    m_about->raise();
    m_about->activateWindow();
}

void GameWindow::onExitChosen()
{
    QCoreApplication::exit(0);
}

void GameWindow::showEvent(QShowEvent *event)
{
    if (!std::exchange(m_soundsOpen, true))
        openSounds();
    appearance::stateFrame(this);
    QMainWindow::showEvent(event);
}

void GameWindow::closeEvent(QCloseEvent *event)
{
    // A window manager may close the window although it offers no close button.
    event->ignore();
    onExitChosen();
}

void GameWindow::setPictureWait(std::chrono::milliseconds wait)
{
    m_pictureLoader->setWait(wait);
}

void GameWindow::onPictureReady(const QString &path, const QImage &picture, const QString &reason)
{
    if (picture.isNull()) {
        m_fail(tr("Cannot load the picture \"%1\": %2.").arg(path, reason));
        return;
    }
    m_targetPicture->setPicture(picture);
    const bool punched = m_phase == Phase::Punching;
    describeTarget(punched ? bout::painBand(m_values.pain) : 0);
    if (punched)
        showResult();
    else
        showHealed();
}

void GameWindow::warmUp()
{
    QImage scratch(size(), QImage::Format_ARGB32_Premultiplied);
    for (QWidget *later :
         {static_cast<QWidget *>(m_powerLabel), static_cast<QWidget *>(m_powerButton),
          static_cast<QWidget *>(m_healingPicture)})
        later->render(&scratch); // the control's look worked out, its face looked up
    QPainter painter(&scratch);
    painter.setFont(m_powerButton->font());
    painter.drawText(scratch.rect(), QStringLiteral("0123456789")); // the counter's digits
    painter.end();
    QString unused; // as a punch reads one
    readPicture(QString::fromLatin1(files::kBuiltInPortrait), m_targetPicture->size(), &unused);
}

QString GameWindow::caption() const
{
    return m_caption->text();
}

void GameWindow::showTargetName()
{
    m_targetName = targets::readTargetName(QDir::currentPath());
    const QRect place = layout::kCaption.box.pixels();
    if (m_targetName.isEmpty()) {
        m_caption->setWordWrap(true);
        m_caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_caption->setGeometry(place);
        m_caption->setText(QString::fromUtf8(layout::kCaption.text));
    } else {
        // As wide as the name needs, at most the picture's width, with the name's middle elided
        // when even that is too narrow.
        const QRect picture = m_targetPicture->geometry();
        const QFontMetrics metrics(m_caption->font());
        const QString frame = tr("PUNCH %1!");
        const int room = picture.width() - metrics.horizontalAdvance(frame.arg(QString())) - 2;
        const QString text =
            frame.arg(metrics.elidedText(m_targetName.toUpper(), Qt::ElideMiddle, room));
        const int width =
            std::clamp(metrics.horizontalAdvance(text) + 2, place.width(), picture.width());
        m_caption->setWordWrap(false);
        m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_caption->setGeometry(picture.x() + (picture.width() - width) / 2, place.y(), width,
                               place.height());
        m_caption->setText(text);
    }
    describeTarget(0);
}

void GameWindow::describeTarget(int band)
{
    const QString shown = targetName(m_targetName, band);
    m_targetPicture->setAccessibleName(shown);
    m_targetPicture->setAccessibleDescription(
        tr("The target you punch: %1. Its menu, on a right click or the Menu key, switches to "
           "another target.")
            .arg(shown));
}

void GameWindow::fillTargetMenu(QMenu *menu)
{
    const bool aiming = m_phase == Phase::Aiming;
    if (!aiming) {
        menu->addAction(tr("Targets can be switched only while aiming, before the big button is "
                           "clicked."))
            ->setEnabled(false);
        menu->addSeparator();
    }
    auto *group = new QActionGroup(menu);
    const auto addTarget = [&](const QString &name, const QString &folder, const QString &problem) {
        QAction *entry =
            menu->addAction(problem.isEmpty() ? name : tr("%1 (%2)").arg(name, problem));
        entry->setCheckable(true);
        entry->setChecked(sameFolder(folder, QDir::currentPath()));
        entry->setEnabled(aiming && problem.isEmpty());
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, folder] { switchTarget(folder); });
    };
    if (!m_ownFolder.isEmpty())
        addTarget(tr("The game's own singer"), m_ownFolder, QString());
    for (const targets::ListedTarget &target :
         targets::listTargets(targets::dataHome(), QString::fromLatin1(PUGNARO_APP_ID)))
        addTarget(target.name.isEmpty() ? target.folderName : target.name, target.folder,
                  target.problem);
    menu->addSeparator();
    QAction *make = menu->addAction(tr("New target from a photo…"));
    // One set of its dialogs at a time.
    make->setEnabled(!m_targetTool);
    connect(make, &QAction::triggered, this, &GameWindow::onNewTargetChosen);
}

void GameWindow::onTargetMenuRequested(const QPoint &onPicture)
{
    QMenu menu(this);
    fillTargetMenu(&menu);
    menu.exec(m_targetPicture->mapToGlobal(onPicture));
}

bool GameWindow::switchTarget(const QString &folder)
{
    if (m_phase != Phase::Aiming)
        return false;
    // The new target's portrait is read before anything changes, so that a folder gone bad
    // leaves the game on the target it had.
    const QDir target(folder);
    const QString intact = target.filePath(QString::fromLatin1(files::kIntactPicture));
    QString reason;
    const QImage picture =
        readSharpPicture(intact, target.filePath(QString::fromLatin1(files::kSharpIntactPicture)),
                         m_targetPicture->size(), m_targetPicture->devicePixelRatioF(), &reason);
    if (picture.isNull()) {
        m_warn(tr("Cannot load the picture \"%1\": %2.").arg(intact, reason));
        return false;
    }
    if (!QDir::setCurrent(folder)) {
        m_warn(tr("Cannot open the folder \"%1\".").arg(folder));
        return false;
    }
    // From here on, as if the game had started in that folder.
    m_punchSound = m_makeSound(QString::fromLatin1(files::kPunchSound));
    m_healingSound = m_makeSound(QString::fromLatin1(files::kHealingSound));
    if (m_soundsOpen)
        openSounds();
    m_targetPicture->setPicture(picture);
    showTargetName();
    return true;
}

void GameWindow::onNewTargetChosen()
{
    if (m_targetTool)
        return;
    m_targetTool = new QProcess(this);
    // The tool's complaints go where the game's go; its one line of output names the new target.
    m_targetTool->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_targetTool, &QProcess::finished, this, &GameWindow::onTargetToolFinished);
    connect(m_targetTool, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        m_warn(
            tr("Cannot start \"%1\": %2.").arg(targetToolProgram(), m_targetTool->errorString()));
        m_targetTool->deleteLater();
        m_targetTool = nullptr;
    });
    // The game goes on while the dialogs are open.
    m_targetTool->start(targetToolProgram(), {QStringLiteral("--for-game")});
}

void GameWindow::onTargetToolFinished()
{
    QProcess *tool = std::exchange(m_targetTool, nullptr);
    tool->deleteLater();
    const QString folder =
        QString::fromLocal8Bit(tool->readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
    if (tool->exitStatus() != QProcess::NormalExit || tool->exitCode() != 0 || folder.isEmpty())
        return; // cancelled, or the tool said why itself
    if (m_phase == Phase::Aiming)
        switchTarget(folder);
    else
        m_pendingFolder = folder;
}
