// SPDX-License-Identifier: GPL-3.0-or-later
// Long seeded random runs of everything a player and the clock can do to the game window, each
// event checked against a model of the game written here, independently of the game's code.
#include "game_fixture.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

namespace {

// The controls' places in pixels, top of the stack first.
const QRect kHealingPicture{344, 344, 105, 97};
// The healing picture, this button and the power button overlap so much that the centre of each
// lies inside the other two. Which one takes a click there depends on what the phase shows and on
// the stacking, which is what the random clicks try out.
const QRect kDistanceButton{336, 368, 121, 73};
const QRect kSelector{56, 408, 145, 21};
const QRect kPowerButton{336, 376, 113, 65};
const QRect kTargetPicture{24, 32, 249, 345};
const QRect kMeter{352, 56, 17, 257};
const QRect kPunchLabel{104, 8, 81, 17};

const QStringList kCries{"Yaah!", "Uoaaah!", "Yeaaaaaah!", "Uoooriaaaaaah!"};
// Parallel to kCries: entry i of one belongs to entry i of the other, so picking "Uoaaah!" (1) is
// worth 6.
const QList<int> kCryStrengths{4, 6, 8, 10};

enum class Kind
{
    Click,
    Pick,
    Type,
    Key,
    Tick,
    About,
    Back
};

// The meaning of arg depends on kind: a place for clickPoint (0 to 7), an entry of kCries (0 to
// 3), a typed text with 5 added when Enter follows (0 to 9), a key (0 to 4), or the clock steps
// less one (0 to 2). About and Back carry 0 and ignore it.
struct Event
{
    Kind kind;
    int arg;
};

// The lists here are indexed by the same arg that clickPoint and play() use, so their order must
// stay the same in all three places, or a failure would name another event than the one played.
// Type 7, for example, is typed[2] with Enter: "Take This!" and Enter.
QString describe(const Event &event)
{
    static const QStringList clicks{"healing picture", "distance button", "power button",
                                    "target picture",  "meter",           "selector",
                                    "label",           "stack of buttons"};
    static const QStringList typed{"Yaah!", "Uoooriaaaaaah!", "Take This!", "x", "10"};
    static const QStringList keys{"Space", "Enter", "Up", "Down", "Tab"};
    switch (event.kind) {
    case Kind::Click:
        return QStringLiteral("click on the ") + clicks[event.arg];
    case Kind::Pick:
        return QStringLiteral("pick ") + kCries[event.arg];
    case Kind::Type:
        return QStringLiteral("type ") + typed[event.arg % 5] +
               (event.arg >= 5 ? QStringLiteral(" and Enter") : QString());
    case Kind::Key:
        return QStringLiteral("press ") + keys[event.arg];
    case Kind::Tick:
        return QStringLiteral("%1 steps of the clock").arg(event.arg + 1);
    case Kind::About:
        return QStringLiteral("About");
    case Kind::Back:
        return QStringLiteral("Back");
    }
    return {};
}

QPoint clickPoint(int target)
{
    const QRect places[] = {kHealingPicture, kDistanceButton, kPowerButton, kTargetPicture,
                            kMeter,          kSelector,       kPunchLabel};
    if (target < 7)
        return places[target].center();
    return {400, 430}; // where the healing picture and both buttons overlap
}

// What the game should do, from the rules as a player knows them.
struct Model
{
    Phase phase = Phase::Aiming;
    bool firstBout = true;
    // Set by the first distance click and never cleared: the counter runs on through results,
    // heals and later bouts.
    bool counting = false;
    int counter = 0;
    QString caption;
    bool upwards = true;
    // The sweep's own position, kept apart from what the meter shows. Healing sets the meter to 0
    // but leaves this alone, so after a stop at 7 the meter reads 0 and then jumps to 8 on the
    // next tick.
    int sweep = 0;
    int meter = 0;
    int cry = 0;
    int distance = 0;
    int picture = 0; // 0 the intact file, shown from the start, 1 to 5 the bands
    QStringList sounds{"punch open", "healing open"};
    int bouts = 0;
    QString fault;

    bool powerButtonShown() const
    {
        return phase == Phase::Power || (phase == Phase::Aiming && firstBout);
    }

