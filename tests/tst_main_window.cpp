// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"
#include "first_frame.h"
#include "game_files.h"
#include "game_fixture.h"
#include "main_window.h"
#include "maker_run.h"
#include "meter.h"
#include "picture_box.h"
#include "scoped_environment.h"
#include "surface.h"
#include "target_key.h"
#include "target_list.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <signal.h>

// Tests that need the game build a Game of their own, so nothing one test does to the window, the
// clock or the files reaches the next. A slot whose name ends in _data is run by Qt Test first, to
// fill the rows that its partner then fetches one by one.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startLayout_data();
    void startLayout();
    void startState();
    void labelsLieBeneathControls();
    void focusAndTabOrder();
    void windowsAreFixedAndCarryTheIcon_data();
    void windowsAreFixedAndCarryTheIcon();
    void keyboardPlaysABoutToItsEnd_data();
    void keyboardPlaysABoutToItsEnd();
    void wholeBout_data();
    void wholeBout();
    void powerCounterShowsItsCycle();
    void pressWithoutPowerDoesNothing_data();
    void pressWithoutPowerDoesNothing();
    void typedCryDoesNotCount_data();
    void typedCryDoesNotCount();
    void keyboardPickCounts();
    void meterIgnoresThePlayer();
    void sweepBouncesFromStartUp();
    void sweepAfterHealing_data();
    void sweepAfterHealing();
    void sweepStaysInRangeThroughRandomBouts();
    void sweepMovesAtItsPaceAndFreezes();
    void sweepLeavesNoTrace();
    void phasesFollowTheBout_data();
    void phasesFollowTheBout();
    void slowPictureLeavesTheWindowAnswering();
    void unreadablePictureIsReported_data();
    void unreadablePictureIsReported();
    void unreadablePictureEndsTheProgram();
    void exitEndsTheProgram_data();
    void exitEndsTheProgram();
    void captionNamesTheTarget_data();
    void captionNamesTheTarget();
    void switchedTargetPlaysAWholeBout();
    void targetMadeDuringABoutWaitsForTheNextAim_data();
    void targetMadeDuringABoutWaitsForTheNextAim();
    void switchingAllEveningHoldsOneTarget();
    void switchKeepsTheTargetItHad_data();
    void switchKeepsTheTargetItHad();
    void targetMenuListsEveryTarget_data();
    void targetMenuListsEveryTarget();
    void targetMenuStaysUsable();
    void newTargetWithoutTheMakerSaysHowToGetIt();
    void soundsOpenOnceTheWindowIsUp();
    void twoWindowsPlayTwoTargets();
    void workWaitsForTheFirstFrame();
};

void TestMainWindow::startLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");

    // Places in twips, 15 to a pixel, as the game has always placed its controls.
    const auto row = [](const char *name, QRect twips, const char *text, bool shown) {
        QTest::newRow(name) << QString::fromLatin1(name) << twipsToPixels(twips)
                            << QString::fromUtf8(text) << shown;
    };
    // Worked through for this row: 5160 / 15 = 344 for both left and top, 1575 / 15 = 105 wide and
    // 1455 / 15 = 97 high.
    row("Picture2", {5160, 5160, 1575, 1455}, "", false);
    row("Command2", {5040, 5520, 1815, 1095},
        "Select your War Cry and Running distance, and then click HERE!", true);
    row("Combo1", {840, 6120, 2175, 315}, "Take This!", true);
    // Counted as shown although the distance button lies over it: isVisible() tells whether a
    // widget is hidden, not whether another covers it.
    row("Command1", {5040, 5640, 1695, 975}, "", true);
    row("Picture1", {360, 480, 3735, 5175}, "", true);
    row("VScroll1", {5280, 840, 255, 3855}, "", true);
    row("Label8", {1560, 120, 1215, 255}, "PUNCH HIM!", true);
    row("Label7", {5280, 5280, 1215, 375}, "POWER", false);
    row("Label6", {1440, 5880, 735, 255}, "War Cry", true);
    row("Label5", {6120, 4560, 495, 255}, "40 Mt.", true);
    row("Label4", {6120, 3600, 495, 255}, "30 Mt.", true);
    row("Label3", {6120, 2640, 495, 255}, "20 Mt.", true);
    row("Label2", {6120, 1680, 495, 255}, "10 Mt.", true);
    row("Label1", {6120, 720, 495, 255}, "0 Mt.", true);
}

void TestMainWindow::startLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QFETCH(QString, text);
    QFETCH(bool, shown);

    Game game;
    // Looked up by object name, so these names are part of what the test holds the window to.
    auto *control = game.surface->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), pixels);
    QCOMPARE(control->isVisible(), shown);
    // Each kind of control gives its text through a different call. For the pictures and the meter
    // none of the casts fits, and the text column is not looked at.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        // Every caption fits its label whole.
        QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= pixels.width(), qPrintable(text));
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
    } else if (auto *selector = qobject_cast<QComboBox *>(control)) {
        QCOMPARE(selector->currentText(), text);
    }
}

void TestMainWindow::startState()
{
    Game game;
    QCOMPARE(game.form.windowTitle(), QStringLiteral("Pugnaro 2"));
    // The window offers no close, minimise or maximise button. The EXIT item and the window
    // manager's own close are the ways out that exitEndsTheProgram() tries.
    QVERIFY(!game.form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!(game.form.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(game.surface->size(), QSize(475, 450));
    QCOMPARE(game.surface->palette().color(QPalette::Window), QColor(180, 180, 180));

    QStringList menu;
    for (const QAction *item : game.form.menuBar()->actions())
        menu << item->text();
    QCOMPARE(menu, (QStringList{"About", "EXIT"}));

    QStringList entries;
    for (int i = 0; i < game.selector->count(); ++i)
        entries << game.selector->itemText(i);
    QCOMPARE(entries, (QStringList{"Yaah!", "Uoaaah!", "Yeaaaaaah!", "Uoooriaaaaaah!"}));
    QVERIFY(game.selector->isEditable());

    QCOMPARE(game.meter->minimum(), 0);
    QCOMPARE(game.meter->maximum(), 10);
    QCOMPARE(game.meter->value(), 0);
    QCOMPARE(game.counter->interval(), std::chrono::milliseconds(100));
    QCOMPARE(game.sweepUp->interval(), std::chrono::milliseconds(100));
    QCOMPARE(game.sweepDown->interval(), std::chrono::milliseconds(100));
    // Only the upward sweep runs at the start. The power counter waits for the first distance
    // click.
    QVERIFY(!game.counter->isActive());
    QVERIFY(game.sweepUp->isActive());
    QVERIFY(!game.sweepDown->isActive());
    QCOMPARE(game.phase(), Phase::Aiming);
    QCOMPARE(game.bandShown(), 0); // the player's own target, from its file
    // The whole 250 x 341 picture, as kept, saved and copied, of which the box shows all but the
    // last column.
    QCOMPARE(game.target->picture().size(), QSize(250, 341));
    QCOMPARE(game.target->size(), QSize(249, 345));
    QCOMPARE(game.healing->picture().size(), game.healing->size()); // fills its box, border and all
    QCOMPARE(game.sounds, (QStringList{"punch open", "healing open"}));

    // The power button is there from the start, under the distance button.
    QCOMPARE(game.surface->childAt(game.power->geometry().center()), game.distance);
}

void TestMainWindow::labelsLieBeneathControls()
{
    Game game;
    // For widgets, the order of the children is the stacking order, which raise() and lower()
    // change too. The list may also hold objects that are no widgets, so the loop asks before
    // counting one as a control.
    const QObjectList stack = game.surface->children(); // bottom first
    qsizetype highestLabel = -1;
    qsizetype lowestControl = stack.size();
    for (qsizetype i = 0; i < stack.size(); ++i) {
        if (qobject_cast<QLabel *>(stack[i]))
            highestLabel = i;
        else if (stack[i]->isWidgetType())
            lowestControl = std::min(lowestControl, i);
    }
    QVERIFY(highestLabel >= 0);
    // The highest label under the lowest control means that every label is under every control,
    // which comparing pairs would take far longer to say.
    QVERIFY(highestLabel < lowestControl);
}

void TestMainWindow::focusAndTabOrder()
{
    Game game;
    // Asked of the window and not of the application, so it holds even while the window is not the
    // active one.
    QCOMPARE(game.form.focusWidget(), game.meter);
    QStringList order;
    QWidget *widget = game.meter;
    do {
        // The focus chain is a ring that also holds widgets Tab never stops at, and hidden ones.
        // Those with a focus proxy are left out because they hand the focus on, as the selector
        // does to its typing field, which has no object name of its own.
        if (widget->focusPolicy() & Qt::TabFocus && !widget->focusProxy())
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != game.meter);
    // The selector's typing field stands for the selector in the chain.
    order.replaceInStrings(QRegularExpression(QStringLiteral("^$")), QStringLiteral("Combo1"));
    // The healing picture, last, takes the focus only while it shows.
    QCOMPARE(order, (QStringList{"VScroll1", "Command1", "Combo1", "Command2", "Picture2"}));
}

void TestMainWindow::windowsAreFixedAndCarryTheIcon_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("game window") << QString::fromLatin1(gameNames::kWindow);
    QTest::newRow("About window") << QString::fromLatin1(aboutNames::kWindow);
}

void TestMainWindow::windowsAreFixedAndCarryTheIcon()
{
    QFETCH(QString, window);
    // The menu entry's icon, from the build folder the suite starts in.
    constexpr int kIconSize = 32;
    // Found by its size, so the order of the icon list does not matter.
    const auto entryIcon =
        std::find_if(files::kIcons.begin(), files::kIcons.end(),
                     [](const files::Icon &icon) { return icon.size == kIconSize; });
    QVERIFY(entryIcon != files::kIcons.end());
    // Both pictures are brought to one pixel format before they are compared, since equal looks in
    // different formats would not count as equal.
    const QImage menuEntryIcon = QImage(QString::fromLatin1(entryIcon->file))
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!menuEntryIcon.isNull());

    startup::configureApplication();
    Game game;
    // The About window is opened for both rows, so the game window's fixed size and icon are also
    // checked with the second window up.
    game.chooseMenu(gameNames::kAboutItem);
    QWidget *shown = window == QLatin1String(gameNames::kWindow) ? &game.form : Game::about();
    QVERIFY(shown && shown->isVisible());

    const QSize size = shown->size();
    QCOMPARE(shown->minimumSize(), size);
    QCOMPARE(shown->maximumSize(), size);
    // With the smallest and largest size equal, Qt clamps any resize, so asking for double must
    // change nothing.
    shown->resize(size * 2);
    QCOMPARE(shown->size(), size);

    const QImage icon = shown->windowIcon().pixmap(kIconSize).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(icon, menuEntryIcon);
}

