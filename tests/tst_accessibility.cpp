// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the game through Qt's accessibility interfaces.
#include "game_fixture.h"
#include "surface.h"

#include <QAccessible>
#include <QMap>
#include <QMenuBar>
#include <QSet>
#include <QTest>

namespace {

// Checks the names, descriptions, roles, values and actions that Qt's accessibility layer gives
// for the game's controls, menu, surface and About window. Each test builds its own Game, brings
// it to a phase with clicks and ticks, then reads the accessible side and compares it with the
// widgets or with an earlier reading. The helpers here do the lookups: text goes through a
// null-tolerant reader, and the list of visible controls comes from walking the accessibility tree
// instead of the widget tree, so a control the tree leaves out is not counted.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Gives an empty string when the object has no interface, so a caller's check for non-empty text
// also catches a missing interface.
QString spoken(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *interface = accessible(object);
    return interface ? interface->text(text) : QString();
}

// The controls a player can see on a window, as the accessibility tree reaches them.
QList<QWidget *> shownControls(QWidget *window)
{
    QList<QWidget *> shown;
    QAccessibleInterface *surface = nullptr;
    QAccessibleInterface *root = accessible(window);
    // Only direct children of the window are searched for the surface, and below only direct
    // children of the surface are listed; anything nested deeper does not appear.
    for (int i = 0; i < root->childCount(); ++i)
        if (qobject_cast<Surface *>(root->child(i)->object()))
            surface = root->child(i);
    // An empty list is no silent pass: everyShownControlIsNamed demands at least seven controls.
    if (!surface)
        return shown;
    for (int i = 0; i < surface->childCount(); ++i) {
        // The cast gives null for a child that is not a widget, and the next line then skips it.
        auto *control = qobject_cast<QWidget *>(surface->child(i)->object());
        if (control && control->isVisible())
            shown << control;
    }
    return shown;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. No state passes from one test to the next, since
// there are no members.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyShownControlIsNamed_data();
    void everyShownControlIsNamed();
    void controlsSayWhatTheyAreFor_data();
    void controlsSayWhatTheyAreFor();
    void meterReadsAsItsScale_data();
    void meterReadsAsItsScale();
    void powerButtonSaysItsNumber();
    void targetSaysWhichPictureShows_data();
    void targetSaysWhichPictureShows();
    void healingPictureIsAButton();
    void windowSaysWhatTheBoutWaitsFor();
    void menuItemsAreNamedAndWork();
};

void TestAccessibility::everyShownControlIsNamed_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<bool>("about"); // the About window, opened in that phase
    QTest::newRow("aiming phase") << Phase::Aiming << false;
    QTest::newRow("power phase") << Phase::Power << false;
    QTest::newRow("result phase") << Phase::Result << false;
    QTest::newRow("About window") << Phase::Aiming << true;
}