    // The control a click at this point lands on.
    QRect onTop(QPoint at) const
    {
        // Tried from the top down, the first shown place that holds the point wins. An empty
        // rectangle comes back for a point on none of them, such as the label's centre, and then
        // the model stays as it was.
        const std::pair<QRect, bool> stack[] = {
            {kHealingPicture, phase == Phase::Result},
            {kDistanceButton, phase == Phase::Aiming},
            {kSelector, true},
            {kPowerButton, powerButtonShown()},
            {kTargetPicture, true},
            {kMeter, true},
        };
        for (const auto &[place, shown] : stack)
            if (shown && place.contains(at))
                return place;
        return {};
    }

    void clickDistance()
    {
        // Taken from the meter and not from the sweep: a click right after healing, before any
        // tick, gives 0 even when the sweep itself stands at 7.
        distance = meter;
        phase = Phase::Power;
        counting = true;
        firstBout = false;
    }

    void clickPower()
    {
        // Until the counter's first tick there is no power to punch with, so the press changes
        // nothing, not even the sounds.
        if (caption.isEmpty())
            return;
        // The cry is 0 or 4 to 10, the distance 0 to 10 and the caption 1 to 10, so the sum runs
        // from 1 to 30. Six values share a band: 1 to 6 give 1, 14 gives (14 - 1) / 6 + 1 = 3, and
        // 30 gives 5.
        const int sum = cry + distance + caption.toInt();
        if (sum < 1 || sum > 30)
            fault = QStringLiteral("a pain of %1").arg(sum);
        picture = (sum - 1) / 6 + 1;
        sounds << QStringLiteral("punch rewind") << QStringLiteral("punch play %1").arg(picture);
        phase = Phase::Result;
        cry = 0;
        distance = 0;
        ++bouts;
    }

    void clickHealing()
    {
        picture = 0;
        sounds << QStringLiteral("healing rewind") << QStringLiteral("healing play");
        phase = Phase::Aiming;
        upwards = true;
        meter = 0;
    }

    void pick(int entry)
    {
        // A pick outside aiming is no part of the bout. One made while aiming holds until the next
        // punch sets it back to 0.
        if (phase == Phase::Aiming)
            cry = kCryStrengths[entry];
    }

    void tickCounter()
    {
        // Goes from 1 to 10 and round again: 0 becomes 1, 9 becomes 10, and 10 % 10 + 1 is 1.
        counter = counter % 10 + 1;
        caption = QString::number(counter);
    }