void TestMainWindow::keyboardPlaysABoutToItsEnd_data()
{
    // Kept as an int and turned back into a Qt::Key where it is pressed. The keypad's Enter is a
    // key of its own and arrives with the keypad modifier, so it needs its own row.
    QTest::addColumn<int>("healingKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Space heals") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    QTest::newRow("Enter heals") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter heals")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

// Only the keys a player without a mouse has, each on whatever has the focus.
void TestMainWindow::keyboardPlaysABoutToItsEnd()
{
    QFETCH(int, healingKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Game game;
    game.form.activateWindow();
    // Only an active window gives QApplication::focusWidget() a widget, and every key below is
    // sent there.
    QVERIFY(QTest::qWaitForWindowActive(&game.form));
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers with = {}) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, with);
    };
    // Eight presses are more than the window has stops, so any control that Tab can reach at all
    // is reached, wherever the focus was. If it is already there, no key is pressed.
    const auto tabTo = [&press](const QWidget *control) {
        for (int tab = 0; tab < 8 && QApplication::focusWidget() != control; ++tab)
            press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control);
    };
    // Where the focus is shows: some of the control's pixels take the highlight colour.
    const auto focusMarked = [](QWidget *control) {
        const QImage look = control->grab().toImage();
        // Compared exactly, so blended edge pixels do not count. The threshold below, width plus
        // height, is about half of a frame one pixel wide: for the 121 x 73 distance button that
        // is 194 of some 384 pixels.
        const QRgb highlight = control->palette().color(QPalette::Highlight).rgb();
        int marked = 0;
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x)
                marked += look.pixel(x, y) == highlight;
        return marked >= look.width() + look.height();
    };

    tabTo(game.distance);
    // The second round starts without a Tab, which proves that a player can go on from bout to
    // bout with the focus the window itself hands over.
    for (int bout = 0; bout < 2; ++bout) {
        // Healing puts the focus back on the big button, so no Tab is wasted from the 2nd bout.
        QCOMPARE(QApplication::focusWidget(), game.distance);
        QVERIFY(focusMarked(game.distance));
        press(Qt::Key_Space);
        QCOMPARE(game.phase(), Phase::Power);
        // The power button took the big button's place and its focus: one more Space punches.
        QCOMPARE(QApplication::focusWidget(), game.power);
        // At least one tick is needed before the press, since the button does nothing while its
        // caption is empty.
        game.tickPower(3);
        QVERIFY(focusMarked(game.power));
        press(Qt::Key_Space);
        QCOMPARE(game.phase(), Phase::Result);
        QCOMPARE(QApplication::focusWidget(), game.healing);
        QVERIFY(focusMarked(game.healing));
        press(Qt::Key(healingKey), modifiers);
        QCOMPARE(game.phase(), Phase::Aiming);
        QCOMPARE(game.bandShown(), 0);
        // Counts the plays so far, one for each finished bout, so a key that healed twice or not
        // at all is noticed.
        QCOMPARE(game.sounds.filter(QStringLiteral("healing play")).size(), bout + 1);
    }
    // Without the focus the meter must show no mark. This also shows that focusMarked() can tell
    // the two looks apart.
    QVERIFY(!focusMarked(game.meter));
    tabTo(game.meter);
    QVERIFY(focusMarked(game.meter));
    tabTo(game.selector);
    QVERIFY(focusMarked(game.selector));
}

void TestMainWindow::wholeBout_data()
{
    QTest::addColumn<QString>("cry");
    QTest::addColumn<int>("sweepTicks");
    QTest::addColumn<int>("powerTicks");
    QTest::addColumn<int>("band");

    // The rows sit mostly on the edges of the bands, which are six wide: 1 and 7 are the lowest of
    // bands 1 and 2, while 24 and 30 are the highest of bands 4 and 5. Only 14 lies inside its
    // band, 13 to 18.
    QTest::newRow("no pick, distance 0, power 1 is band 1") << "" << 0 << 1 << 1;
    QTest::newRow("Uoaaah!, 0 and 1 make 7, band 2") << "Uoaaah!" << 0 << 1 << 2;
    QTest::newRow("Yaah!, 7 and 3 make 14, band 3") << "Yaah!" << 7 << 3 << 3;
    QTest::newRow("Uoooriaaaaaah!, 4 and 10 make 24, band 4") << "Uoooriaaaaaah!" << 4 << 10 << 4;
    QTest::newRow("Uoooriaaaaaah!, 10 and 10 make 30, band 5") << "Uoooriaaaaaah!" << 10 << 10 << 5;
}

void TestMainWindow::wholeBout()
{
    QFETCH(QString, cry);
    QFETCH(int, sweepTicks);
    QFETCH(int, powerTicks);
    QFETCH(int, band);

    Game game;
    if (!cry.isEmpty())
        game.pickCry(cry);
    // Up to 10 ticks from the start, the number of ticks is also where the meter stands; past that
    // the sweep has turned.
    game.tickSweep(sweepTicks);

    game.clickOn(game.distance);
    QCOMPARE(game.phase(), Phase::Power);
    QCOMPARE(game.values().distance, game.meter->value());
    game.tickPower(powerTicks);
    // This holds for 1 to 10 ticks, before the counter goes round to 1 again.
    QCOMPARE(game.power->text(), QString::number(powerTicks));

    game.clickOn(game.power);
    QCOMPARE(game.phase(), Phase::Result);
    QCOMPARE(game.bandShown(), band);
    // The punch clears its values at once, while the result is still on show. From here on the
    // picture alone tells how hard it was.
    const bout::Values after = game.values();
    QCOMPARE(after.power, 0);
    QCOMPARE(after.cry, 0);
    QCOMPARE(after.pain, 0);
    QCOMPARE(after.distance, 0);

    game.clickOn(game.healing);
    QCOMPARE(game.phase(), Phase::Aiming);
    QCOMPARE(game.bandShown(), 0); // reloaded from the file, not the built-in portrait
    QCOMPARE(game.meter->value(), 0);
    QCOMPARE(game.selector->currentText(), QStringLiteral("Take This!"));
    // Unlike at the start of the game, where the power button lies under the distance button, it
    // is really hidden once a bout has been played.
    QVERIFY(game.power->isHidden());
    // Both sounds are opened once, at the start. Each is then rewound before it is played, so that
    // it begins at its first sample.
    QCOMPARE(game.sounds, (QStringList{"punch open", "healing open", "punch rewind",
                                       QStringLiteral("punch play %1").arg(band), "healing rewind",
                                       "healing play"}));
    QVERIFY(game.failures.isEmpty());
}

