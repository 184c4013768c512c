// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

// Drives the About window through the game's menu and checks its opening, hiding, contents and
// effect on a running bout. Each test builds its own Game, whose stepped clock moves only when the
// test advances it, and finds the window by object name among the application's top-level widgets.
// The window is made on the first choice of the menu entry, so Game::about() gives null until
// then. Closing it only hides it, and later choices show the same window again.
class TestAboutWindow : public QObject
{
    Q_OBJECT

private slots:
    void aboutBackAbout();
    // Qt Test pairs this with content() by the _data suffix and runs content() once for each row.
    void content_data();
    void content();
    void windowManagerCloseHides();
    void boutGoesOnBehindIt();
};

// Goes through a whole round: no window, first showing, hidden by Back, shown again. The pointer
// from the first showing is kept to prove that the later ones reuse it.
void TestAboutWindow::aboutBackAbout()
{
    Game game;
    QVERIFY(!Game::about()); // made on the first About only
    game.chooseMenu("mnu1");
    QWidget *about = Game::about();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    // A window of its own, with the game's window as the one it belongs to.
    QVERIFY(about->isWindow());
    QCOMPARE(about->parentWidget(), &game.form);
    // A widget has a window handle only once its native window exists, so this is checked before
    // the handle is used on the next line.
    QVERIFY(about->windowHandle());
    QCOMPARE(about->windowHandle()->transientParent(), game.form.windowHandle());
    QCOMPARE(about->windowTitle(), QStringLiteral("Welcome to Pugnaro 2"));
    QVERIFY(!about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!(about->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(about->size(), QSize(312, 300));

    auto *back = about->findChild<QPushButton *>(QStringLiteral("Command1"));
    QCOMPARE(back->text(), QStringLiteral("Back"));
    // focusWidget() tells which child holds the focus within this window, even if the desktop has
    // not made the window active.
    QCOMPARE(about->focusWidget(), back);
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(!about->isVisible());

    game.chooseMenu("mnu1");
    game.chooseMenu("mnu1"); // a second About while shown keeps the one window
    QCOMPARE(Game::about(), about);
    QVERIFY(about->isVisible());
    int aboutWindows = 0;
    // Each comparison adds 0 or 1. Counting is needed because Game::about() stops at the first
    // match and would not notice a second window.
    for (QWidget *window : QApplication::topLevelWidgets())
        aboutWindows += window->objectName() == QLatin1String(aboutNames::kWindow);
    QCOMPARE(aboutWindows, 1);
}

void TestAboutWindow::content_data()
{
    // The column names and types must match the QFETCH lines in content().
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QString>("text");

    // Places in twips, 15 to a pixel, as the game has always placed its controls.
    QTest::newRow("greeting") << "Label1" << twipsToPixels({360, 120, 4095, 255})
                              << "Hi Guys, and welcome to Pugnaro V.2.0!";
    QTest::newRow("dedication")
        << "Label2" << twipsToPixels({240, 600, 4095, 615})
        << "This program has been written mainly to express all my affection to Zalto Hadrox,  "
           "my favourite singer.  ;-)";
    QTest::newRow("invitation") << "Label3" << twipsToPixels({240, 1320, 4215, 255})
                                << "Feel free to punch his face! ";
    QTest::newRow("contact") << "Label4" << twipsToPixels({240, 1680, 4215, 495})
                             << "Send your comments to:   pugnaro@example.org";
    QTest::newRow("speech bubble")
        << "Label5" << twipsToPixels({2280, 2400, 975, 255}) << "See ya!";
    QTest::newRow("Back button") << "Command1" << twipsToPixels({2880, 3360, 1095, 495}) << "Back";
    // In pixels this is 360 / 15 = 24 across, 2280 / 15 = 152 down, and 105 x 129 in size. For the
    // portrait content() compares the picture's size and leaves the text column unread.
    QTest::newRow("portrait") << "Picture1" << twipsToPixels({360, 2280, 1575, 1935}) << "";
}

void TestAboutWindow::content()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QFETCH(QString, text);

    Game game;
    game.chooseMenu("mnu1");
    auto *control = Game::about()->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), pixels);
    // The control's own type decides what is compared: text for a label or button, picture size
    // for the portrait. The geometry above is checked for all of them.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        // The whole text shows within the label.
        const QRect needed = label->fontMetrics().boundingRect(pixels, Qt::TextWordWrap, text);
        // Wrapped text that is too long grows downwards by whole lines, so the height tells
        // whether it fits.
        QVERIFY2(needed.height() <= pixels.height(), qPrintable(text));
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
    } else if (auto *portrait = qobject_cast<PictureBox *>(control)) {
        QCOMPARE(portrait->picture().size(), pixels.size()); // fills its box
    }
}

void TestAboutWindow::windowManagerCloseHides()
{
    Game game;
    game.chooseMenu("mnu1");
    QWidget *about = Game::about();
    // close() returns false when the window does not accept the close event.
    QVERIFY(!about->close()); // refused: it hides instead of closing
    QVERIFY(!about->isVisible());
    QVERIFY(game.form.isVisible());
    game.chooseMenu("mnu1");
    QCOMPARE(Game::about(), about);
    QVERIFY(about->isVisible());
}

// Plays a full bout with the About window open, from the sweep to the healing click, to show that
// it neither pauses the timers nor blocks the game's controls.
void TestAboutWindow::boutGoesOnBehindIt()
{
    Game game;
    game.chooseMenu("mnu1");
    // The meter starts from 0, so three steps of the clock leave the sweep at 3.
    game.tickSweep(3); // the sweep keeps ticking
    QCOMPARE(game.values().sweep, 3);
    game.pickCry(QStringLiteral("Yeaaaaaah!"));
    game.clickOn(game.distance);
    game.tickPower(2);
    // Worked out before the punch, from the distance fixed by the click above and the 2 ticks of
    // the power counter.
    const int expected = bout::painBand(8 + game.values().distance + 2);
    game.clickOn(game.power);
    QCOMPARE(game.bandShown(), expected);
    game.clickOn(game.healing);
    QCOMPARE(game.phase(), Phase::Aiming);
    QVERIFY(Game::about()->isVisible());
    // The whole log is compared, so an extra, missing or reordered call fails too: both sounds
    // open once, and each is rewound before it plays.
    QCOMPARE(game.sounds, (QStringList{"punch open", "healing open", "punch rewind",
                                       QStringLiteral("punch play %1").arg(expected),
                                       "healing rewind", "healing play"}));
}

QTEST_MAIN(TestAboutWindow)
#include "tst_about_window.moc"
