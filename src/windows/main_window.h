// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bout.h"
#include "failure.h"
#include "sound_effect.h"

#include <QMainWindow>

#include <chrono>
#include <memory>

class AboutWindow;
class Meter;
class PictureBox;
class PictureLoader;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProcess;
class QPushButton;
class QTimer;
class Surface;

// The game window's parts carry these names as their objectNames, the names the game has always
// given them, by which the tests and the layout table in main_window.cpp find them.
namespace gameNames {
inline constexpr char kWindow[] = "Form1";            // GameWindow
inline constexpr char kPunchSound[] = "MMControl1";   // m_punchSound
inline constexpr char kHealingSound[] = "MMControl2"; // m_healingSound
inline constexpr char kHealingPicture[] = "Picture2"; // m_healingPicture
inline constexpr char kDistanceButton[] = "Command2"; // m_distanceButton
inline constexpr char kCrySelector[] = "Combo1";      // m_crySelector
inline constexpr char kPowerButton[] = "Command1";    // m_powerButton
inline constexpr char kTargetPicture[] = "Picture1";  // m_targetPicture
inline constexpr char kMeter[] = "VScroll1";          // m_meter
inline constexpr char kPowerLabel[] = "Label7";       // m_powerLabel
inline constexpr char kPowerTimer[] = "Timer1";       // m_powerTimer
inline constexpr char kSweepUpTimer[] = "Timer2";     // m_sweepUpTimer
inline constexpr char kSweepDownTimer[] = "Timer3";   // m_sweepDownTimer
inline constexpr char kAboutItem[] = "mnu1";          // m_aboutItem
inline constexpr char kExitItem[] = "mnu2";           // m_exitItem
} // namespace gameNames

// The game window, which plays one bout after another.
class GameWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Where a bout stands. Each handler moves the bout on and shows, hides, enables and starts
    // the controls to match; the phase names what they show.
    enum class Phase
    {
        // The meter sweeps, a war cry may be picked, and the big distance button stops the meter.
        // In the first bout the power button lies under the distance button, blank: its counter
        // has not started yet. From then on it is hidden, and its counter runs on.
        Aiming,
        // The power counter runs on the power button, which punches.
        Power,
        // The punch sounds while the picture of its pain band is read; the controls stay as in
        // Power, and a second punch counts for nothing.
        Punching,
        // The punched target shows, with the healing picture beside it.
        Result,
        // The healing picture has gone while the intact target is read; a second heal counts for
        // nothing.
        Healing,
    };
    Q_ENUM(Phase)

    explicit GameWindow(const SoundFactory &makeSound, QWidget *parent = nullptr);
    ~GameWindow() override;

    Phase phase() const { return m_phase; }
    const bout::Values &values() const { return m_values; }

    // Does, out of sight, the work that would otherwise fall on the player's first clicks: the
    // first paint of the controls that show only during a bout, the counter's digits in their
    // face, and the first decode of a picture the frame's size.
    void warmUp();

    // Tests replace the default, which reports and ends the program.
    void setFailureHandler(FailureHandler handler) { m_fail = std::move(handler); }
    // Tests that check each click's result at once wait for every picture, however slow.
    void setPictureWait(std::chrono::milliseconds wait);
    // What happens when a target cannot be switched to: the game goes on with the one it has.
    // Tests replace the default, a message box.
    void setWarningHandler(FailureHandler handler) { m_warn = std::move(handler); }
    // The folder of the game's own singer, offered in the target menu; by default the working
    // folder the window started in, when that is not a player's target.
    void setOwnDataFolder(const QString &folder) { m_ownFolder = folder; }

    // The target menu as it stands now: the game's own singer, the player's targets and the
    // entry that makes a new one. Reads the targets folder, and only here.
    void fillTargetMenu(QMenu *menu);
    // Makes folder's target the one punched, as if the game had started there: only while
    // aiming. False, with the target unchanged, when it is refused or cannot be read.
    bool switchTarget(const QString &folder);
    // The caption over the target picture: "PUNCH HIM!" or the target's name.
    QString caption() const;

signals:
    void phaseChanged(GameWindow::Phase phase);

public slots:
    void openSounds();
    void onCryPicked();
    void onDistanceClicked();
    void onPowerTick();
    void onSweepUpTick();
    void onSweepDownTick();
    void onPowerClicked();
    void onHealingClicked();
    void onAboutChosen();
    // Opens the target menu at a point of the target picture.
    void onTargetMenuRequested(const QPoint &onPicture);
    void onNewTargetChosen();
    void onExitChosen();

protected:
    // The sounds open once, just before the window is first shown.
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setPhase(Phase phase);
    // While a picture is read, the bout waits for it: a slow one arrives later, from the event
    // loop, and the clicks that would move the bout on count for nothing meanwhile.
    bool waitsForPicture() const { return m_phase == Phase::Punching || m_phase == Phase::Healing; }
    void resolvePunch();
    void showResult();
    void showHealed();
    // Shows one of the target's pictures; ends the game instead when it cannot be read.
    void onPictureReady(const QString &path, const QImage &picture, const QString &reason);
    void buildControls();
    void buildMenu();
    void describeControls();
    void connectHandlers();
    // Shows the caption and the picture's description for the target in the working folder.
    void showTargetName();
    void describeTarget(int band);
    void onTargetToolFinished();

    Phase m_phase = Phase::Aiming;
    bout::Values m_values;
    FailureHandler m_fail = endWithError;
    FailureHandler m_warn = warnOnly;
    SoundFactory m_makeSound;
    QString m_ownFolder;
    QString m_targetName;             // empty for the game's own kind of target
    QString m_pendingFolder;          // a new target, switched to when the bout is back to aiming
    QProcess *m_targetTool = nullptr; // pugnaro-target's dialogs, while they are open
    bool m_soundsOpen = false;
    PictureLoader *m_pictureLoader = nullptr;

    std::unique_ptr<SoundEffect> m_punchSound;
    std::unique_ptr<SoundEffect> m_healingSound;
    Surface *m_surface = nullptr;
    PictureBox *m_healingPicture = nullptr;
    QPushButton *m_distanceButton = nullptr;
    QComboBox *m_crySelector = nullptr;
    QPushButton *m_powerButton = nullptr;
    PictureBox *m_targetPicture = nullptr;
    Meter *m_meter = nullptr;
    QLabel *m_powerLabel = nullptr;
    QLabel *m_caption = nullptr;
    QTimer *m_powerTimer = nullptr;
    QTimer *m_sweepUpTimer = nullptr;
    QTimer *m_sweepDownTimer = nullptr;
    QAction *m_aboutItem = nullptr;
    QAction *m_exitItem = nullptr;
    std::unique_ptr<AboutWindow> m_about; // made on the first About
};