    void tickSweep()
    {
        // The top is shown twice and the bottom once: on the way up, 10 steps to 11, is put back
        // to 10 and turns, while on the way down reaching 0 turns at once. A whole cycle is 21
        // ticks.
        if (upwards) {
            if (++sweep == 11) {
                sweep = 10;
                upwards = false;
            }
        } else if (--sweep == 0) {
            upwards = true;
        }
        meter = sweep;
    }
};

// Plays the events on a fresh game, checking it against the model after each one. Returns the
// first difference, or nothing; counts the events and bouts played.
QString play(const QList<Event> &events, int *played = nullptr, int *bouts = nullptr)
{
    Game game;
    Model model;
    if (!QApplication::activeWindow())
        game.form.activateWindow();
    for (qsizetype step = 0; step < events.size(); ++step) {
        const Event &event = events[step];
        switch (event.kind) {
        case Kind::Click: {
            const QPoint at = clickPoint(event.arg);
            // The model finds the control from its own table before the real click is made, while
            // the click below goes to the widget the window really has on top. If the two
            // disagree, the state checks after the event tell.
            const QRect place = model.onTop(at);
            if (place == kHealingPicture)
                model.clickHealing();
            else if (place == kDistanceButton)
                model.clickDistance();
            else if (place == kPowerButton)
                model.clickPower();
            QWidget *onTop = game.surface->childAt(at);
            if (onTop)
                QTest::mouseClick(onTop, Qt::LeftButton, {}, onTop->mapFrom(game.surface, at));
            break;
        }
        case Kind::Pick:
            if (game.selector->isEnabled()) {
                model.pick(event.arg);
                game.pickCry(kCries[event.arg]);
            }
            break;
        case Kind::Type:
            // No call to the model here: typed text must leave the cry alone, even when it spells
            // a list entry. Should the game count it, the comparison of the cries fails.
            if (game.selector->isEnabled()) {
                static const QStringList typed{"Yaah!", "Uoooriaaaaaah!", "Take This!", "x", "10"};
                QLineEdit *field = game.selector->lineEdit();
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, typed[event.arg % 5]);
                if (event.arg >= 5)
                    QTest::keyClick(field, Qt::Key_Return);
            }
            break;
        case Kind::Key: {
            // Keys go to whatever has the focus, as from a real keyboard. With nothing visible in
            // focus the event is dropped for both the game and the model.
            QWidget *focus = QApplication::focusWidget();
            if (!focus || !focus->isVisible())
                break;
            const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down,
                                    Qt::Key_Tab};
            const Qt::Key key = keys[event.arg];
            if (focus->isEnabled()) {
                // Space presses any of the three controls, but Enter presses only the healing
                // picture. The model moves first, because the key itself may change the focus and
                // the selector's entry.
                if (key == Qt::Key_Space && focus == game.distance)
                    model.clickDistance();
                else if (key == Qt::Key_Space && focus == game.power)
                    model.clickPower();
                else if ((key == Qt::Key_Space || key == Qt::Key_Return) && focus == game.healing)
                    model.clickHealing();
                else if ((key == Qt::Key_Up || key == Qt::Key_Down) &&
                         (focus == game.selector || focus == game.selector->lineEdit())) {
                    // Read before the key is sent, since the key moves it. At either end the step
                    // is clamped, so Up on entry 0 picks nothing and the cry stays as it was.
                    const int from = game.selector->currentIndex();
                    const int to = std::clamp(from + (key == Qt::Key_Down ? 1 : -1), 0, 3);
                    if (to != from)
                        model.pick(to);
                }
            }
            QTest::keyClick(focus, key);
            break;
        }
        case Kind::Tick:
            // One step of the clock, event.arg + 1 steps long: every timer that runs ticks.
            for (int tick = 0; tick <= event.arg; ++tick) {
                if (model.counting)
                    model.tickCounter();
                if (model.phase == Phase::Aiming)
                    model.tickSweep();
                // The counter and both sweeps share an interval of 100 ms, so one advance is one
                // tick of each that runs. The model has already made the same step above.
                game.clock.advance(game.counter->interval());
            }
            break;
        case Kind::About:
            game.chooseMenu("mnu1");
            break;
        case Kind::Back:
            if (QWidget *about = Game::about(); about && about->isVisible())
                QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("Command1")),
                                  Qt::LeftButton);
            break;
        }
        // A list or menu left open would take the mouse and keys of the events that follow.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close(); // as a click elsewhere would

        const auto differs = [&](const QString &what) {
            return QStringLiteral("after event %1 (%2): %3").arg(step).arg(describe(event), what);
        };
        if (!model.fault.isEmpty())
            return differs(model.fault);
        if (game.phase() != model.phase)
            return differs(QStringLiteral("the window is in the wrong phase"));
        if (const QStringList against = game.controlsAgainst(model.phase); !against.isEmpty())
            return differs(QStringLiteral("the controls do not show the phase: ") +
                           against.join(u", "));
        if (game.power->isVisible() != model.powerButtonShown())
            return differs(QStringLiteral("the power button is shown when it should not be"));
        if (game.sweepUp->isActive() && game.sweepDown->isActive())
            return differs(QStringLiteral("both sweep timers run"));
        if (game.counter->isActive() != model.counting ||
            game.sweepUp->isActive() != (model.phase == Phase::Aiming && model.upwards) ||
            game.sweepDown->isActive() != (model.phase == Phase::Aiming && !model.upwards))
            return differs(QStringLiteral("the wrong timers run"));
        const bout::Values &values = game.values();
        if (values.sweep < 0 || values.sweep > 10 || game.meter->value() < 0 ||
            game.meter->value() > 10)
            return differs(QStringLiteral("the sweep left 0 to 10"));
        if (values.sweep != model.sweep || game.meter->value() != model.meter)
            return differs(QStringLiteral("the meter shows %1 instead of %2")
                               .arg(game.meter->value())
                               .arg(model.meter));
        if (game.power->text() != model.caption)
            return differs(QStringLiteral("the power button says \"%1\"").arg(game.power->text()));
        if (values.cry != model.cry || values.distance != model.distance)
            return differs(QStringLiteral("cry %1 and distance %2 instead of %3 and %4")
                               .arg(values.cry)
                               .arg(values.distance)
                               .arg(model.cry)
                               .arg(model.distance));
        // The model has no such values: the punch uses them and clears them within one click, so
        // after any event both must read 0.
        if (values.power != 0 || values.pain != 0)
            return differs(QStringLiteral("the punch was not reset"));
        if (game.bandShown() != model.picture)
            return differs(QStringLiteral("picture %1 shows instead of %2")
                               .arg(game.bandShown())
                               .arg(model.picture));
        // The whole history is compared, so a sound that is missing, doubled or out of order shows
        // up at the event that caused it.
        if (game.sounds != model.sounds)
            return differs(QStringLiteral("the sounds went ") + game.sounds.join(u", "));
        if (!game.failures.isEmpty())
            return differs(game.failures.join(u"; "));
    }
    // Added to and not set, so that the caller can sum over seeds. A run that ends in a difference
    // returns earlier and adds nothing.
    if (played)
        *played += int(events.size());
    if (bouts)
        *bouts += model.bouts;
    return {};
}

