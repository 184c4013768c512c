// SPDX-License-Identifier: GPL-3.0-or-later
// The photo a player picks the face to punch on: what a click, a drag or a key chooses, in the
// photo's own pixels however small the photo is shown.
#include "face_picker.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

// Twice the picker's largest side, so that it is shown at half size and every mistake in
// mapping between shown and photo pixels doubles or halves a box.
const QSize kPhoto{2 * FacePicker::kShownSide, 660};
const QRectF kLarge{100, 100, 300, 300};
const QRectF kInside{160, 160, 80, 80}; // a face found inside a larger false one
const QRectF kSmall{600, 200, 120, 120};

QImage photo()
{
    QImage image(kPhoto, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    return image;
}

} // namespace

class TestFacePicker : public QObject
{
    Q_OBJECT

private slots:
    void mouse_data();
    void mouse();
    void keys();
    void noFaceFound();
};

void TestFacePicker::mouse_data()
{
    QTest::addColumn<QPoint>("from"); // in the photo's pixels
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<std::optional<QRectF>>("chosen");

    QTest::newRow("the largest face is chosen until the player picks")
        << QPoint(-1, -1) << QPoint(-1, -1) << std::optional(kLarge);
    QTest::newRow("a click in a frame picks its face")
        << QPoint(650, 250) << QPoint(650, 250) << std::optional(kSmall);
    QTest::newRow("a click in nested frames picks the innermost")
        << QPoint(200, 200) << QPoint(200, 200) << std::optional(kInside);
    QTest::newRow("a click outside every frame changes nothing")
        << QPoint(800, 600) << QPoint(800, 600) << std::optional(kLarge);
    QTest::newRow("a drag draws a box in the photo's pixels")
        << QPoint(400, 300) << QPoint(560, 500) << std::optional(QRectF(400, 300, 160, 200));
    QTest::newRow("a drag up and left draws the same box")
        << QPoint(560, 500) << QPoint(400, 300) << std::optional(QRectF(400, 300, 160, 200));
    QTest::newRow("a drag past the photo's edge stops at the edge")
        << QPoint(780, 560) << QPoint(1000, 800) << std::optional(QRectF(780, 560, 100, 100));
    QTest::newRow("a drag too small for a face is a click")
        << QPoint(640, 240) << QPoint(650, 250) << std::optional(kSmall);
}

void TestFacePicker::mouse()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(std::optional<QRectF>, chosen);

    FacePicker picker(photo(), {kLarge, kSmall, kInside});
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy changed(&picker, &FacePicker::chosenChanged);
    if (from.x() >= 0) {
        const auto shown = [&picker](QPoint at) {
            return picker.shownBox(QRectF(at, QSizeF(0, 0))).topLeft().toPoint();
        };
        QTest::mousePress(&picker, Qt::LeftButton, {}, shown(from));
        QTest::mouseMove(&picker, shown(to));
        QTest::mouseRelease(&picker, Qt::LeftButton, {}, shown(to));
    }
    // Half-size showing rounds a drawn box to two photo pixels.
    const auto near = [](const QRectF &a, const QRectF &b) {
        return qAbs(a.left() - b.left()) <= 2 && qAbs(a.top() - b.top()) <= 2 &&
               qAbs(a.right() - b.right()) <= 2 && qAbs(a.bottom() - b.bottom()) <= 2;
    };
    QVERIFY(picker.chosen());
    QVERIFY2(near(*picker.chosen(), *chosen),
             qPrintable(QStringLiteral("chosen %1,%2 %3x%4")
                            .arg(picker.chosen()->x())
                            .arg(picker.chosen()->y())
                            .arg(picker.chosen()->width())
                            .arg(picker.chosen()->height())));
    // The previews are drawn again exactly when the choice changes.
    QCOMPARE(changed.size(), *chosen == kLarge ? 0 : 1);
    if (!changed.isEmpty())
        QCOMPARE(changed.front().front().toRectF(), *picker.chosen());
}

void TestFacePicker::keys()
{
    FacePicker picker(photo(), {kLarge, kSmall, kInside});
    QTest::keyClick(&picker, Qt::Key_Right);
    QCOMPARE(picker.chosen(), kSmall);
    QTest::keyClick(&picker, Qt::Key_Right);
    QCOMPARE(picker.chosen(), kInside);
    QTest::keyClick(&picker, Qt::Key_Right); // round to the first again
    QCOMPARE(picker.chosen(), kLarge);
    QTest::keyClick(&picker, Qt::Key_Left);
    QCOMPARE(picker.chosen(), kInside);
    QVERIFY(picker.accessibleDescription().contains(QLatin1String("Face 3 is chosen")));
}

void TestFacePicker::noFaceFound()
{
    FacePicker picker(photo(), {});
    QVERIFY(!picker.chosen());
    QVERIFY(picker.accessibleDescription().contains(QLatin1String("Drag a box")));
    QTest::keyClick(&picker, Qt::Key_Right); // nothing to step through
    QVERIFY(!picker.chosen());
    QCOMPARE(picker.size(), QSize(FacePicker::kShownSide, 330));
}

QTEST_MAIN(TestFacePicker)
#include "tst_face_picker.moc"
