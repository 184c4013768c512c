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
class QPushButton;
class QTimer;
class Surface;

// The layout's names for the game window's parts. Each part carries its name as its objectName,
// which is how tests, screen readers and the layout table find it.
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

// The game window. Which phase a bout is in is not stored anywhere: it is which controls are
// shown, enabled or running.
class GameWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit GameWindow(const SoundFactory &makeSound, QWidget *parent = nullptr);
    ~GameWindow() override;

    const bout::Values &values() const { return m_values; }

    // Tests replace the default, which reports and ends the program.
    void setFailureHandler(FailureHandler handler) { m_fail = std::move(handler); }
    // Tests that check each click's result at once wait for every picture, however slow.
    void setPictureWait(std::chrono::milliseconds wait);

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
    void onExitChosen();

protected:
    // The sounds open once, just before the window is first shown.
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void resolvePunch();
    void showResult();
    void showHealed();
    // Shows one of the target's pictures, then goes on with the bout by calling then; ends the
    // game instead when the picture cannot be read. Clicks wait meanwhile: a slow picture
    // arrives later, from the event loop.
    void showTargetPicture(const QString &path, void (GameWindow::*then)());
    void onPictureReady(const QString &path, const QImage &picture, const QString &reason);
    void buildControls();
    void buildMenu();
    void describeControls();
    void connectHandlers();

    bout::Values m_values;
    FailureHandler m_fail = endWithError;
    bool m_soundsOpen = false;
    PictureLoader *m_pictureLoader = nullptr;
    void (GameWindow::*m_afterPicture)() = nullptr;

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
    QTimer *m_powerTimer = nullptr;
    QTimer *m_sweepUpTimer = nullptr;
    QTimer *m_sweepDownTimer = nullptr;
    QAction *m_aboutItem = nullptr;
    QAction *m_exitItem = nullptr;
    std::unique_ptr<AboutWindow> m_about; // made on the first About, without an owner window
};
