// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "about_window.h"
#include "clock.h"
#include "main_window.h"
#include "picture_box.h"
#include "sound_player.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// A target's folder laid out like the game's own. Its pictures are flat colours, one per
// picture, so a test can tell which one is shown; a folder of another hue tells one target from
// another.
class GameFolder
{
public:
    explicit GameFolder(int hue = 0);
    GameFolder(const GameFolder &) = delete;
    GameFolder &operator=(const GameFolder &) = delete;

    void write(const QString &relativePath, const QByteArray &bytes);
    // Writes bytes to the file at path, wherever it is.
    static void writeFile(const QString &path, const QByteArray &bytes);
    void remove(const QString &relativePath);
    QString path() const { return m_dir.path(); }
    targets::Target target() const { return targets::Target::inFolder(path()); }

    // The band whose picture this is in a folder of the given hue, 0 for the intact target, -1 for
    // none of them.
    static int bandShown(const QImage &picture, int hue = 0);

private:
    QTemporaryDir m_dir;
};

// A few kilobytes of progressive JPEG that declare 5600 x 5600 grey pixels in the given number of
// empty scans: each scan is a pass of the decoder over the whole picture.
QByteArray progressiveJpegOfEmptyScans(int scans);

// A place given in twips, 15 to a pixel, where the window shows it.
inline QRect twipsToPixels(const QRect &twips)
{
    constexpr int kTwipsPerPixel = 15;
    return {twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel, twips.width() / kTwipsPerPixel,
            twips.height() / kTwipsPerPixel};
}

using Phase = GameWindow::Phase;

// Stands in for the sound system: logs each call, as "punch open" or "healing play", and a play
// by pain band with its band, as "punch play 5".
class LoggedSound : public SoundEffect
{
public:
    LoggedSound(QStringList &log, const QString &file);
    void open() override { m_log << m_name + QLatin1String(" open"); }
    void rewind() override { m_log << m_name + QLatin1String(" rewind"); }
    void play() override { m_log << m_name + QLatin1String(" play"); }
    void play(int band) override
    {
        m_log << m_name + QLatin1String(" play ") + QString::number(band);
    }

private:
    QStringList &m_log;
    QString m_name;
};

enum class Sounds
{
    Logged, // each call logged in Game::sounds
    Real    // the game's own players, whose failures count in Game::silenced
};

// The game window in a folder of flat-colour pictures, with handles on its controls.
struct Game
{
    GameFolder folder;
    QStringList sounds;
    QStringList soundFiles; // each sound's file, as the window names it
    int silenced = 0;       // sound players that gave up on their file
    QStringList silences;   // why each gave up, as "FILE: REASON"
    SoundThread soundThread;
    SteppedClock clock;
    bool folderPrepared; // before the window below is made
    GameWindow form;
    QWidget *surface = form.centralWidget();

    template <typename Control> Control *part(const char *name) const
    {
        return form.findChild<Control *>(QString::fromLatin1(name));
    }

    QPushButton *distance = part<QPushButton>(gameNames::kDistanceButton);
    QPushButton *power = part<QPushButton>(gameNames::kPowerButton);
    QComboBox *selector = part<QComboBox>(gameNames::kCrySelector);
    PictureBox *target = part<PictureBox>(gameNames::kTargetPicture);
    PictureBox *healing = part<PictureBox>(gameNames::kHealingPicture);
    QScrollBar *meter = part<QScrollBar>(gameNames::kMeter);
    QLabel *powerLabel = part<QLabel>(gameNames::kPowerLabel);
    Ticker *counter = part<Ticker>(gameNames::kPowerTimer);
    Ticker *sweepUp = part<Ticker>(gameNames::kSweepUpTimer);
    Ticker *sweepDown = part<Ticker>(gameNames::kSweepDownTimer);
    QStringList failures;
    QStringList warnings;

    // prepare may spoil the folder before the game starts: before the window reads its target
    // picture and opens its sounds.
    // The game plays on the target in playIn when given, else on folder.
    explicit Game(const std::function<void(GameFolder &)> &prepare = {},
                  Sounds kind = Sounds::Logged, const QString &playIn = {})
        : folderPrepared(prepareFolder(folder, prepare)),
          form(targets::Target::inFolder(playIn.isEmpty() ? folder.path() : playIn),
               soundFactory(kind), clock)
    {
        form.setFailureHandler([this](const QString &message) { failures << message; });
        form.setWarningHandler([this](const QString &message) { warnings << message; });
        // Each click's result is checked at once, on a machine that may be busy.
        form.setPictureWait(std::chrono::minutes(1));
        form.show();
    }

    // A click where a player would click: on whatever control lies on top at the centre of
    // the given control's place.
    void clickOn(const QWidget *control)
    {
        const QPoint centre = control->geometry().center();
        QWidget *onTop = surface->childAt(centre);
        QVERIFY(onTop);
        QTest::mouseClick(onTop, Qt::LeftButton, {}, onTop->mapFrom(surface, centre));
    }

    // Picks a list entry in the selector's drop-down list with the mouse.
    void pickCry(const QString &cry)
    {
        selector->showPopup();
        QAbstractItemView *list = selector->view();
        const QModelIndex entry = list->model()->index(selector->findText(cry), 0);
        QVERIFY(entry.isValid());
        const QPoint at = list->visualRect(entry).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Moves the clock on by as many steps of the sweep, and returns what the meter showed after
    // each. Every running timer ticks meanwhile: the power counter too, once it has started.
    QList<int> tickSweep(int ticks)
    {
        QList<int> shown;
        for (int i = 0; i < ticks; ++i) {
            clock.advance(sweepUp->interval());
            shown << meter->value();
        }
        return shown;
    }

    // Moves the clock on by as many steps of the power counter.
    void tickPower(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            clock.advance(counter->interval());
    }

    // A whole punch as a player plays it: the cry picked, the meter stopped after sweepTicks and
    // the counter after powerTicks.
    void punch(const QString &cry, int sweepTicks, int powerTicks)
    {
        pickCry(cry);
        tickSweep(sweepTicks);
        clickOn(distance);
        tickPower(powerTicks);
        clickOn(power);
    }

    Phase phase() const { return form.phase(); }

    // The controls that do not show the given phase as a player sees it, by name; empty when
    // they all do. The power button in aiming and the power counter before the first distance
    // click differ between the first bout and the later ones, and are left to the callers.
    QStringList controlsAgainst(Phase shown) const;

    void chooseMenu(const char *name)
    {
        form.findChild<QAction *>(QString::fromLatin1(name))->trigger();
    }

    SoundFactory soundFactory(Sounds kind);
    static bool prepareFolder(GameFolder &folder, const std::function<void(GameFolder &)> &prepare)
    {
        if (prepare)
            prepare(folder);
        return true;
    }

    // The About window, once made.
    static QWidget *about()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(aboutNames::kWindow))
                return window;
        return nullptr;
    }

    int bandShown() const { return GameFolder::bandShown(target->picture()); }
    const bout::Values &values() const { return form.values(); }
};
