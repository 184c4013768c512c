// SPDX-License-Identifier: GPL-3.0-or-later
#include "face_choice.h"

#include "face_finder.h"
#include "fitting.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>

namespace target {
namespace {

// How far down the spare height of a photo its assumed face sits: heads are high in portraits.
constexpr qreal kUpperMiddle = 0.25;

} // namespace

// A given box skips findFace but still goes through findEyes, so the finder has to load in both
// cases. Finding no face is not a failure: the result then holds the assumed face, and its note
// says so.
std::optional<FaceChoice> chooseFace(const QImage &photo, const std::optional<QRectF> &given,
                                     QString *error)
{
    const std::unique_ptr<FaceFinder> finder = FaceFinder::load(error);
    if (!finder)
        return std::nullopt;
    // The finder throws when memory runs out: a failure with its reason, not "no face found".
    std::optional<QRectF> box = given;
    std::optional<std::pair<QPointF, QPointF>> eyes;
    try {
        if (!box)
            box = finder->findFace(photo);
        // Eyes are looked for only inside a box. Without one, eyes stays empty and the upper
        // middle below supplies the whole face.
        if (box)
            eyes = finder->findEyes(photo, *box);
    } catch (const std::exception &failure) {
        *error = QStringLiteral("cannot search the photo for a face: %1")
                     .arg(QString::fromLocal8Bit(failure.what()).simplified());
        return std::nullopt;
    }
    FaceChoice choice;
    if (!box) {
        choice.face = upperMiddle(photo.size());
        choice.note = QStringLiteral("no face found: using the upper middle of the photo");
    } else {
        // The usual eye positions go in first, so the face is complete even when findEyes returns
        // nothing; found eyes then replace both together, and the box stays as it was.
        choice.face = cartoon::faceWithUsualEyes(*box);
        if (eyes) {
            choice.face.eyeLeft = eyes->first;
            choice.face.eyeRight = eyes->second;
        }
        // Rounded to whole pixels for the note only; choice.face keeps the fractions.
        const QRect shown = box->toRect();
        choice.note = QStringLiteral("face %1 at %2,%3 %4x%5, %6")
                          .arg(given ? QStringLiteral("given") : QStringLiteral("found"))
                          .arg(shown.x())
                          .arg(shown.y())
                          .arg(shown.width())
                          .arg(shown.height())
                          .arg(eyes ? QStringLiteral("eyes found")
                                    : QStringLiteral("eyes not found: put where eyes usually "
                                                     "are"));
    }
    return choice;
}

std::optional<QRectF> parseFaceBox(const QString &text, QSize photo, QString *error)
{
    // Empty parts are kept, so "10,20,,40" still counts as four and is turned down by toInt below.
    const QStringList parts = text.split(QLatin1Char(','));
    int values[4] = {};
    bool ok = parts.size() == 4;
    // ok is tested before each part is read, so a wrong count never indexes parts, and the first
    // bad number ends the loop.
    for (int i = 0; ok && i < 4; ++i)
        values[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("--face takes X,Y,W,H in whole pixels, not \"%1\"").arg(text);
        return std::nullopt;
    }
    // In 64 bits: a box reaching past the largest int is outside any photo, not a wrapped one.
    const qint64 right = qint64(values[0]) + values[2];
    const qint64 bottom = qint64(values[1]) + values[3];
    // The far edges may touch the photo's: in a photo 100 wide, X 60 with W 40 passes and W 41
    // does not.
    if (values[0] < 0 || values[1] < 0 || values[2] <= 0 || values[3] <= 0 ||
        right > photo.width() || bottom > photo.height()) {
        *error = QStringLiteral("the face box %1 is not inside the %2 x %3 photo")
                     .arg(text)
                     .arg(photo.width())
                     .arg(photo.height());
        return std::nullopt;
    }
    const QRect box(values[0], values[1], values[2], values[3]);
    if (box.width() < kSmallestFaceSide || box.height() < kSmallestFaceSide) {
        *error = QStringLiteral("the face box %1 is %2 x %3 pixels; a face needs at least "
                                "%4 x %4")
                     .arg(text)
                     .arg(box.width())
                     .arg(box.height())
                     .arg(kSmallestFaceSide);
        return std::nullopt;
    }
    return QRectF(box);
}

cartoon::FaceGeometry upperMiddle(QSize photo)
{
    // The largest crop with the frame's shape. If the frame were half as wide as high, a 400 x
    // 1200 photo would give a 400 x 800 crop, starting a quarter of the spare 400 down, at y 100.
    const qreal frameAspect = qreal(kFrame.width()) / kFrame.height();
    const qreal cropWidth = std::min<qreal>(photo.width(), photo.height() * frameAspect);
    const qreal cropHeight = cropWidth / frameAspect;
    const QPointF cropOrigin((photo.width() - cropWidth) / 2,
                             (photo.height() - cropHeight) * kUpperMiddle);
    // Takes the portrait's face box from frame units to photo pixels, relative to the crop's
    // corner.
    const qreal scale = cropWidth / kFrame.width();
    const QRectF spot = cartoon::portraitFace().box;
    return cartoon::faceWithUsualEyes(
        QRectF(cropOrigin + spot.topLeft() * scale, spot.size() * scale));
}

} // namespace target
