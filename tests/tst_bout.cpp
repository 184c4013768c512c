// SPDX-License-Identifier: GPL-3.0-or-later
#include "bout.h"

#include <QTest>

// Checks the arithmetic of a bout: a text picks the cry, a caption gives the power, cry, distance
// and power add up to the pain, and the pain falls into a band. Qt Test runs a slot ending in
// _data first, then calls its partner once per row. No state is shared between slots, as each
// builds its own values, so their order does not matter.
class TestBout : public QObject
{
    Q_OBJECT

private slots:
    void warCry_data();
    void warCry();
    void lastPickCounts();
    void painSum_data();
    void painSum();
    void bands_data();
    void bands();
    void powerFromCaption_data();
    void powerFromCaption();
    void resetKeepsSweepAndCounter();
    void powerCounterCycles();
};

void TestBout::warCry_data()
{
    // Column names and types must match the QFETCH calls in warCry(), and each row streams its
    // values in column order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cry");

    // A cry already chosen shows whether a text leaves it alone.
    constexpr int kBefore = 7;
    QTest::newRow("Yaah! is 4") << "Yaah!" << 4;
    QTest::newRow("Uoaaah! is 6") << "Uoaaah!" << 6;
    QTest::newRow("Yeaaaaaah! is 8") << "Yeaaaaaah!" << 8;
    QTest::newRow("Uoooriaaaaaah! is 10") << "Uoooriaaaaaah!" << 10;
    QTest::newRow("starting text is no cry") << "Take This!" << kBefore;
    QTest::newRow("match is case-sensitive") << "yaah!" << kBefore;
    QTest::newRow("match is exact") << "Yaah! " << kBefore;
    QTest::newRow("empty text is no cry") << "" << kBefore;
}

void TestBout::warCry()
{
    QFETCH(QString, text);
    QFETCH(int, cry);
    bout::Values values;
    // Must equal kBefore in warCry_data(). No row's text yields 7, so a 7 afterwards means the cry
    // was left alone.
    values.cry = 7;
    bout::chooseCry(values, text);
    QCOMPARE(values.cry, cry);
}

void TestBout::lastPickCounts()
{
    bout::Values values;
    bout::chooseCry(values, QStringLiteral("Yaah!"));
    bout::chooseCry(values, QStringLiteral("Uoooriaaaaaah!"));
    // The second pick replaces the first: 10, not 4 + 10 = 14.
    QCOMPARE(values.cry, 10);
}

void TestBout::painSum_data()
{
    QTest::addColumn<int>("cry");
    QTest::addColumn<int>("distance");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pain");

    // 4 + 3 + 10 = 17, although the power arrives as text.
    QTest::newRow("numbers add, never join as text") << 4 << 3 << "10" << 17;
    QTest::newRow("largest sum") << 10 << 10 << "10" << 30;
    QTest::newRow("smallest sum") << 0 << 0 << "1" << 1;
    QTest::newRow("no cry counts 0") << 0 << 5 << "5" << 10;
}

void TestBout::painSum()
{
    QFETCH(int, cry);
    QFETCH(int, distance);
    QFETCH(QString, caption);
    QFETCH(int, pain);

    bout::Values values;
    values.cry = cry;
    values.distance = distance;
    // value() throws on an empty optional, so the rows may use only captions that give a power,
    // "1" to "10".
    values.power = bout::powerFromCaption(caption).value();
    bout::sumPain(values);
    QCOMPARE(values.pain, pain);
}

void TestBout::bands_data()
{
    QTest::addColumn<int>("pain");
    QTest::addColumn<int>("band");

    // Bands are six wide, and both edges of each are tested, so a limit shifted by one fails a
    // row.
    QTest::newRow("0 is in no band") << 0 << 0;
    QTest::newRow("1 opens band 1") << 1 << 1;
    QTest::newRow("6 closes band 1") << 6 << 1;
    QTest::newRow("7 opens band 2") << 7 << 2;
    QTest::newRow("12 closes band 2") << 12 << 2;
    QTest::newRow("13 opens band 3") << 13 << 3;
    QTest::newRow("18 closes band 3") << 18 << 3;
    QTest::newRow("19 opens band 4") << 19 << 4;
    QTest::newRow("24 closes band 4") << 24 << 4;
    QTest::newRow("25 opens band 5") << 25 << 5;
    QTest::newRow("30 closes band 5") << 30 << 5;
    QTest::newRow("31 is in no band") << 31 << 0;
}

void TestBout::bands()
{
    QFETCH(int, pain);
    QFETCH(int, band);
    QCOMPARE(bout::painBand(pain), band);
}

void TestBout::powerFromCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("power"); // 0: the caption shows no power

    QTest::newRow("empty before the first tick") << "" << 0;
    QTest::newRow("lowest power") << "1" << 1;
    QTest::newRow("highest power") << "10" << 10;
    QTest::newRow("zero is no power") << "0" << 0;
    QTest::newRow("beyond the counter") << "11" << 0;
    QTest::newRow("not a number") << "ten" << 0;
}

void TestBout::powerFromCaption()
{
    QFETCH(QString, caption);
    QFETCH(int, power);
    // An empty optional becomes 0, the column's mark for no power.
    QCOMPARE(bout::powerFromCaption(caption).value_or(0), power);
}

void TestBout::resetKeepsSweepAndCounter()
{
    // All six fields start nonzero, so a cleared field differs from a kept one.
    bout::Values values{7, 3, 8, 9, 20, 9};
    bout::resetAfterPunch(values);
    QCOMPARE(values.power, 0);
    QCOMPARE(values.cry, 0);
    QCOMPARE(values.pain, 0);
    QCOMPARE(values.distance, 0);
    QCOMPARE(values.sweep, 7);
    QCOMPARE(values.counter, 9);
}

void TestBout::powerCounterCycles()
{
    QList<int> seen;
    int counter = 0;
    // Twelve ticks pass 10 and show the counter going back to 1, not 0.
    for (int tick = 0; tick < 12; ++tick)
        seen << (counter = bout::nextPower(counter));
    // The outer parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}));
}

QTEST_APPLESS_MAIN(TestBout)
#include "tst_bout.moc"
