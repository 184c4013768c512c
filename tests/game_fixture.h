#pragma once

#include "controls.h"
#include "main_window.h"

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

// A working folder laid out like the game's, made the current folder for the fixture's life.
// Its pictures are flat colours, one per picture, so a test can tell which one is shown.
class GameFolder
{
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder &) = delete;
    GameFolder &operator=(const GameFolder &) = delete;

    void write(const QString &relativePath, const QByteArray &bytes);
    void remove(const QString &relativePath);
    QString path() const { return m_dir.path(); }

    // The band whose picture this is, 0 for the intact target, -1 for none of them.
    static int bandShown(const QImage &picture);

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

enum class Phase
{
    Aiming,
    Power,
    Result,
    None
};

// The game window in a folder of flat-colour pictures, with handles on its controls.
struct Game
{
    GameFolder folder;
    Form1 form;
    QWidget *surface = form.centralWidget();
    QPushButton *distance = form.findChild<QPushButton *>(QStringLiteral("Command2"));
    QPushButton *power = form.findChild<QPushButton *>(QStringLiteral("Command1"));
    QComboBox *selector = form.findChild<QComboBox *>(QStringLiteral("Combo1"));
    PictureBox *target = form.findChild<PictureBox *>(QStringLiteral("Picture1"));
    PictureBox *healing = form.findChild<PictureBox *>(QStringLiteral("Picture2"));
    QScrollBar *meter = form.findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    QLabel *powerLabel = form.findChild<QLabel *>(QStringLiteral("Label7"));
    QTimer *counter = form.findChild<QTimer *>(QStringLiteral("Timer1"));
    QTimer *sweepUp = form.findChild<QTimer *>(QStringLiteral("Timer2"));
    QTimer *sweepDown = form.findChild<QTimer *>(QStringLiteral("Timer3"));
    QStringList failures;
    int silenced = 0; // sound players that gave up on their file

    // prepare may spoil the folder before the game first shows and opens its sounds.
    explicit Game(const std::function<void(GameFolder &)> &prepare = {})
    {
        if (prepare)
            prepare(folder);
        for (const char *name : {"MMControl1", "MMControl2"}) {
            auto *player = form.findChild<SoundPlayer *>(QString::fromLatin1(name));
            QObject::connect(player, &SoundPlayer::silenced, &form, [this] { ++silenced; });
        }
        form.setFailureHandler([this](const QString &message) { failures << message; });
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

    // Ticks whichever sweep timer runs, as the clock would, and returns the meter's values.
    QList<int> tickSweep(int ticks)
    {
        QList<int> shown;
        for (int i = 0; i < ticks; ++i) {
            if (sweepUp->isActive())
                form.Timer2_Timer();
            else if (sweepDown->isActive())
                form.Timer3_Timer();
            shown << meter->value();
        }
        return shown;
    }

    void tickPower(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            form.Timer1_Timer();
    }

    Phase phase() const
    {
        const bool sweeping = sweepUp->isActive() != sweepDown->isActive();
        const bool frozen = !sweepUp->isActive() && !sweepDown->isActive();
        if (distance->isVisible() && !powerLabel->isVisible() && !healing->isVisible() &&
            selector->isEnabled() && sweeping)
            return Phase::Aiming;
        if (!distance->isVisible() && power->isVisible() && powerLabel->isVisible() &&
            !healing->isVisible() && !selector->isEnabled() && frozen && counter->isActive())
            return Phase::Power;
        if (!distance->isVisible() && !power->isVisible() && !powerLabel->isVisible() &&
            healing->isVisible() && !selector->isEnabled() && frozen && counter->isActive())
            return Phase::Result;
        return Phase::None;
    }

    void chooseMenu(const char *name)
    {
        form.findChild<QAction *>(QString::fromLatin1(name))->trigger();
    }

    // The About window, once made.
    static QWidget *about()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("Form2"))
                return window;
        return nullptr;
    }

    int bandShown() const { return GameFolder::bandShown(target->picture()); }
    const bout::Values &values() const { return form.values(); }
};
