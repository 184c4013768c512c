// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "about_window.h"
#include "appearance.h"
#include "descriptions.h"
#include "focus_marked.h"
#include "game_files.h"
#include "game_layout.h"
#include "kept_picture.h"
#include "meter.h"
#include "phase_table.h"
#include "photo_drop.h"
#include "picture_box.h"
#include "picture_file.h"
#include "picture_loader.h"
#include "placement.h"
#include "scribble_validator.h"
#include "sharp_picture.h"
#include "surface.h"
#include "target_menu.h"
#include "wrapping_button.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QStandardPaths>

#include <algorithm>

// What is read of a target's pictures, kept, saved and copied: the frame's pixels, all of them,
// though the box shows one column less.
static constexpr QSize kFramePixels(files::kFrameWidth, files::kFrameHeight);

GameWindow::GameWindow(const targets::Target &target, const SoundFactory &makeSound, Clock &clock,
                       QWidget *parent)
    : QMainWindow(parent, appearance::kWindowFrame), m_target(target),
      m_bout(new Bout(clock, this)), m_makeSound(makeSound),
      m_maker(new targets::MakerRun(this)), m_punchSound(makeSound(target.punchSound)),
      m_healingSound(makeSound(target.healingSound))
{
    setObjectName(QString::fromLatin1(gameNames::kWindow));
    setWindowTitle(QString::fromLatin1(appearance::kGameTitle));
    setFont(appearance::uiFont());
    m_bout->powerTicker().setObjectName(QString::fromLatin1(gameNames::kPowerTimer));
    m_bout->sweepUpTicker().setObjectName(QString::fromLatin1(gameNames::kSweepUpTimer));
    m_bout->sweepDownTicker().setObjectName(QString::fromLatin1(gameNames::kSweepDownTimer));
    buildMenu();
    buildControls();
    describeControls();
    connectHandlers();
    m_mayReplace = [this](const QString &path) {
        return QMessageBox::question(this, tr("Save picture"), keptPicture::replaceQuestion(path),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    m_mayQuit = [this] {
        return QMessageBox::question(
                   this, tr("EXIT"),
                   tr("The target maker is still open. If the game ends now, the maker closes "
                      "too, and a target it has not finished is not kept. End the game?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    // Only a target of the game's own kind offers its singer back by default.
    if (m_target.name.isEmpty())
        m_ownFolder = m_target.folder;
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
    using namespace gameLayout;
    m_surface = new Surface(this);
    m_surface->setObjectName(QStringLiteral("surface"));
    m_surface->setMinimumSize(twips::toPixels(kClientWidth), twips::toPixels(kClientHeight));
    QPalette palette = m_surface->palette();
    palette.setColor(QPalette::Window, appearance::kGameBackground);
    m_surface->setPalette(palette);
    m_surface->setAutoFillBackground(true);
    setCentralWidget(m_surface);
    for (const twips::Segment &tick : kScaleTicks)
        m_surface->addLine(tick.pixels(), palette.color(QPalette::WindowText));

    // Labels first, so that every windowed control lies above them.
    m_caption = newLabel(kCaption, m_surface);
    for (const twips::Caption &caption : kFixedLabels)
        newLabel(caption, m_surface);
    m_powerLabel = newLabel({gameNames::kPowerLabel, kPowerCaption, kPowerLabel}, m_surface);
    m_powerLabel->setFont(appearance::designFont(kPowerLabelFontPoints));

    // Windowed controls from the bottom of the stack to the top.
    m_meter = place(new Meter(m_surface), gameNames::kMeter, kMeter);
    m_meter->setRange(bout::kMeterMin, bout::kMeterMax);
    m_meter->setValue(m_bout->meter());

    m_targetPicture = place(new PictureBox(m_surface), gameNames::kTargetPicture, kTargetPicture);
    // The player's own target from the start; the built-in one only stands in for a file that
    // cannot be read, which the first punch reports should the band pictures fail too.
    QString unreadable;
    const QImage portrait =
        readSharpPicture(m_target.intactPicture, m_target.sharpIntactPicture, kFramePixels,
                         m_targetPicture->devicePixelRatioF(), &unreadable);
    if (portrait.isNull())
        m_targetPicture->setBuiltInPicture(QString::fromLatin1(files::kBuiltInPortrait));
    else
        m_targetPicture->setPicture(portrait);

    m_powerButton =
        place(new FocusMarked<QPushButton>(m_surface), gameNames::kPowerButton, kPowerButton);
    m_powerButton->setFont(appearance::designFont(kPowerFontPoints));

    m_crySelector =
        place(new FocusMarked<QComboBox>(m_surface), gameNames::kCrySelector, kCrySelector);
    m_crySelector->setEditable(true);
    // Typed text is the player's own scribble: it never joins the list and never picks a cry.
    m_crySelector->setInsertPolicy(QComboBox::NoInsert);
    m_crySelector->setCompleter(nullptr);
    m_crySelector->setValidator(new ScribbleValidator(m_crySelector));
    for (const bout::WarCry &warCry : bout::kWarCries)
        m_crySelector->addItem(QString::fromLatin1(warCry.text));
    m_crySelector->setEditText(QString::fromLatin1(bout::kStartingCry));

    m_distanceButton = place(new WrappingButton(QString::fromLatin1(kDistanceCaption), m_surface),
                             gameNames::kDistanceButton, kDistanceButton);

    m_healingPicture = place(new PictureBox(m_surface), gameNames::kHealingPicture, kHealingPicture);
    m_healingPicture->setBuiltInPicture(QString::fromLatin1(files::kBuiltInHealing));
    m_healingPicture->setCursor(Qt::PointingHandCursor);
    m_healingPicture->setFocusPolicy(Qt::StrongFocus);

    setTabOrder(m_meter, m_powerButton);
    setTabOrder(m_powerButton, m_crySelector);
    setTabOrder(m_crySelector, m_distanceButton);

    for (const phaseTable::Row &row : phaseTable::kRows)
        m_phaseRows.emplace_back(m_surface->findChild<QWidget *>(QString::fromLatin1(row.control)),
                                 &row.looks);
    showPhase(m_bout->phase());
    // The first bout starts otherwise than the later ones: the power button lies blank under the
    // distance button, and the meter holds the focus.
    m_powerButton->show();
    m_meter->setFocus();

    m_pictureLoader = new PictureLoader(this);
}

// Names and descriptions for screen readers; the captions on screen name the buttons already.
void GameWindow::describeControls()
{
    m_meter->setAccessibleName(tr("Running distance"));
    m_meter->setAccessibleDescription(
        tr("Bounces between 0 and 40 Mt. on its own: stop it with the big button. A longer run-up "
           "hits harder."));
    m_meter->setReading(gameLayout::kMetresPerMeterStep, QString::fromLatin1(gameLayout::kMetres));
    m_crySelector->setAccessibleName(tr("War Cry"));
    m_crySelector->setAccessibleDescription(tr("The louder the cry, the more it counts."));
    m_distanceButton->setAccessibleDescription(
        tr("Stops the distance meter and starts the power counter."));
    m_powerButton->setAccessibleName(descriptions::ofPower(m_powerButton->text()));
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
    // Ctrl+C copies the picture from anywhere in the window but the war cry's text, which copies
    // its own.
    auto *copyKeys = new QAction(this);
    copyKeys->setShortcuts(QKeySequence::Copy);
    addAction(copyKeys);
    connect(copyKeys, &QAction::triggered, this, &GameWindow::copyPicture);
    connect(m_maker, &targets::MakerRun::made, this, &GameWindow::onTargetMade);
    connect(m_maker, &targets::MakerRun::failed, this, [this](const QString &why) { m_warn(why); });
    // A photo dropped or pasted on the window opens the maker on it.
    new PhotoDrop(this, m_maker);

    connect(m_bout, &Bout::phaseChanged, this, &GameWindow::showPhase);
    connect(m_bout, &Bout::phaseChanged, this, &GameWindow::phaseChanged);
    connect(m_bout, &Bout::distanceChanged, m_meter, &Meter::setValue);
    connect(m_bout, &Bout::powerChanged, this, &GameWindow::onPowerChanged);
    connect(m_bout, &Bout::punched, this, &GameWindow::onPunched);
    connect(m_bout, &Bout::healed, this, &GameWindow::onHealed);
}

void GameWindow::showPhase(Phase phase)
{
    const auto column = std::size_t(phase);
    // Shown first and hidden last, so that the focus goes straight to its new control.
    for (const auto &[control, looks] : m_phaseRows)
        if ((*looks)[column] & phaseTable::kShown) {
            control->setEnabled((*looks)[column] & phaseTable::kEnabledBit);
            control->show();
        }
    for (const auto &[control, looks] : m_phaseRows)
        if ((*looks)[column] & phaseTable::kFocusBit)
            control->setFocus();
    for (const auto &[control, looks] : m_phaseRows)
        if (!((*looks)[column] & phaseTable::kShown))
            control->hide();
    m_surface->setAccessibleDescription(descriptions::ofPhase(phase));
}

void GameWindow::openSounds()
{
    m_punchSound->open();
    m_healingSound->open();
}

void GameWindow::onCryPicked(int index)
{
    m_bout->chooseCry(index);
}

void GameWindow::onDistanceClicked()
{
    m_bout->stopDistance();
}

void GameWindow::onPowerChanged(int power)
{
    m_powerButton->setText(QString::number(power));
    m_powerButton->setAccessibleName(descriptions::ofPower(m_powerButton->text()));
}

void GameWindow::onPowerClicked()
{
    m_bout->punch();
}

void GameWindow::onPunched(int band)
{
    // Back to the start first: a punch always sounds whole, even over the one still playing.
    m_punchSound->rewind();
    m_punchSound->play(band);
    showPicture(m_target.painPicture(band), m_target.painPicture(band, true), [this, band] {
        // The blow is felt on the picture just shown, never before it.
        m_targetPicture->strike(band, bout::kPainBands);
        describeTarget(band);
        m_bout->punchShown();
    });
}

void GameWindow::onHealingClicked()
{
    m_bout->heal();
}

void GameWindow::onHealed()
{
    showPicture(m_target.intactPicture, m_target.sharpIntactPicture, [this] {
        describeTarget(0);
        m_healingSound->rewind();
        m_healingSound->play();
        m_crySelector->setEditText(QString::fromLatin1(bout::kStartingCry));
        m_bout->healShown();
        // A target made while a bout went on takes over as soon as the player aims again.
        if (!m_pendingFolder.isEmpty())
            switchTarget(std::exchange(m_pendingFolder, QString()));
    });
}

void GameWindow::showPicture(const QString &path, const QString &sharpPath,
                             std::function<void()> shown)
{
    m_pictureLoader->load(
        path, kFramePixels, sharpPath, m_targetPicture->devicePixelRatioF(),
        [this, shown = std::move(shown)](const QString &read, const QImage &picture,
                                         const QString &reason) {
            if (picture.isNull()) {
                m_fail(tr("Cannot load the picture \"%1\": %2.").arg(read, reason));
                return;
            }
            m_targetPicture->setPicture(picture);
            shown();
        });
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
    if (m_maker->isRunning() && !m_mayQuit())
        return;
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

void GameWindow::setMotionReduced(bool reduced)
{
    m_targetPicture->setMotionReduced(reduced);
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
    readPicture(QString::fromLatin1(files::kBuiltInPortrait), kFramePixels, &unused);
}

QString GameWindow::caption() const
{
    return m_caption->text();
}

void GameWindow::showTargetName()
{
    showTargetCaption(m_caption, m_target.name, m_targetPicture->geometry());
    describeTarget(0);
}

void GameWindow::describeTarget(int band)
{
    m_shownBand = band;
    const QString shown = descriptions::ofTarget(m_target.name, band, values().pain);
    m_targetPicture->setAccessibleName(shown);
    m_targetPicture->setAccessibleDescription(
        tr("The target you punch: %1. Its menu, on a right click or the Menu key, switches to "
           "another target.")
            .arg(shown));
}

void GameWindow::fillTargetMenu(QMenu *menu)
{
    TargetMenu{targets::choices(m_ownFolder, m_target.folder, QString::fromLatin1(PUGNARO_APP_ID)),
               phase() == Phase::Aiming, !m_maker->isRunning(),
               [this](const QString &folder) { switchTarget(folder); },
               [this] { onNewTargetChosen(); }, [this] { onSavePictureChosen(); },
               [this] { copyPicture(); }}
        .fill(menu);
}

void GameWindow::onTargetMenuRequested(const QPoint &onPicture)
{
    QMenu menu(this);
    fillTargetMenu(&menu);
    menu.exec(m_targetPicture->mapToGlobal(onPicture));
}

bool GameWindow::switchTarget(const QString &folder)
{
    if (phase() != Phase::Aiming)
        return false;
    QString message;
    std::optional<targets::Opened> opened =
        targets::open(folder, kFramePixels, m_targetPicture->devicePixelRatioF(), &message);
    if (!opened) {
        m_warn(message);
        return false;
    }
    m_target = std::move(opened->target);
    m_punchSound = m_makeSound(m_target.punchSound);
    m_healingSound = m_makeSound(m_target.healingSound);
    if (m_soundsOpen)
        openSounds();
    m_targetPicture->setPicture(opened->portrait);
    showTargetName();
    return true;
}

void GameWindow::onSavePictureChosen()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // The game asks before it replaces a file, once, in savePicture.
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save picture"),
        QDir(folder).filePath(keptPicture::suggestedName(m_target.name, m_shownBand)),
        keptPicture::formatFilter(), nullptr, QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        savePicture(path);
}

bool GameWindow::savePicture(QString path)
{
    QString why;
    const keptPicture::Saved saved =
        keptPicture::save(m_targetPicture->picture(), path, m_mayReplace, &why);
    if (saved == keptPicture::Saved::Failed)
        m_warn(why);
    return saved == keptPicture::Saved::Written;
}

void GameWindow::copyPicture()
{
    QGuiApplication::clipboard()->setImage(m_targetPicture->picture());
}

void GameWindow::onNewTargetChosen()
{
    if (!m_maker->isInstalled()) {
        m_warn(targets::MakerRun::missingText());
        return;
    }
    m_maker->start();
}

void GameWindow::onTargetMade(const QString &folder)
{
    if (phase() == Phase::Aiming)
        switchTarget(folder);
    else
        m_pendingFolder = folder;
}

#include "moc_main_window.cpp"
