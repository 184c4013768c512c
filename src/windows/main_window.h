// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bout.h"
#include "clock.h"
#include "failure.h"
#include "maker_run.h"
#include "sound_effect.h"
#include "target.h"

#include <QMainWindow>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class AboutWindow;
class Meter;
class PictureBox;
class PictureLoader;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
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
inline constexpr char kPowerTimer[] = "Timer1";       // m_bout->powerTicker()
inline constexpr char kSweepUpTimer[] = "Timer2";     // m_bout->sweepUpTicker()
inline constexpr char kSweepDownTimer[] = "Timer3";   // m_bout->sweepDownTicker()
inline constexpr char kAboutItem[] = "mnu1";          // m_aboutItem
inline constexpr char kExitItem[] = "mnu2";           // m_exitItem
} // namespace gameNames

// The game window, which plays one bout after another on the target it is handed: it forwards
// the player's input to the bout and shows what the bout signals.
class GameWindow : public QMainWindow
{
    Q_OBJECT
public:
    using Phase = Bout::Phase;

    // The bout ticks by clock, which must outlive the window.
    GameWindow(const targets::Target &target, const SoundFactory &makeSound,
               Clock &clock = systemClock(), QWidget *parent = nullptr);
    ~GameWindow() override;

    Phase phase() const { return m_bout->phase(); }
    const bout::Values &values() const { return m_bout->values(); }
    const targets::Target &target() const { return m_target; }

    // Does, out of sight, the work that would otherwise fall on the player's first clicks: the
    // first paint of the controls that show only during a bout, the counter's digits in their
    // face, and the first decode of a picture the frame's size.
    void warmUp();

    // Tests replace the default, which reports and ends the program.
    void setFailureHandler(FailureHandler handler) { m_fail = std::move(handler); }
    // Tests that check each click's result at once wait for every picture, however slow.
    void setPictureWait(std::chrono::milliseconds wait);
    // Where the desktop asks for less motion, a punch flashes the picture without shaking it.
    void setMotionReduced(bool reduced);
    // What happens when a target cannot be switched to: the game goes on with the one it has.
    // Tests replace the default, a message box.
    void setWarningHandler(FailureHandler handler) { m_warn = std::move(handler); }
    // The folder of the game's own singer, offered in the target menu; by default the folder of
    // the target the window started on, when that is not a player's target.
    void setOwnDataFolder(const QString &folder) { m_ownFolder = folder; }

    // The target menu as it stands now: the game's own singer, the player's targets and the
    // entry that makes a new one.
    void fillTargetMenu(QMenu *menu);
    // Makes folder's target the one punched: only while aiming. False, with the target
    // unchanged, when it is refused or cannot be read.
    bool switchTarget(const QString &folder);
    // The caption over the target picture: "PUNCH HIM!" or the target's name.
    QString caption() const;
    // Saves the picture shown to path, or to the same with ".png" added when it ends in neither
    // .png nor .jpg; a file there is replaced only when the player says so. False when nothing
    // was written.
    bool savePicture(QString path);
    // Asks whether a file may be replaced; tests replace the default, a question box.
    void setReplaceQuestion(std::function<bool(const QString &path)> ask)
    {
        m_mayReplace = std::move(ask);
    }

    // Asks whether EXIT may end the game while the target maker is open, which ends it too; tests
    // replace the default, a question box.
    void setQuitQuestion(std::function<bool()> ask) { m_mayQuit = std::move(ask); }

signals:
    void phaseChanged(Bout::Phase phase);

public slots:
    void openSounds();
    void onCryPicked(int index);
    void onDistanceClicked();
    void onPowerClicked();
    void onHealingClicked();
    void onAboutChosen();
    // Opens the target menu at a point of the target picture.
    void onTargetMenuRequested(const QPoint &onPicture);
    void onNewTargetChosen();
    // Saves the picture shown where the player says, in the Pictures folder by default.
    void onSavePictureChosen();
    void copyPicture();
    void onExitChosen();

protected:
    // The sounds open once, just before the window is first shown.
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void describeControls();
    void connectHandlers();
    // Shows, hides, enables and focuses each control as the phase table says.
    void showPhase(Phase phase);
    void onPunched(int band);
    void onHealed();
    void onPowerChanged(int power);
    // Reads one of the target's pictures and shows it, then goes on with shown; ends the game
    // instead when it cannot be read.
    void showPicture(const QString &path, const QString &sharpPath, std::function<void()> shown);
    // Shows the caption and the picture's description for the target punched.
    void showTargetName();
    void describeTarget(int band);
    void onTargetMade(const QString &folder);

    targets::Target m_target;
    Bout *m_bout;
    FailureHandler m_fail = endWithError;
    FailureHandler m_warn = warnOnly;
    std::function<bool(const QString &path)> m_mayReplace;
    std::function<bool()> m_mayQuit;
    SoundFactory m_makeSound;
    QString m_ownFolder;
    QString m_pendingFolder; // a new target, switched to when the bout is back to aiming
    targets::MakerRun *m_maker = nullptr;
    bool m_soundsOpen = false;
    int m_shownBand = 0; // of the picture shown, 0 for the unharmed one
    PictureLoader *m_pictureLoader = nullptr;
    // Each control the phase table names, with what it is in each phase.
    std::vector<std::pair<QWidget *, const std::array<unsigned, Bout::kPhaseCount> *>> m_phaseRows;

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
    QAction *m_aboutItem = nullptr;
    QAction *m_exitItem = nullptr;
    std::unique_ptr<AboutWindow> m_about; // made on the first About
};