void TestMainWindow::powerCounterShowsItsCycle()
{
    Game game;
    game.clickOn(game.distance);
    QVERIFY(game.counter->isActive());
    QStringList captions;
    // One tick more than the cycle is long, to see it come round from 10 to 1.
    for (int tick = 0; tick < 11; ++tick) {
        game.tickPower(1);
        captions << game.power->text();
    }
    QCOMPARE(captions, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "1"}));

    // The counter runs on through the result phase into the next bout.
    game.clickOn(game.power);
    // The clicks do not move the test's clock. No tick falls between the punch and the next
    // distance click, which is why the caption is still the "1" of the eleventh tick.
    game.clickOn(game.healing);
    QVERIFY(game.counter->isActive());
    game.clickOn(game.distance);
    QCOMPARE(game.power->text(), QStringLiteral("1"));
}

void TestMainWindow::pressWithoutPowerDoesNothing_data()
{
    QTest::addColumn<bool>("afterDistanceClick");
    QTest::newRow("keyboard press while the distance button covers it") << false;
    QTest::newRow("click before the counter's first tick") << true;
}

void TestMainWindow::pressWithoutPowerDoesNothing()
{
    QFETCH(bool, afterDistanceClick);
    Game game;
    game.pickCry(QStringLiteral("Yaah!"));
    if (afterDistanceClick) {
        game.clickOn(game.distance);
        game.clickOn(game.power);
    } else {
        // Given the focus directly, because a mouse click at this place would land on the distance
        // button above it.
        game.power->setFocus();
        QTest::keyClick(game.power, Qt::Key_Space);
    }
    QCOMPARE(game.power->text(), QString());
    QCOMPARE(game.phase(), afterDistanceClick ? Phase::Power : Phase::Aiming);
    // Yaah! is worth 4, and a punch would have set it back to 0. Its still being there shows that
    // the press was ignored as a whole, not just that the phase stayed.
    QCOMPARE(game.values().cry, 4); // no reset
    QCOMPARE(game.bandShown(), 0);
    QCOMPARE(game.sounds.size(), 2); // only the two opens
}

void TestMainWindow::typedCryDoesNotCount_data()
{
    QTest::addColumn<QString>("picked"); // a list entry picked before typing, if any
    QTest::addColumn<bool>("pressEnter");

    QTest::newRow("typed, then Enter") << "" << true;
    QTest::newRow("typed, then the field loses the focus") << "" << false;
    QTest::newRow("typed over another pick, then Enter") << "Uoooriaaaaaah!" << true;
    QTest::newRow("typed over another pick, then the focus leaves") << "Uoooriaaaaaah!" << false;
}

void TestMainWindow::typedCryDoesNotCount()
{
    QFETCH(QString, picked);
    QFETCH(bool, pressEnter);

    Game game;
    game.form.activateWindow(); // so that the focus really leaves the field
    QVERIFY(QTest::qWaitForWindowActive(&game.form));
    if (!picked.isEmpty())
        game.pickCry(picked);
    // Taken before the typing: 0 with no pick, or 10 for Uoooriaaaaaah!. The text typed next is
    // worth 4 as a pick, so if it counted, the value would differ in every row.
    const int cry = game.values().cry;
    QLineEdit *field = game.selector->lineEdit();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Yaah!"));
    if (pressEnter)
        QTest::keyClick(field, Qt::Key_Return);
    // Stops the distance and, by taking the focus, ends the editing. In the rows without Enter
    // this is the moment at which the typed text could wrongly be taken for a pick.
    game.clickOn(game.distance); // takes the focus from the field
    QVERIFY(!field->hasFocus());
    QCOMPARE(game.values().cry, cry);
    QCOMPARE(game.selector->count(), 4);
    QCOMPARE(game.selector->currentText(), QStringLiteral("Yaah!"));

    // The typed text stays until the healing click puts the starting text back.
    game.tickPower(1);
    game.clickOn(game.power);
    QCOMPARE(game.selector->currentText(), QStringLiteral("Yaah!"));
    game.clickOn(game.healing);
    QCOMPARE(game.selector->currentText(), QStringLiteral("Take This!"));
    QCOMPARE(game.values().cry, 0);
}

void TestMainWindow::keyboardPickCounts()
{
    Game game;
    game.selector->setFocus();
    QTest::keyClick(game.selector, Qt::Key_Down);
    // Down lands on the second entry. The first therefore counts as the current one from the
    // start, even though the field reads "Take This!".
    QCOMPARE(game.selector->currentText(), QStringLiteral("Uoaaah!"));
    QCOMPARE(game.values().cry, 6);
}

void TestMainWindow::meterIgnoresThePlayer()
{
    Game game;
    // With the sweep stopped, only the player's input could still move the meter. It stands at 0,
    // so everything tried below pushes downwards, towards 10, where any effect would show.
    game.sweepUp->stop();
    QScrollBar *meter = game.meter;
    const QPoint bottom(meter->width() / 2, meter->height() - 4);
    QTest::mouseClick(meter, Qt::LeftButton, {}, bottom);
    // A press near the top, a move and a release at the bottom: the drag that would pull an
    // ordinary scroll bar's thumb along.
    QTest::mousePress(meter, Qt::LeftButton, {}, QPoint(meter->width() / 2, 20));
    QTest::mouseMove(meter, bottom);
    QTest::mouseRelease(meter, Qt::LeftButton, {}, bottom);
    // An angle of -120 is one notch of a common mouse wheel, turned towards the user.
    QWheelEvent wheel(QPointF(8, 100), meter->mapToGlobal(QPointF(8, 100)), {}, QPoint(0, -120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(meter, &wheel);
    meter->setFocus();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Space})
        QTest::keyClick(meter, key);
    // A plain scroll bar answers this with a menu whose entries scroll it, which would be one more
    // way to set the distance.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, bottom, meter->mapToGlobal(bottom));
    QApplication::sendEvent(meter, &menu);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(meter->value(), 0);
}

