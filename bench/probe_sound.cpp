#include "probe.h"

#include "sound_player.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>

// "pairs <count> <interval ms>": gives the punch sound's player rewind() then play() that many
// times from the window's thread, as a punch does, and prints "pair <microseconds>" for each
// pair, then "pairs done". "exit": chooses EXIT in the menu, as a player ends the game.

namespace {

SoundPlayer *punchPlayer()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *player = window->findChild<SoundPlayer *>(QStringLiteral("MMControl1")))
            return player;
    return nullptr;
}

bool soundCommand(const QStringList &words)
{
    if (words == QStringList{QStringLiteral("exit")}) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *exit = window->findChild<QAction *>(QStringLiteral("mnu2")))
                exit->trigger();
        return true;
    }
    if (words.size() != 3 || words[0] != QLatin1String("pairs"))
        return false;
    SoundPlayer *player = punchPlayer();
    if (!player)
        return false;
    auto *timer = new QTimer(player);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(words[2].toInt());
    QObject::connect(
        timer, &QTimer::timeout, player, [player, timer, left = words[1].toInt()]() mutable {
            const auto start = std::chrono::steady_clock::now();
            player->rewind();
            player->play();
            const auto took = std::chrono::steady_clock::now() - start;
            probeSay("pair " +
                     QByteArray::number(std::chrono::duration<double, std::micro>(took).count(),
                                        'f', 1));
            if (--left <= 0) {
                timer->deleteLater();
                probeSay("pairs done");
            }
        });
    timer->start();
    return true;
}

struct Registration
{
    Registration() { setProbeCommandHandler(soundCommand); }
} registration;

} // namespace
