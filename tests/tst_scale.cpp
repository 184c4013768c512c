// SPDX-License-Identifier: GPL-3.0-or-later
// At a display scale of 2 every control keeps its place and size in the layout's own pixels, and
// the built-in pictures are drawn from twice as many device pixels.
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Control
{
    QRect box;
    qreal ratio = 0;
    bool textFits = false;
    QSize picturePixels;
    qreal pictureRatio = 0;
};

// The layout_probe's description of both windows at the given display scale.
QMap<QString, Control> layoutAt(const QString &scale)
{
    QMap<QString, Control> controls;
    QProcess probe;
    // Away from the player's pictures, so that the target shows the built-in portrait as well.
    QTemporaryDir elsewhere;
    probe.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(LAYOUT_PROBE), {});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        qWarning() << probe.readAllStandardError();
        return controls;
    }
    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() != 10)
            continue;
        controls.insert(f[0], {QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()),
                               f[5].toDouble(), f[6] == QLatin1String("1"),
                               QSize(f[7].toInt(), f[8].toInt()), f[9].toDouble()});
    }
    return controls;
}

} // namespace

class TestScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameControls();
    void doubled_data();
    void doubled();

private:
    QMap<QString, Control> m_single;
    QMap<QString, Control> m_double;
};

void TestScale::initTestCase()
{
    m_single = layoutAt(QStringLiteral("1"));
    m_double = layoutAt(QStringLiteral("2"));
    QVERIFY(m_single.contains(QStringLiteral("Form1/window")));
    QVERIFY(m_single.contains(QStringLiteral("Form2/window")));
}

void TestScale::sameControls()
{
    QCOMPARE(m_double.keys(), m_single.keys());
}

void TestScale::doubled_data()
{
    QTest::addColumn<QString>("control");
    for (const QString &control : m_single.keys())
        QTest::newRow(qPrintable(control + QLatin1String(" keeps its place, whole and sharp")))
            << control;
}

void TestScale::doubled()
{
    QFETCH(QString, control);
    const Control single = m_single.value(control);
    const Control twice = m_double.value(control);
    QCOMPARE(single.ratio, 1.0);
    QCOMPARE(twice.ratio, 2.0);
    QCOMPARE(twice.box, single.box);
    QVERIFY2(single.textFits, "caption cut at scale 1");
    QVERIFY2(twice.textFits, "caption cut at scale 2");
    if (!single.picturePixels.isEmpty()) {
        // Same size on screen, from the sharper file at 2.
        QCOMPARE(twice.picturePixels / twice.pictureRatio,
                 single.picturePixels / single.pictureRatio);
        QCOMPARE(twice.pictureRatio, 2.0);
        QCOMPARE(twice.picturePixels, single.picturePixels * 2);
    }
}

QTEST_APPLESS_MAIN(TestScale)
#include "tst_scale.moc"