void TestMainWindow::sweepBouncesFromStartUp()
{
    Game game;
    // One full cycle of 21 ticks, with 10 twice at the turn and 0 once. Running it again shows
    // that the sweep ends where it began, facing upwards.
    const QList<int> upAndDown{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    QCOMPARE(game.tickSweep(21), upAndDown);
    QCOMPARE(game.tickSweep(21), upAndDown);
    QCOMPARE(game.values().sweep, 0);
}

void TestMainWindow::sweepAfterHealing_data()
{
    // The number of ticks matters as well as the position: after 10 ticks the sweep stands at 10
    // still facing up, after 11 at 10 facing down.
    QTest::addColumn<int>("ticksBeforeClick");
    QTest::addColumn<int>("c");
    QTest::addColumn<QList<int>>("afterHealing");

    QTest::newRow("stopped at 7 goes on upwards") << 7 << 7 << QList<int>{8, 9, 10, 10, 9};
    // Healing starts the sweep upwards again from where it stopped, so at 10 the first tick finds
    // the top, shows 10 once more and turns. That is why this row and the next expect the same
    // values although they stopped facing different ways.
    QTest::newRow("stopped at 10 on the way up turns at once") << 10 << 10 << QList<int>{10, 9, 8};
    QTest::newRow("stopped at 10 on the turn goes down") << 11 << 10 << QList<int>{10, 9, 8};
    QTest::newRow("stopped at 0 on the turn goes up") << 21 << 0 << QList<int>{1, 2, 3};
}

void TestMainWindow::sweepAfterHealing()
{
    QFETCH(int, ticksBeforeClick);
    QFETCH(int, c);
    QFETCH(QList<int>, afterHealing);

    Game game;
    game.tickSweep(ticksBeforeClick);
    QCOMPARE(game.values().sweep, c);
    game.clickOn(game.distance);
    QCOMPARE(game.values().distance, c);
    // The same ticks that moved the sweep while aiming must now leave it alone, or the distance on
    // show would no longer be the one taken.
    QCOMPARE(game.tickSweep(3), (QList<int>{c, c, c})); // frozen
    game.tickPower(1);
    game.clickOn(game.power);
    game.clickOn(game.healing);
    // Healing resets what the meter shows but not the sweep behind it. The next tick therefore
    // goes on from c, not from 0.
    QCOMPARE(game.meter->value(), 0);
    QVERIFY(game.sweepUp->isActive());
    QCOMPARE(game.tickSweep(int(afterHealing.size())), afterHealing);
}

void TestMainWindow::sweepStaysInRangeThroughRandomBouts()
{
    Game game;
    // A fixed seed, so that a failure at some step comes back at the same step.
    QRandomGenerator random(20261213);
    int bouts = 0;
    for (int step = 0; step < 20000; ++step) {
        game.tickSweep(1);
        // One chance in 40 over 20000 steps makes about 500 bouts, started from wherever the sweep
        // happens to be. The count is checked at the end, so the loop cannot pass without having
        // played.
        if (random.bounded(40) == 0) { // now and then a player plays a whole bout
            game.clickOn(game.distance);
            // Never 0 ticks: without a power the punch would be ignored, and the click on the
            // healing picture would find nothing to heal.
            game.tickPower(1 + int(random.bounded(10)));
            game.clickOn(game.power);
            game.clickOn(game.healing);
            ++bouts;
        }
        const int c = game.values().sweep;
        QVERIFY2(c >= 0 && c <= 10, qPrintable(QStringLiteral("c %1 at step %2").arg(c).arg(step)));
        QVERIFY(game.meter->value() >= 0 && game.meter->value() <= 10);
        // Both at once would move the sweep up and down in the same tick, which a check of its
        // range could miss.
        QVERIFY(!(game.sweepUp->isActive() && game.sweepDown->isActive()));
    }
    QVERIFY(bouts > 100);
    QVERIFY(game.failures.isEmpty());
}

// Ten steps a second while aiming, none once the distance is stopped.
void TestMainWindow::sweepMovesAtItsPaceAndFreezes()
{
    Game game;
    int steps = 0;
    // Both tickers are counted together, since the sweep passes from one to the other at its
    // turns. In 1500 ms at 100 ms a step it makes 15 steps, five of them after it first reached
    // the top.
    for (Ticker *sweep : {game.sweepUp, game.sweepDown})
        QObject::connect(sweep, &Ticker::ticked, &game.form, [&steps] { ++steps; });
    game.clock.advance(std::chrono::milliseconds(1500));
    QCOMPARE(steps, 15);

    game.clickOn(game.distance);
    const int frozenAt = game.meter->value();
    game.clock.advance(std::chrono::milliseconds(400));
    QCOMPARE(game.meter->value(), frozenAt);
    QCOMPARE(game.values().distance, frozenAt);
    // The clock did go on: the power counter made its four ticks in the same 400 ms in which the
    // meter stood still.
    QCOMPARE(game.power->text(), QStringLiteral("4"));
}

void TestMainWindow::sweepLeavesNoTrace()
{
    // A sweep step repaints only where the thumb was and is. What the screen then holds must
    // match a whole fresh paint of the window, at every place the thumb passes.
    Game game;
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    QScreen *screen = game.form.screen();
    // The meter's place within the whole window, since both the screen shot and the fresh paint
    // are taken of the window and not of the surface the meter lies on.
    const QRect meter(game.meter->mapTo(&game.form, QPoint(0, 0)), game.meter->size());
    // For a meter of 0 to 10 this is 20 steps: ten up to 10, the second 10 at the turn, and nine
    // down to 1. The thumb so passes its places in both directions.
    for (int step = 0; step < 2 * (bout::kMeterMax - bout::kMeterMin); ++step) {
        game.tickSweep(1);
        QCoreApplication::sendPostedEvents(); // the partial repaint, on the screen at once
        // Taken from the screen and not by grab(), which would paint the window anew and so hide
        // anything a partial repaint had left behind.
        const QPixmap screenShot = screen->grabWindow(game.form.winId());
        const qreal scale = screenShot.devicePixelRatio(); // the shot is in device pixels
        if (screenShot.size() != (QSizeF(game.form.size()) * scale).toSize())
            QSKIP("this platform's screen shots do not cover the window at this scale");
        // The meter's place is known in the window's own units, so it is scaled to the shot's
        // pixels before cutting. At a scale of 2, for instance, both its corner and its size
        // double.
        const QImage shown = screenShot.toImage().copy(
            QRectF(QPointF(meter.topLeft()) * scale, QSizeF(meter.size()) * scale).toRect());
        const QImage fresh = game.form.grab(meter).toImage();
        // Both go through a format without alpha, so that only the colours on show are compared.
        QVERIFY2(shown.convertToFormat(QImage::Format_RGB32) ==
                     fresh.convertToFormat(QImage::Format_RGB32),
                 qPrintable(
                     QStringLiteral("at step %1, meter at %2").arg(step).arg(game.meter->value())));
    }
}

void TestMainWindow::phasesFollowTheBout_data()
{
    QTest::addColumn<bool>("slowPictures"); // every picture arrives from the event loop
    QTest::newRow("pictures read at once") << false;
    QTest::newRow("pictures read late") << true;
}

// The window names the phase its controls show, and tells of each change once the controls show
// the new phase; a picture read at once passes through the waiting phases all the same.
void TestMainWindow::phasesFollowTheBout()
{
    QFETCH(bool, slowPictures);
    Game game;
    if (slowPictures)
        game.form.setPictureWait(std::chrono::milliseconds(0));
    QList<Phase> changes;
    QStringList late; // controls that did not show a phase yet when it was told
    // Runs at the very moment the change is told. Checking the controls here, and not after the
    // click, is what catches a phase that is announced too early.
    QObject::connect(&game.form, &GameWindow::phaseChanged, [&](Phase phase) {
        changes << phase;
        for (const QString &control : game.controlsAgainst(phase))
            late << QStringLiteral("%1 in %2").arg(control, QVariant::fromValue(phase).toString());
    });
    const auto shows = [&game](Phase phase) {
        QCOMPARE(game.phase(), phase);
        QCOMPARE(game.controlsAgainst(phase), QStringList());
    };

    shows(Phase::Aiming);
    game.clickOn(game.distance);
    shows(Phase::Power);
    game.tickPower(2);
    game.clickOn(game.power);
    // With slow pictures the click returns while the window still waits for the file, so the phase
    // between can be looked at. QTRY_COMPARE then lets the event loop run until the picture has
    // come.
    if (slowPictures) {
        shows(Phase::Punching);
        QTRY_COMPARE(game.phase(), Phase::Result);
    }
    shows(Phase::Result);
    game.clickOn(game.healing);
    if (slowPictures) {
        shows(Phase::Healing);
        QTRY_COMPARE(game.phase(), Phase::Aiming);
    }
    shows(Phase::Aiming);
    // The same five changes are expected in both rows. When a picture is read at once, the two
    // waiting phases go by within the click and are seen only through the signal.
    QCOMPARE(changes, (QList<Phase>{Phase::Power, Phase::Punching, Phase::Result, Phase::Healing,
                                    Phase::Aiming}));
    QCOMPARE(late, QStringList());
}

// A picture that takes longer than the window waits for arrives from the event loop; meanwhile
// the window answers, and a second punch or heal counts for nothing.
void TestMainWindow::slowPictureLeavesTheWindowAnswering()
{
    Game game;
    game.form.setPictureWait(std::chrono::milliseconds(0)); // as if every picture were slow

    game.clickOn(game.distance);
    game.tickPower(3);
    // No cry was picked, so the pain is the distance plus the three ticks. The sweep has not
    // moved, which makes it 0 + 3 and band 1.
    const int band = bout::painBand(game.values().distance + 3);
    game.clickOn(game.power);
    QCOMPARE(game.phase(), Phase::Punching);
    // Moves the counter on to 7 before the second click. Should that click punch again, the pain
    // would be 7 and the picture that of band 2, so the check of the band would notice.
    game.tickPower(4);
    game.clickOn(game.power);
    QTRY_COMPARE(game.phase(), Phase::Result);
    QCOMPARE(game.bandShown(), band);

    game.clickOn(game.healing);
    QCOMPARE(game.phase(), Phase::Healing);
    game.form.onHealingClicked(); // as a screen reader may press the picture
    QTRY_COMPARE(game.phase(), Phase::Aiming);
    QCOMPARE(game.bandShown(), 0);
    // One rewind and one play for each sound, although the punch and the heal were both pressed
    // twice.
    QCOMPARE(game.sounds, (QStringList{"punch open", "healing open", "punch rewind",
                                       QStringLiteral("punch play %1").arg(band), "healing rewind",
                                       "healing play"}));
    QVERIFY(game.failures.isEmpty());
}

void TestMainWindow::unreadablePictureIsReported_data()
{
    QTest::addColumn<QString>("picture");
    // The folder is spoiled only after the game has come up, so the failure comes from the punch
    // or the heal and not from the start.
    QTest::addColumn<QByteArray>("content"); // empty: the file is missing
    QTest::addColumn<bool>("atHealing");

    QTest::newRow("missing band picture") << "imm/imm1.jpg" << QByteArray() << false;
    QTest::newRow("band picture that is text")
        << "imm/imm1.jpg" << QByteArray("not a jpeg\n") << false;
    QTest::newRow("missing intact picture") << "imm/Zalto.jpg" << QByteArray() << true;
}

void TestMainWindow::unreadablePictureIsReported()
{
    QFETCH(QString, picture);
    QFETCH(QByteArray, content);
    QFETCH(bool, atHealing);

    Game game;
    if (content.isEmpty())
        game.folder.remove(picture);
    else
        game.folder.write(picture, content);

    game.clickOn(game.distance);
    // One tick, no cry and no distance make a pain of 1, hence band 1, whose picture is the one
    // spoiled in the first two rows.
    game.tickPower(1);
    game.clickOn(game.power);
    if (atHealing)
        game.clickOn(game.healing);
    // Exactly one message: the failed picture must be told, and told only once. The text begins
    // with the full path, so that a player can find the file.
    QCOMPARE(game.failures.size(), 1);
    QVERIFY2(game.failures.first().startsWith(
                 QStringLiteral("Cannot load the picture \"%1\": ")
                     .arg(QDir(game.folder.path()).filePath(picture))),
             qPrintable(game.failures.first()));
}

void TestMainWindow::unreadablePictureEndsTheProgram()
{
    GameFolder folder;
    folder.remove(QStringLiteral("imm/imm1.jpg"));
    // Run as a program of its own, because the end of a program cannot be watched from inside the
    // test that it would end too.
    QProcess probe;
    // The probe starts inside the folder with the missing picture and gets no arguments, so the
    // folder it starts in is all that leads it there.
    probe.setWorkingDirectory(folder.path());
    probe.start(QStringLiteral(FATAL_PROBE), {});
    QVERIFY(probe.waitForFinished(20000));
    // Told apart from a crash: the program must end by itself, with status 1 and the reason on its
    // error output.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 1);
    const QString errors = QString::fromUtf8(probe.readAllStandardError());
    QVERIFY2(errors.contains(QStringLiteral("Cannot load the picture \"%1\": the file does not exist.")
                                 .arg(QDir(folder.path()).filePath(QStringLiteral("imm/imm1.jpg")))),
             qPrintable(errors));
}

void TestMainWindow::exitEndsTheProgram_data()
{
    QTest::addColumn<bool>("byWindowManager");
    QTest::addColumn<bool>("aboutShown");
    QTest::addColumn<int>("makerOpen"); // -1: no maker; else the player's answer to the question
    QTest::newRow("EXIT menu item") << false << false << -1;
    QTest::newRow("window manager closes the window") << true << false << -1;
    QTest::newRow("EXIT while the About window is shown") << false << true << -1;
    QTest::newRow("window manager closes it while About is shown") << true << true << -1;
    QTest::newRow("EXIT while the maker is open asks, and No plays on") << false << false << 0;
    QTest::newRow("EXIT while the maker is open asks, and Yes ends both") << false << false << 1;
    QTest::newRow("the window manager's close asks the same") << true << false << 0;
}

void TestMainWindow::exitEndsTheProgram()
{
    QFETCH(bool, byWindowManager);
    QFETCH(bool, aboutShown);
    QFETCH(int, makerOpen);
    QTemporaryDir makerFolder;
    QVERIFY(makerFolder.isValid());
    const QString makerPid = QDir(makerFolder.path()).filePath(QStringLiteral("pid"));
    int asked = 0;
    {
        // The block ends the game before the maker is looked for, since the maker has to be gone
        // once the window is.
        Game game;
        if (aboutShown) {
            game.chooseMenu("mnu1");
            QVERIFY(Game::about()->isVisible());
        }
        if (makerOpen >= 0) {
            // A maker that stays open until it is ended.
            const QString program = QDir(makerFolder.path()).filePath(QStringLiteral("maker"));
            // The script writes its own process number and then becomes the sleep through exec,
            // which keeps the number. What is looked for at the end is therefore the very process
            // the game started.
            GameFolder::writeFile(program, "#!/bin/sh\necho $$ > '" + QFile::encodeName(makerPid) +
                                   "'\nexec /bin/sleep 600\n");
            QVERIFY(QFile::setPermissions(program,
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            auto *maker = game.form.findChild<targets::MakerRun *>();
            QVERIFY(maker);
            maker->setProgram(program);
            // Replaces the question to the player, so that no dialog waits for an answer and the
            // number of times it is asked can be counted.
            game.form.setQuitQuestion([&asked, makerOpen] {
                ++asked;
                return makerOpen == 1;
            });
            game.form.onNewTargetChosen();
            // The shell creates the file before it writes to it, so the size is what shows that
            // the number is there. Quitting earlier could find the maker not yet running.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(makerPid).size() > 0, 20000);
        }
        // Any value but 0, the status of a real EXIT, so that the two ways out of the loop can be
        // told apart.
        constexpr int kStillRunning = 99;
        // Long enough for EXIT, which is at once; the game that goes on ends here.
        QTimer::singleShot(makerOpen == 0 ? 300 : 5000, &game.form,
                           [] { QCoreApplication::exit(kStillRunning); });
        // Queued, so that it happens inside exec(): a quit asked for before the loop runs would be
        // lost.
        QTimer::singleShot(0, &game.form, [&game, byWindowManager] {
            if (byWindowManager)
                game.form.close();
            else
                game.chooseMenu("mnu2");
        });
        // The application's own loop, as in the game: EXIT ends it with status 0.
        QCOMPARE(QApplication::exec(), makerOpen == 0 ? kStillRunning : 0);
        // Asked once when a maker is open and not at all otherwise, whichever way the window was
        // told to close.
        QCOMPARE(asked, makerOpen >= 0 ? 1 : 0);
    }
    // The maker ends with the game's window, however the player answered.
    if (makerOpen >= 0) {
        QFile pid(makerPid);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        const auto maker = pid_t(pid.readAll().trimmed().toLongLong());
        // Checked first because kill() takes 0 and negative numbers for whole groups of processes.
        QVERIFY(maker > 0);
        // Signal 0 sends nothing and only asks whether the process exists. One that has ended but
        // was not waited for still exists in this sense, so ESRCH also shows that the game
        // collected its maker.
        QVERIFY(::kill(maker, 0) != 0 && errno == ESRCH);
    }
}

namespace {

// The hue of a second target's pictures, none of the first's.
constexpr int kOtherHue = 30;

// Resolves links, so that two spellings of one folder compare equal, as when the temporary folder
// is reached through a link. A path that does not exist gives an empty string.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Plays the bout on to the given phase from aiming.
void playTo(Game &game, Phase phase)
{
    if (phase == Phase::Aiming)
        return;
    // The distance click and one tick lead to Power, and the punch to Result. The waiting phases
    // are not offered: asked for one of them, the check at the end fails.
    game.clickOn(game.distance);
    game.tickPower(1);
    if (phase == Phase::Result)
        game.clickOn(game.power);
    QCOMPARE(game.phase(), phase);
}

} // namespace

void TestMainWindow::captionNamesTheTarget_data()
{
    QTest::addColumn<QByteArray>("keyFile"); // empty: none
    QTest::addColumn<QString>("caption");    // empty: the name's middle elided
    QTest::addColumn<QString>("name");       // as the screen reader hears it

    QTest::newRow("the game's own data says PUNCH HIM!") << QByteArray() << "PUNCH HIM!"
                                                         << "The singer";
    // The caption is upper-cased, while the screen reader gets the name as it was written, so each
    // row states both.
    QTest::newRow("a target's name, upper-cased")
        << QByteArray("[Target]\nName=Grace O'Malley\n") << "PUNCH GRACE O'MALLEY!"
        << "Grace O'Malley";
    QTest::newRow("a long name is elided within the picture")
        << QByteArray("[Target]\nName=Bartholomew Maximilian Fitzgerald-Wolfenstein\n") << ""
        << "Bartholomew Maximilian Fitzgerald-Wolfenstein";
    // A name is text from anywhere: markup in it is shown as it is written, and marks that would
    // turn it round or break it into lines are left out of the one line it makes.
    QTest::newRow("markup is shown as written, never loaded")
        << QByteArray("[Target]\nName=<img src=1>Boss\n") << "PUNCH <IMG SRC=1>BOSS!"
        << "<img src=1>Boss";
    QTest::newRow("a line separator is a space")
        << QByteArray("[Target]\nName=Tom\xe2\x80\xa8Jerry\n") << "PUNCH TOM JERRY!"
        << "Tom Jerry";
    QTest::newRow("a right-to-left override is left out")
        << QByteArray("[Target]\nName=\xe2\x80\xaelive and kicking\n")
        << "PUNCH LIVE AND KICKING!" << "live and kicking";
    QTest::newRow("a key file with rubbish says PUNCH HIM!")
        << QByteArray("\x01\x7f[Target\nName=\x02\x03\n\xff\xfe") << "PUNCH HIM!"
        << "The singer";
}

void TestMainWindow::captionNamesTheTarget()
{
    QFETCH(QByteArray, keyFile);
    QFETCH(QString, caption);
    QFETCH(QString, name);

    // The key file is written while the folder is being prepared, so that the window finds it when
    // it starts.
    Game game([&keyFile](GameFolder &folder) {
        if (!keyFile.isEmpty())
            folder.write(QString::fromLatin1(files::kTargetKeyFile), keyFile);
    });
    const QLabel *label = game.part<QLabel>("Label8");
    const QRect picture = game.target->geometry();
    // The caption's place when its text fits, the same twips as Label8 has in startLayout_data().
    const QRect own = twipsToPixels({1560, 120, 1215, 255});
    QCOMPARE(label->font(), game.part<QLabel>("Label6")->font()); // the labels' own font
    QCOMPARE(label->y(), own.y());
    QCOMPARE(label->height(), own.height());
    if (caption.isEmpty()) {
        // Both ends of the text must survive, the start of the name as well as its last letters
        // and the exclamation mark, with an ellipsis between them.
        QVERIFY2(label->text().startsWith(u"PUNCH BARTH") && label->text().endsWith(u"STEIN!") &&
                     label->text().contains(u'…'),
                 qPrintable(label->text()));
    } else {
        QCOMPARE(label->text(), caption);
    }
    QVERIFY(label->width() <= picture.width());
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
    // One pixel of play, because an even and an odd width cannot share the same middle pixel.
    if (label->width() > own.width()) // widened, then centred over the picture
        QVERIFY(std::abs(label->geometry().center().x() - picture.center().x()) <= 1);
    else
        QCOMPARE(label->geometry(), own);
    QCOMPARE(game.target->accessibleName(), name + QStringLiteral(", unharmed"));
    QVERIFY(game.target->accessibleDescription().contains(name + QStringLiteral(", unharmed")));
    // Left to guess, a QLabel would take a name with a tag in it for rich text and might load what
    // it points to.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(game.failures.isEmpty() && game.warnings.isEmpty());
}

void TestMainWindow::switchedTargetPlaysAWholeBout()
{
    Game game;
    GameFolder other(kOtherHue);
    QVERIFY(targets::writeTargetName(other.path(), QStringLiteral("Grace")));
    // The first target's opening sounds are dropped, so that the lists below hold only what the
    // switch and the bout after it add.
    game.sounds.clear();
    game.soundFiles.clear();

    QVERIFY(game.form.switchTarget(other.path()));
    QCOMPARE(canonical(game.form.target().folder), canonical(other.path()));
    // The second folder's pictures have a hue of their own, so this tells both which picture is on
    // show and whose it is.
    QCOMPARE(GameFolder::bandShown(game.target->picture(), kOtherHue), 0); // at once
    QCOMPARE(game.form.caption(), QStringLiteral("PUNCH GRACE!"));
    QCOMPARE(game.target->accessibleName(), QStringLiteral("Grace, unharmed"));
    const QDir there(other.path());
    QCOMPARE(game.soundFiles,
             (QStringList{there.absoluteFilePath(QString::fromLatin1(files::kPunchSound)),
                          there.absoluteFilePath(QString::fromLatin1(files::kHealingSound))}));

    game.punch(QStringLiteral("Yaah!"), 7, 3);
    QCOMPARE(game.phase(), Phase::Result);
    QCOMPARE(GameFolder::bandShown(game.target->picture(), kOtherHue), 3);
    // Yaah! is 4, with 7 and 3.
    QCOMPARE(game.target->accessibleName(),
             QStringLiteral("Grace after the punch: pain 14 of 30, band 3 of 5"));
    game.clickOn(game.healing);
    QCOMPARE(game.phase(), Phase::Aiming);
    QCOMPARE(GameFolder::bandShown(game.target->picture(), kOtherHue), 0);
    // Begins with two opens again: a switch opens the new target's own sound files instead of
    // going on with the old ones.
    QCOMPARE(game.sounds, (QStringList{"punch open", "healing open", "punch rewind", "punch play 3",
                                       "healing rewind", "healing play"}));
    QVERIFY(game.failures.isEmpty() && game.warnings.isEmpty());
}

void TestMainWindow::targetMadeDuringABoutWaitsForTheNextAim_data()
{
    QTest::addColumn<Phase>("madeIn");
    QTest::newRow("made while the power counter runs") << Phase::Power;
    QTest::newRow("made after the punch landed") << Phase::Result;
}

// A target the maker finishes while a bout goes on is switched to only once the player aims
// again after the heal: the bout ends on the target it began with.
void TestMainWindow::targetMadeDuringABoutWaitsForTheNextAim()
{
    QFETCH(Phase, madeIn);
    Game game;
    GameFolder other(kOtherHue);
    QVERIFY(targets::writeTargetName(other.path(), QStringLiteral("Grace")));
    const QString first = canonical(game.form.target().folder);
    // The signal is emitted by hand below, in place of a real maker that has finished its work.
    auto *maker = game.form.findChild<targets::MakerRun *>();
    QVERIFY(maker);

    game.pickCry(QStringLiteral("Yaah!"));
    game.tickSweep(7);
    game.clickOn(game.distance);
    QCOMPARE(game.phase(), Phase::Power);
    if (madeIn == Phase::Power)
        emit maker->made(other.path());
    game.tickPower(3);
    game.clickOn(game.power);
    QCOMPARE(game.phase(), Phase::Result);
    if (madeIn == Phase::Result)
        emit maker->made(other.path());
    // Looked at in the result phase for both rows, when the news has arrived either before the
    // punch or after it. The picture shown is still the first target's band 3, from 4 + 7 + 3 =
    // 14.
    QCOMPARE(canonical(game.form.target().folder), first);
    QCOMPARE(GameFolder::bandShown(game.target->picture()), 3);

    game.clickOn(game.healing);
    QTRY_COMPARE(game.phase(), Phase::Aiming);
    QCOMPARE(canonical(game.form.target().folder), canonical(other.path()));
    QCOMPARE(GameFolder::bandShown(game.target->picture(), kOtherHue), 0);
    QCOMPARE(game.form.caption(), QStringLiteral("PUNCH GRACE!"));
    QVERIFY(game.failures.isEmpty() && game.warnings.isEmpty());
}

// How many of something this process holds now: threads in /proc/self/task, descriptors in
// /proc/self/fd.
int entriesIn(const char *folder)
{
    // QDir leaves out sockets, pipes and links to nothing unless it is asked for system files, and
    // many descriptors are just that. The folder's own listing may hold one open too, but it does
    // so alike in each count.
    return int(QDir(QString::fromLatin1(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                           QDir::System)
                   .size());
}

// The game's own sound players: each holds a connection to the sound server, a thread and a few
// descriptors, which a switch lets go of for the old target's two. Counted after one switch and
// after 200 more, once the sound thread has caught up.
void TestMainWindow::switchingAllEveningHoldsOneTarget()
{
    // No server to reach: each player still makes its output, and tries.
    const ScopedEnvironment noServer("PULSE_SERVER", "unix:/nonexistent/pugnaro-test/native");
    Game game({}, Sounds::Real);
    GameFolder other(kOtherHue);
    const QString folders[] = {game.folder.path(), other.path()};
    // Waits until both players of the present target have reported that they cannot sound, then
    // sets the count back for the next switch. Without this the counts could be taken while
    // players are still starting.
    const auto settled = [&game] {
        // Each player has tried the server once, and said so.
        QTRY_COMPARE_WITH_TIMEOUT(game.silenced, 2, 20000);
        game.silenced = 0;
    };
    // One switch comes before the first count, so that whatever a switch sets up once and keeps is
    // already in it.
    QVERIFY(game.form.switchTarget(folders[1]));
    settled();
    const int threads = entriesIn("/proc/self/task");
    const int descriptors = entriesIn("/proc/self/fd");
    for (int i = 0; i < 200; ++i) {
        // The window is on the second folder here, so i = 0 goes to the first and each later round
        // to the other one. The last, i = 199, ends on the second again, the same target as in the
        // first count.
        QVERIFY(game.form.switchTarget(folders[i % 2]));
        settled();
    }
    // Tried again for a while, since threads and descriptors of the last players may go a little
    // after the switch itself.
    QTRY_VERIFY_WITH_TIMEOUT(entriesIn("/proc/self/task") <= threads, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(entriesIn("/proc/self/fd") <= descriptors, 10000);
    QVERIFY(game.failures.isEmpty() && game.warnings.isEmpty());
}

void TestMainWindow::switchKeepsTheTargetItHad_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<bool>("spoiled"); // the other target's portrait gone before the switch
    QTest::addColumn<int>("warnings");

    QTest::newRow("refused while the power counter runs") << Phase::Power << false << 0;
    QTest::newRow("refused while the result shows") << Phase::Result << false << 0;
    QTest::newRow("a target gone bad warns and the game stays") << Phase::Aiming << true << 1;
}

void TestMainWindow::switchKeepsTheTargetItHad()
{
    QFETCH(Phase, phase);
    QFETCH(bool, spoiled);
    QFETCH(int, warnings);

    Game game;
    GameFolder other(kOtherHue);
    QVERIFY(targets::writeTargetName(other.path(), QStringLiteral("Grace")));
    // Only the portrait goes. The name stays, so the switch gets as far as reading the picture and
    // fails there.
    if (spoiled)
        other.remove(QString::fromLatin1(files::kIntactPicture));
    playTo(game, phase);
    // Noted before the attempt, because the picture differs by phase: 0 while the power counter
    // runs, a band once the result shows.
    const int band = game.bandShown();
    const QStringList sounds = game.sounds;

    QVERIFY(!game.form.switchTarget(other.path()));
    QCOMPARE(canonical(game.form.target().folder), canonical(game.folder.path()));
    QCOMPARE(game.bandShown(), band);
    QCOMPARE(game.form.caption(), QStringLiteral("PUNCH HIM!"));
    QCOMPARE(game.sounds, sounds);
    // A switch refused for the phase is silent, while a target that cannot be read gives a
    // warning. Neither counts as a failure, which would end the game.
    QCOMPARE(game.warnings.size(), warnings);
    if (warnings)
        QVERIFY2(game.warnings.first().startsWith(u"Cannot load the picture \""),
                 qPrintable(game.warnings.first()));
    QVERIFY(game.failures.isEmpty());

    // The menu says why it offers no switch, and offers none.
    QMenu menu;
    game.form.fillTargetMenu(&menu);
    const QList<QAction *> entries = menu.actions();
    QVERIFY(!entries.isEmpty());
    QCOMPARE(entries.first()->text().startsWith(u"Targets can be switched only while aiming"),
             phase != Phase::Aiming);
    if (phase != Phase::Aiming) {
        // During a bout the targets themselves must all be off, but making a new target and saving
        // or copying the picture stay possible.
        for (const QAction *entry : entries)
            QVERIFY2(!entry->isEnabled() || entry->isSeparator() ||
                         entry->text() == u"New target from a photo…" ||
                         entry->text() == u"Save picture…" || entry->text() == u"Copy picture",
                     qPrintable(entry->text()));
    }
}

namespace {

// The target menu as a player reads it: "[x] " before the checked target, "[ ] " before the
// others, " (off)" after a disabled entry, "--" for a separator.
QStringList targetMenu(GameWindow &form)
{
    QMenu menu;
    // The menu is filled anew on each call, so it shows the targets and the phase as they are at
    // this moment.
    form.fillTargetMenu(&menu);
    QStringList entries;
    for (const QAction *entry : menu.actions()) {
        if (entry->isSeparator()) {
            entries << QStringLiteral("--");
            continue;
        }
        QString text = entry->isCheckable()
                           ? QString::fromLatin1(entry->isChecked() ? "[x] " : "[ ] ")
                           : QString();
        text += entry->text();
        if (!entry->isEnabled())
            text += QStringLiteral(" (off)");
        entries << text;
    }
    return entries;
}

} // namespace

void TestMainWindow::targetMenuListsEveryTarget_data()
{
    QTest::addColumn<QStringList>("targetNames"); // each a folder of that name, lower-cased
    QTest::addColumn<QStringList>("entriesOnly"); // menu entries with no folder
    QTest::addColumn<QString>("shown");           // the folder switched to first; empty: none
    QTest::addColumn<QStringList>("menu");

    QTest::newRow("no targets: the game's own singer and a new one")
        << QStringList() << QStringList() << QString()
        << QStringList{"[x] The game's own singer", "--", "New target from a photo…", "--",
                       "Save picture…", "Copy picture"};
    // Given as Zoe and then Anna, but expected by name with Anna first, so the order of creation
    // cannot pass for sorting.
    QTest::newRow("two targets by name, the shown one checked")
        << QStringList{"Zoe", "Anna"} << QStringList() << "zoe"
        << QStringList{"[ ] The game's own singer", "[ ] Anna", "[x] Zoe", "--",
                       "New target from a photo…", "--", "Save picture…", "Copy picture"};
    // Made from a desktop entry alone, with no folder behind it. The menu can still name it, from
    // the entry's "Punch Gone", but must not let it be chosen.
    QTest::newRow("a target with a missing folder is listed off, with why")
        << QStringList() << QStringList{"gone"} << QString()
        << QStringList{"[x] The game's own singer", "[ ] Gone (its folder is missing) (off)", "--",
                       "New target from a photo…", "--", "Save picture…", "Copy picture"};
}

void TestMainWindow::targetMenuListsEveryTarget()
{
    QFETCH(QStringList, targetNames);
    QFETCH(QStringList, entriesOnly);
    QFETCH(QString, shown);
    QFETCH(QStringList, menu);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
    // Points the game at an empty data folder, so that the targets of whoever runs the tests
    // neither show up in the menu nor are touched.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    // A guard and not a last line, because a failed check returns from the middle of the test. An
    // unset variable is unset again, not left empty.
    const auto restore = qScopeGuard([&previousHome] {
        if (previousHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previousHome);
    });

    Game game;
    const QDir targetsFolder(targets::targetsFolder(home.path()));
    for (const QString &name : targetNames) {
        const QString folder = targetsFolder.filePath(name.toLower());
        QVERIFY(QDir(folder).mkpath(QString::fromLatin1(files::kPictureFolder)));
        // A name and a portrait are all these targets get, which is enough to be listed and, for
        // the one shown, to be switched to.
        QVERIFY(targets::writeTargetName(folder, name));
        QVERIFY(QFile::copy(game.folder.path() + u'/' + QString::fromLatin1(files::kIntactPicture),
                            QDir(folder).filePath(QString::fromLatin1(files::kIntactPicture))));
    }
    for (const QString &folderName : entriesOnly) {
        const QString entry =
            targets::desktopEntry(home.path(), QStringLiteral(PUGNARO_APP_ID), folderName);
        QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
        const QString name = folderName.left(1).toUpper() + folderName.mid(1);
        GameFolder::writeFile(
            entry, (QStringLiteral("[Desktop Entry]\nType=Application\nName=Punch ") + name + u'\n')
                       .toUtf8());
    }
    if (!shown.isEmpty())
        QVERIFY(game.form.switchTarget(targetsFolder.filePath(shown)));

    QCOMPARE(targetMenu(game.form), menu);
    QVERIFY(game.failures.isEmpty() && game.warnings.isEmpty());
}

// Names that would spoil a menu: '&' stays a character, not a shortcut; a very long name is
// shortened; and with many targets the menu stays on a small screen with "New target from a
// photo…" in reach, the rest behind "More targets…".
void TestMainWindow::targetMenuStaysUsable()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const auto restore = qScopeGuard([&previousHome] {
        if (previousHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previousHome);
    });
    const QDir targetsFolder(targets::targetsFolder(home.path()));
    const QString longName = QStringLiteral("Long ") + QString(300, u'o') + QStringLiteral(" Name");
    // Both names begin with A and so sort before every "Target ...", which keeps them in the part
    // of the menu that is shown and not behind "More targets…".
    QStringList names{QStringLiteral("A Tom & Jerry"), QStringLiteral("A") + longName};
    // Padded to three digits, as in "Target 007", so that sorting by text and by number give the
    // same order.
    for (int i = 0; i < 200; ++i)
        names << QStringLiteral("Target %1").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 0; i < names.size(); ++i) {
        const QString folder = targetsFolder.filePath(QStringLiteral("t%1").arg(i));
        QVERIFY(QDir(folder).mkpath(QStringLiteral(".")));
        QVERIFY(targets::writeTargetName(folder, names[i]));
    }

    Game game;
    const QStringList menu = targetMenu(game.form);
    // In a menu's text a doubled ampersand is shown as one, while a single one would underline the
    // next letter and make it a shortcut.
    QVERIFY(menu.contains(u"[ ] A Tom && Jerry"));
    const auto longEntry = std::find_if(menu.begin(), menu.end(), [](const QString &entry) {
        return entry.startsWith(u"[ ] ALong oo");
    });
    QVERIFY(longEntry != menu.end());
    // The full name has over 300 characters, so a size under 100 together with the ellipsis shows
    // that it was cut.
    QVERIFY2(longEntry->contains(u'…') && longEntry->size() < 100, qPrintable(*longEntry));
    // There are 202 targets besides the game's own singer, so a menu under 25 entries must have
    // left most of them to the entry checked next.
    QVERIFY2(menu.size() < 25, qPrintable(QString::number(menu.size())));
    QVERIFY(menu.contains(u"More targets…"));
    QCOMPARE(menu.mid(menu.size() - 4),
             (QStringList{"New target from a photo…", "--", "Save picture…", "Copy picture"}));

    QMenu shown;
    game.form.fillTargetMenu(&shown);
    // The text of the entries says nothing of their size on screen, so the menu is also measured
    // against 1024 x 768.
    QVERIFY2(shown.sizeHint().height() <= 768 && shown.sizeHint().width() <= 1024,
             qPrintable(QStringLiteral("%1 x %2")
                            .arg(shown.sizeHint().width())
                            .arg(shown.sizeHint().height())));
    QVERIFY(game.failures.isEmpty() && game.warnings.isEmpty());
}

// Where the maker is not beside the game, as in a game installed without it, the menu's entry
// says what to install, and nothing is started.
void TestMainWindow::newTargetWithoutTheMakerSaysHowToGetIt()
{
    // In a build that has the maker beside the tests, the entry would start it, and there would be
    // no message to look at.
    if (QFileInfo::exists(targets::MakerRun::program()))
        QSKIP("the target maker lies beside the tests");
    Game game;
    QMenu menu;
    game.form.fillTargetMenu(&menu);
    const QList<QAction *> entries = menu.actions();
    const auto entry = std::find_if(entries.begin(), entries.end(), [](const QAction *action) {
        return action->text() == u"New target from a photo…";
    });
    QVERIFY(entry != entries.end());
    (*entry)->trigger();
    // The whole list is compared, so the message must come once and alone.
    QCOMPARE(game.warnings, QStringList{targets::MakerRun::missingText()});
    QVERIFY(game.warnings.first().contains(u"install the package pugnaro-target"));
    QVERIFY(game.failures.isEmpty());
}

void TestMainWindow::soundsOpenOnceTheWindowIsUp()
{
    Game game;
    // Showing the window a second time must not open the sounds again.
    game.form.hide();
    game.form.show();
    QCOMPARE(game.sounds, (QStringList{"punch open", "healing open"}));

    // Declared before the window whose sounds write to it, so that it is destroyed after them.
    QStringList early;
    // A window that is built but never shown must not have opened any sound by the time it is
    // looked at.
    GameWindow unshown(game.folder.target(), [&early](const QString &file) {
        return std::make_unique<LoggedSound>(early, file);
    });
    QVERIFY(early.isEmpty());
}

// Two windows in one process, each on its own target with its own clock: a bout in one moves
// nothing in the other, and each shows and sounds its own target's files.
void TestMainWindow::twoWindowsPlayTwoTargets()
{
    Game first;
    GameFolder otherFolder(kOtherHue);
    Game second({}, Sounds::Logged, otherFolder.path());

    first.pickCry(QStringLiteral("Yaah!"));       // 4
    first.tickSweep(7);                           // 7
    second.pickCry(QStringLiteral("Uoooriaaaaaah!")); // 10
    second.tickSweep(10);                         // 10
    first.clickOn(first.distance);
    QCOMPARE(first.phase(), Phase::Power);
    QCOMPARE(second.phase(), Phase::Aiming);
    QCOMPARE(second.meter->value(), 10);
    first.tickPower(3);                           // 4 + 7 + 3 = 14, band 3
    // The first window's counter has run for three ticks by now. The second has had no distance
    // click, so its own must still stand.
    QVERIFY(!second.counter->isActive());
    second.clickOn(second.distance);
    second.tickPower(10);                         // 10 + 10 + 10 = 30, band 5
    // The second window has just had ten ticks. With a shared clock or counter the first would no
    // longer say 3.
    QCOMPARE(first.power->text(), QStringLiteral("3"));

    second.clickOn(second.power);
    QCOMPARE(second.phase(), Phase::Result);
    QCOMPARE(first.phase(), Phase::Power);
    first.clickOn(first.power);
    QCOMPARE(first.bandShown(), 3);
    QCOMPARE(GameFolder::bandShown(second.target->picture(), kOtherHue), 5);

    first.clickOn(first.healing);
    QCOMPARE(first.phase(), Phase::Aiming);
    QCOMPARE(second.phase(), Phase::Result);
    QCOMPARE(first.bandShown(), 0);
    QCOMPARE(GameFolder::bandShown(second.target->picture(), kOtherHue), 5);
    // Two opens, two for the punch and two for the heal make six. The second window has not
    // healed, so it stops at four.
    QCOMPARE(first.sounds.size(), 6);
    QCOMPARE(second.sounds.size(), 4); // no healing yet
    const auto inFolder = [](const QStringList &files, const QString &folder) {
        return std::all_of(files.begin(), files.end(), [&folder](const QString &file) {
            // The slash keeps a folder from passing for another whose name merely begins the same
            // way.
            return file.startsWith(folder + QLatin1Char('/'));
        });
    };
    QVERIFY(inFolder(first.soundFiles, first.folder.path()));
    QVERIFY(inFolder(second.soundFiles, otherFolder.path()));
    QVERIFY(first.failures.isEmpty() && second.failures.isEmpty());
}

void TestMainWindow::workWaitsForTheFirstFrame()
{
    QWidget window;
    window.resize(100, 100);
    bool done = false;
    startup::afterFirstFrame(&window, [&done] { done = true; });
    // The event loop runs here, so work that was merely queued, and not held back until the window
    // is painted, would be done by now and fail the check.
    QTest::qWait(50);
    QVERIFY(!done);
    window.show();
    // Tried repeatedly, since the first frame comes through the event loop some time after show()
    // returns.
    QTRY_VERIFY(done);
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
