// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe.h"

#include "game_files.h"
#include "main_window.h"
#include "sound_player.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <memory>

// "sound open": makes a player of the punch sound on a sound thread, both the probe's own, as the
// game makes its players, opens it and answers "sound opened"; should the player give up, it
// says "silenced <reason>". The window keeps its players to itself, and this code path is the
// same. Made only when asked, so that the figures taken before cost the game nothing extra.
// "pairs <count> <interval ms>": gives that player rewind() then play() that many times from the
// window's thread, as a punch does, and prints "pair <microseconds>" for each pair, then
// "pairs done". "exit": chooses EXIT in the game's menu, as a player ends the game.

namespace {

struct PunchSound
{
    SoundThread thread{SoundThread::Start::Now};
    SoundPlayer player{thread, QString::fromLatin1(files::kPunchSound)};
};

std::unique_ptr<PunchSound> g_sound;

void openSound()
{
    if (g_sound)
        return;
    g_sound = std::make_unique<PunchSound>();
    QObject::connect(&g_sound->player, &SoundPlayer::silenced,
                     [](const QString &reason) { probeSay("silenced " + reason.toUtf8()); });
    // Its thread stops and joins while the application still stands.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { g_sound.reset(); });
    g_sound->player.open();
}

void playPairs(int count, int intervalMs)
{
    SoundPlayer *player = &g_sound->player;
    auto *timer = new QTimer(player);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
    QObject::connect(timer, &QTimer::timeout, player, [player, timer, left = count]() mutable {
        const auto start = std::chrono::steady_clock::now();
        player->rewind();
        player->play();
        const auto took = std::chrono::steady_clock::now() - start;
        probeSay("pair " + QByteArray::number(
                               std::chrono::duration<double, std::micro>(took).count(), 'f', 1));
        if (--left <= 0) {
            timer->deleteLater();
            probeSay("pairs done");
        }
    });
    timer->start();
}

bool soundCommand(const QStringList &words)
{
    if (words == QStringList{QStringLiteral("sound"), QStringLiteral("open")}) {
        openSound();
        probeSay("sound opened");
        return true;
    }
    if (words == QStringList{QStringLiteral("exit")}) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *exit =
                    window->findChild<QAction *>(QString::fromLatin1(gameNames::kExitItem)))
                exit->trigger();
        return true;
    }
    if (words.size() == 3 && words[0] == QLatin1String("pairs") && g_sound) {
        playPairs(words[1].toInt(), words[2].toInt());
        return true;
    }
    return false;
}

struct Registration
{
    Registration() { setProbeCommandHandler(soundCommand); }
} registration;

} // namespace
