#pragma once

#include "bout.h"
#include "failure.h"
#include "sound_player.h"

#include <QMainWindow>

#include <memory>

class Form2;
class Meter;
class PictureBox;
class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class Surface;

// The game window. Which phase a bout is in is not stored anywhere: it is which controls are
// shown, enabled or running.
class Form1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    const bout::Values &values() const { return v; }

    // Tests replace the default, which reports and ends the program.
    void setFailureHandler(FailureHandler handler) { m_fail = std::move(handler); }

public slots:
    void Form_Load();
    void Combo1_Click();
    void Command2_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Command1_Click();
    void Picture2_Click();
    void mnu1_Click();
    void mnu2_Click();

protected:
    // The sound players open once, just before the window is first shown.
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ResolvePunch();
    void prepareLaterControls();
    bool loadPicture1(const QString &path);
    void buildControls();
    void buildMenu();
    void describeControls();
    void connectHandlers();

    bout::Values v;
    FailureHandler m_fail = endWithError;
    bool m_loaded = false;
    // Started once the first frame is up: loading the sound system beside the first paint
    // would hold the window back.
    SoundThread m_soundThread{SoundThread::Start::Later};

    Surface *m_surface = nullptr;
    SoundPlayer *MMControl1 = nullptr;
    SoundPlayer *MMControl2 = nullptr;
    PictureBox *Picture2 = nullptr;
    QPushButton *Command2 = nullptr;
    QComboBox *Combo1 = nullptr;
    QPushButton *Command1 = nullptr;
    PictureBox *Picture1 = nullptr;
    Meter *VScroll1 = nullptr;
    QLabel *Label7 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QAction *mnu1 = nullptr;
    QAction *mnu2 = nullptr;
    std::unique_ptr<Form2> m_about; // made on the first About, without an owner window
};