void TestAccessibility::everyShownControlIsNamed()
{
    QFETCH(Phase, phase);
    QFETCH(bool, about);
    Game game;
    QWidget *window = &game.form;
    // A new game is already aiming, so the aiming and About rows skip these steps. The power row
    // stops after three power ticks, and the result row also clicks the power button.
    if (phase != Phase::Aiming) {
        game.clickOn(game.distance);
        game.tickPower(3);
    }
    if (phase == Phase::Result)
        game.clickOn(game.power);
    // Proves the steps above reached the row's phase; otherwise the names would be checked on the
    // wrong set of controls.
    QCOMPARE(game.phase(), phase);
    if (about) {
        game.chooseMenu("mnu1");
        window = Game::about();
    }
    const QList<QWidget *> controls = shownControls(window);
    // Without a lower bound, an empty list would pass both the loop and the count of distinct
    // names.
    QVERIFY(controls.size() >= 7);
    QStringList names;
    for (QWidget *control : controls) {
        const QString name = spoken(control, QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
        names << name;
    }
    // No two controls shown together go by the same name.
    names.removeDuplicates();
    // If two of seven controls shared a name, six names would be left against seven controls.
    QCOMPARE(names.size(), controls.size());
}

void TestAccessibility::controlsSayWhatTheyAreFor_data()
{
    QTest::addColumn<QString>("name");
    // Needed because both windows have a control called Command1: the power button in the game's
    // window and Back in the About window.
    QTest::addColumn<bool>("aboutWindow");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::newRow("meter") << "VScroll1" << false << QAccessible::ScrollBar;
    QTest::newRow("selector") << "Combo1" << false << QAccessible::ComboBox;
    QTest::newRow("distance button") << "Command2" << false << QAccessible::Button;
    QTest::newRow("power button") << "Command1" << false << QAccessible::Button;
    QTest::newRow("target picture") << "Picture1" << false << QAccessible::Graphic;
    QTest::newRow("healing picture") << "Picture2" << false << QAccessible::Button;
    QTest::newRow("Back button") << "Command1" << true << QAccessible::Button;
}

void TestAccessibility::controlsSayWhatTheyAreFor()
{
    QFETCH(QString, name);
    QFETCH(bool, aboutWindow);
    QFETCH(QAccessible::Role, role);
    Game game;
    QWidget *window = &game.form;
    if (aboutWindow) {
        game.chooseMenu("mnu1");
        window = Game::about();
    }
    QWidget *control = window->findChild<QWidget *>(name);
    QVERIFY(control);
    QAccessibleInterface *interface = accessible(control);
    QVERIFY(interface);
    QCOMPARE(interface->role(), role);
    QVERIFY(!interface->text(QAccessible::Name).isEmpty());
    QVERIFY(!interface->text(QAccessible::Description).isEmpty());
    // A description that only repeats the name would tell the listener nothing more, so it has to
    // differ.
    QVERIFY(interface->text(QAccessible::Description) != interface->text(QAccessible::Name));
}

void TestAccessibility::meterReadsAsItsScale_data()
{
    // The scale's labels stand level with these meter values.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("top of the scale") << 0 << "Label1";
    QTest::newRow("middle of the scale") << 5 << "Label3";
    QTest::newRow("bottom of the scale") << 10 << "Label5";
}

void TestAccessibility::meterReadsAsItsScale()
{
    QFETCH(int, value);
    QFETCH(QString, label);
    Game game;
    // Steps one tick at a time so as not to overshoot the value. The limit of 21 ticks ends the
    // loop if the value never comes, and the comparison after it then fails.
    for (int tick = 0; tick < 21 && game.meter->value() != value; ++tick)
        game.tickSweep(1);
    QCOMPARE(game.meter->value(), value);

    QAccessibleInterface *interface = accessible(game.meter);
    QVERIFY(interface->valueInterface());
    QCOMPARE(interface->valueInterface()->currentValue().toInt(), value);
    // The expected words are read from the visible label, so rewording the scale needs no change
    // here as long as both sides agree.
    QCOMPARE(interface->text(QAccessible::Value), game.form.findChild<QLabel *>(label)->text());
    QCOMPARE(interface->valueInterface()->minimumValue().toInt(), game.meter->minimum());
    QCOMPARE(interface->valueInterface()->maximumValue().toInt(), game.meter->maximum());

    // A screen reader cannot move it any more than a mouse can.
    interface->valueInterface()->setCurrentValue(value == 0 ? 1 : 0);
    // The value tried always differs from the current one: 1 when the meter stands at 0, and 0
    // when it stands at 5 or 10. A write that got through would therefore show.
    QCOMPARE(game.meter->value(), value);
}

void TestAccessibility::powerButtonSaysItsNumber()
{
    Game game;
    // Read before the power phase starts, as the fixed part that each later name must begin with.
    const QString before = spoken(game.power, QAccessible::Name);
    QVERIFY(!before.isEmpty());
    game.clickOn(game.distance);
    for (int tick = 1; tick <= bout::kPowerMax; ++tick) {
        game.tickPower(1);
        const QString name = spoken(game.power, QAccessible::Name);
        QVERIFY2(name.startsWith(before), qPrintable(name));
        // The space makes the number stand alone: with 1 on the button, a name ending in 11 does
        // not pass.
        QVERIFY2(name.endsWith(u' ' + game.power->text()), qPrintable(name));
    }
}

void TestAccessibility::targetSaysWhichPictureShows_data()
{
    QTest::addColumn<QString>("cry");
    QTest::addColumn<int>("sweepTicks");
    QTest::addColumn<int>("powerTicks");
    QTest::newRow("softest punch") << "Yaah!" << 0 << 1;
    QTest::newRow("middling punch") << "Yeaaaaaah!" << 5 << 5;
    QTest::newRow("hardest punch") << "Uoooriaaaaaah!" << 10 << 10;
}

void TestAccessibility::targetSaysWhichPictureShows()
{
    QFETCH(QString, cry);
    QFETCH(int, sweepTicks);
    QFETCH(int, powerTicks);
    Game game;
    const QString intact = spoken(game.target, QAccessible::Name);
    QVERIFY(!intact.isEmpty());

    game.pickCry(cry);
    // The order matters: the sweep ticks come before the distance click, and the power ticks
    // between that click and the click on power.
    game.tickSweep(sweepTicks);
    game.clickOn(game.distance);
    game.tickPower(powerTicks);
    game.clickOn(game.power);
    // The band is read from the game, not fixed in the row; bands 1 to 5 are punched pictures and
    // 0 is the healed one.
    const int band = game.bandShown();
    QVERIFY(band >= 1 && band <= 5);
    const QString punched = spoken(game.target, QAccessible::Name);
    // The space after the number requires it to be a whole word with more text following.
    QVERIFY2(punched.contains(QStringLiteral("band %1 ").arg(band)), qPrintable(punched));
    QVERIFY(punched != intact);

    game.clickOn(game.healing);
    QCOMPARE(game.bandShown(), 0);
    QCOMPARE(spoken(game.target, QAccessible::Name), intact);
}

void TestAccessibility::healingPictureIsAButton()
{
    Game game;
    // The target does have an action interface, so its mere presence does not make a button; what
    // counts is whether a press is among its actions.
    QVERIFY(accessible(game.target)->actionInterface());
    QVERIFY(!accessible(game.target)
                 ->actionInterface()
                 ->actionNames()
                 .contains(QAccessibleActionInterface::pressAction()));

    game.clickOn(game.distance);
    game.tickPower(4);
    game.clickOn(game.power);
    QCOMPARE(game.phase(), Phase::Result);
    QAccessibleActionInterface *actions = accessible(game.healing)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressing through accessibility must do what a click on the healing picture does: return the
    // bout to aiming with the intact picture.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(game.phase(), Phase::Aiming);
    QCOMPARE(game.bandShown(), 0);
}

void TestAccessibility::menuItemsAreNamedAndWork()
{
    Game game;
    QAccessibleInterface *menuBar = accessible(game.form.menuBar());
    QVERIFY(menuBar);
    QStringList names;
    QAccessibleInterface *about = nullptr;
    for (int i = 0; i < menuBar->childCount(); ++i) {
        QAccessibleInterface *item = menuBar->child(i);
        QCOMPARE(item->role(), QAccessible::MenuItem);
        names << item->text(QAccessible::Name);
        // Found by its object, not its caption, so the test does not depend on the wording.
        if (item->object() == game.form.findChild<QAction *>(QStringLiteral("mnu1")))
            about = item;
    }
    QStringList captions;
    for (QAction *action : game.form.menuBar()->actions())
        captions << action->text();
    // Lists compare in order, so the accessible items must follow the order of the menu bar's
    // actions as well as their text.
    QCOMPARE(names, captions);
    QCOMPARE(names.size(), 2);

    QVERIFY(about);
    about->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(Game::about());
    QVERIFY(Game::about()->isVisible());
}

// As the bout moves on, the window's surface says what it waits for: each phase in words of its
// own, the same again when the phase comes back.
void TestAccessibility::windowSaysWhatTheBoutWaitsFor()
{
    Game game;
    game.form.setPictureWait(std::chrono::milliseconds(0)); // the waiting phases last a while
    QMap<Phase, QString> said;
    // Records the words under the current phase; on a second visit they must match those stored. A
    // failed check returns from this lambda only, so the later steps still run although the test
    // is marked as failed.
    const auto listen = [&] {
        const QString words = spoken(game.surface, QAccessible::Description);
        QVERIFY2(!words.isEmpty(), qPrintable(QVariant::fromValue(game.phase()).toString()));
        if (said.contains(game.phase()))
            QCOMPARE(words, said[game.phase()]);
        said[game.phase()] = words;
    };
    listen();
    game.clickOn(game.distance);
    listen();
    game.tickPower(3);
    game.clickOn(game.power);
    // Has to come before QTRY_COMPARE, which processes events and so lets the waiting phase end.
    listen();
    QTRY_COMPARE(game.phase(), Phase::Result);
    listen();
    game.clickOn(game.healing);
    listen();
    QTRY_COMPARE(game.phase(), Phase::Aiming);
    listen();
    // Six readings give five phases, because aiming is heard both first and last: aiming, power,
    // the wait after the punch, result, and the wait after the heal.
    QCOMPARE(said.size(), 5);
    const QStringList words = said.values();
    // A set drops repeats, so a size of five means that no two phases share the same words.
    QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), 5);
}

// Creates the QApplication that widgets need before any test runs.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