QList<Event> randomEvents(quint32 seed, int count)
{
    // The same seed gives the same events, which makes a reported seed repeatable. Each event
    // draws twice or, for About and Back, once, so a change to the ranges below changes every
    // sequence.
    QRandomGenerator random(seed);
    QList<Event> events;
    for (int i = 0; i < count; ++i) {
        const int roll = int(random.bounded(100));
        // Clock ticks are the most common event, as in a real game.
        if (roll < 45)
            events.push_back({Kind::Tick, int(random.bounded(3))});
        else if (roll < 75)
            events.push_back({Kind::Click, int(random.bounded(8))});
        else if (roll < 83)
            events.push_back({Kind::Pick, int(random.bounded(4))});
        else if (roll < 87)
            events.push_back({Kind::Type, int(random.bounded(10))});
        else if (roll < 97)
            events.push_back({Kind::Key, int(random.bounded(5))});
        else
            events.push_back({roll < 99 ? Kind::About : Kind::Back, 0});
    }
    return events;
}

// The shortest sequence found, by dropping ever smaller runs of events, that still fails.
QList<Event> shrink(QList<Event> events)
{
    // For 2000 events the runs dropped are 1000, 500 and so on down to 1 long. After a successful
    // drop the position stays, since the next run has slid into its place; otherwise it moves on,
    // so the loop ends. Any difference counts as failing, not just the first one seen.
    for (qsizetype chunk = events.size() / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype at = 0; at < events.size();) {
            QList<Event> shorter = events;
            shorter.remove(at, std::min(chunk, events.size() - at));
            if (!play(shorter).isEmpty())
                events = shorter;
            else
                at += chunk;
        }
    }
    return events;
}

} // namespace

class TestHammer : public QObject
{
    Q_OBJECT

private slots:
    void randomPlayMatchesTheModel();
};

void TestHammer::randomPlayMatchesTheModel()
{
    constexpr int kSeeds = 50;
    constexpr int kEventsPerSeed = 2000;
    int played = 0;
    int bouts = 0;
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        const QList<Event> events = randomEvents(seed, kEventsPerSeed);
        const QString fault = play(events, &played, &bouts);
        if (fault.isEmpty())
            continue;
        const QList<Event> shortest = shrink(events);
        QStringList steps;
        for (const Event &event : shortest)
            steps << describe(event);
        // The shortened list is played once more, because it may fail in another way than the full
        // one did.
        QFAIL(qPrintable(QStringLiteral("seed %1, %2\nshortest sequence that fails, %3:\n  %4")
                             .arg(seed)
                             .arg(fault, play(shortest), steps.join(u"\n  "))));
    }
    qInfo("%d events and %d bouts checked over %d seeds", played, bouts, kSeeds);
    // All 50 runs of 2000 events make exactly 100000. The bouts are counted too, since events that
    // seldom complete a punch would check little of the game.
    QVERIFY(played >= 100000);
    QVERIFY(bouts > 1000);
}

QTEST_MAIN(TestHammer)
#include "tst_hammer.moc"
