#include "game_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestAboutWindow : public QObject
{
    Q_OBJECT

private slots:
    void aboutBackAbout();
    void content_data();
    void content();
    void windowManagerCloseHides();
    void boutGoesOnBehindIt();
};

void TestAboutWindow::aboutBackAbout()
{
    Game game;
    QVERIFY(!Game::about()); // made on the first About only
    game.chooseMenu("mnu1");
    QWidget *about = Game::about();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(!about->parentWidget()); // no owner window
    QCOMPARE(about->windowTitle(), QStringLiteral("Welcome to Pugnaro 2"));
    QVERIFY(!about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!about->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    QCOMPARE(about->size(), QSize(312, 300));

    auto *back = about->findChild<QPushButton *>(QStringLiteral("Command1"));
    QCOMPARE(back->text(), QStringLiteral("Back"));
    QCOMPARE(about->focusWidget(), back);
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(!about->isVisible());

    game.chooseMenu("mnu1");
    game.chooseMenu("mnu1"); // a second About while shown keeps the one window
    QCOMPARE(Game::about(), about);
    QVERIFY(about->isVisible());
    int aboutWindows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        aboutWindows += window->objectName() == QLatin1String("Form2");
    QCOMPARE(aboutWindows, 1);
}

void TestAboutWindow::content_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QString>("text");

    QTest::newRow("greeting") << "Label1" << QRect(24, 8, 273, 17)
                              << "Hi Guys, and welcome to Pugnaro V.2.0!";
    QTest::newRow("dedication")
        << "Label2" << QRect(16, 40, 273, 41)
        << "This program has been written mainly to express all my affection to Zalto Hadrox,  "
           "my favourite singer.  ;-)";
    QTest::newRow("invitation") << "Label3" << QRect(16, 88, 281, 17)
                                << "Feel free to punch his face! ";
    QTest::newRow("contact") << "Label4" << QRect(16, 112, 281, 33)
                             << "Send your comments to:   pugnaro@example.org";
    QTest::newRow("speech bubble") << "Label5" << QRect(152, 160, 65, 17) << "See ya!";
    QTest::newRow("Back button") << "Command1" << QRect(192, 224, 73, 33) << "Back";
    QTest::newRow("portrait") << "Picture1" << QRect(24, 152, 105, 129) << "";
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
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        // The whole text shows within the label.
        const QRect needed = label->fontMetrics().boundingRect(pixels, Qt::TextWordWrap, text);
        QVERIFY2(needed.height() <= pixels.height(), qPrintable(text));
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
    } else if (auto *portrait = qobject_cast<PictureBox *>(control)) {
        QCOMPARE(portrait->picture().size(), QSize(100, 128));
    }
}

void TestAboutWindow::windowManagerCloseHides()
{
    Game game;
    game.chooseMenu("mnu1");
    QWidget *about = Game::about();
    QVERIFY(!about->close()); // refused: it hides instead of closing
    QVERIFY(!about->isVisible());
    QVERIFY(game.form.isVisible());
    game.chooseMenu("mnu1");
    QCOMPARE(Game::about(), about);
    QVERIFY(about->isVisible());
}

void TestAboutWindow::boutGoesOnBehindIt()
{
    Game game;
    game.chooseMenu("mnu1");
    QTest::qWait(350); // the sweep keeps ticking
    QVERIFY(game.values().c > 0);
    game.pickCry(QStringLiteral("Yeaaaaaah!"));
    game.clickOn(game.distance);
    game.tickPower(2);
    const int expected = bout::painBand(8 + game.values().barr + 2);
    game.clickOn(game.power);
    QCOMPARE(game.bandShown(), expected);
    game.clickOn(game.healing);
    QCOMPARE(game.phase(), Phase::Aiming);
    QVERIFY(Game::about()->isVisible());
}

QTEST_MAIN(TestAboutWindow)
#include "tst_about_window.moc"
