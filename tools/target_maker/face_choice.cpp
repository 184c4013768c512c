// SPDX-License-Identifier: GPL-3.0-or-later
#include "face_choice.h"

#include "face_finder.h"
#include "fitting.h"
#include "photo_file.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace maker {
namespace {

// How far down the spare height of a photo its assumed face sits: heads are high in portraits.
constexpr qreal kUpperMiddle = 0.25;

// The finder throws when memory runs out: a failure with its reason, not "no face found".
template <typename Search> bool searched(const Search &search, QString *error)
{
    try {
        search();
        return true;
    } catch (const std::bad_alloc &) {
        *error = picture::notEnoughMemory();
        return false;
    } catch (const std::exception &failure) {
        *error = QStringLiteral("cannot search the photo for a face: %1")
                     .arg(QString::fromLocal8Bit(failure.what()).simplified());
        return false;
    }
}

// Eyes the landmarks put where a face's eyes can be: a box drawn round something else gets
// points that say nothing, and then the usual eyes.
bool eyesFit(const QRectF &box, QPointF left, QPointF right)
{
    const QPointF apart = right - left;
    return apart.x() > box.width() * 0.25 && apart.x() < box.width() * 0.7 &&
           std::abs(apart.y()) < apart.x() && box.contains(left) && box.contains(right);
}

FoundFace withEyes(const QRectF &box, const FaceFinder::Landmarks &points)
{
    FoundFace found{cartoon::faceWithUsualEyes(box), false, 0};
    const QPointF left = FaceFinder::leftEye(points);
    const QPointF right = FaceFinder::rightEye(points);
    if (eyesFit(box, left, right)) {
        found.face.eyeLeft = left;
        found.face.eyeRight = right;
        found.face.points.assign(points.begin(), points.end());
        found.eyesFound = true;
    }
    return found;
}

// The models, loaded once: reading them takes a second or two, far longer than a look into a
// face box, which a dialog takes each time a box is drawn. One search at a time uses them.
std::mutex finderInUse;

const FaceFinder *finder(QString *error)
{
    static std::unique_ptr<FaceFinder> loaded;
    if (!loaded)
        loaded = FaceFinder::load(error);
    return loaded.get();
}

} // namespace

std::optional<FoundFaces> findFaces(const QImage &photo, QString *error, Eyes eyes)
{
    const std::lock_guard<std::mutex> inUse(finderInUse);
    const FaceFinder *const finder = maker::finder(error);
    if (!finder)
        return std::nullopt;
    FoundFaces faces;
    if (!searched(
            [&] {
                const bool withPoints = eyes == Eyes::Found;
                for (const FaceFinder::Face &found :
                     finder->findFaces(photo, withPoints ? FaceFinder::Points::Wanted
                                                         : FaceFinder::Points::NotWanted)) {
                    faces.push_back(
                        withPoints ? withEyes(found.box, found.landmarks)
                                   : FoundFace{cartoon::faceWithUsualEyes(found.box), false, 0});
                    faces.back().score = found.score;
                }
            },
            error))
        return std::nullopt;
    // The detector's certainty tells a face from a shoulder or a badge, but a face half hidden
    // (dark glasses, a hand) scores lower than a clear one far behind it: weighed by its area,
    // the person nearest the camera, whom the photo is of, comes first.
    const auto likelihood = [](const FoundFace &f) {
        return f.score * f.face.box.width() * f.face.box.height();
    };
    std::stable_sort(faces.begin(), faces.end(), [&](const FoundFace &a, const FoundFace &b) {
        return likelihood(a) > likelihood(b);
    });
    return faces;
}

std::optional<FoundFace> faceInBox(const QImage &photo, const QRectF &box, QString *error)
{
    const std::lock_guard<std::mutex> inUse(finderInUse);
    const FaceFinder *const finder = maker::finder(error);
    if (!finder)
        return std::nullopt;
    FoundFace found;
    if (!searched([&] { found = withEyes(box, finder->landmarksIn(photo, box)); }, error))
        return std::nullopt;
    return found;
}

std::optional<QRectF> parseFaceBox(const QString &text, QSize photo, QString *error)
{
    const QStringList parts = text.split(QLatin1Char(','));
    int values[4] = {};
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 4; ++i)
        values[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral(
                     "--face takes N, a face --faces lists, or X,Y,W,H in whole pixels, not \"%1\"")
                     .arg(text);
        return std::nullopt;
    }
    // In 64 bits: a box reaching past the largest int is outside any photo, not a wrapped one.
    const qint64 right = qint64(values[0]) + values[2];
    const qint64 bottom = qint64(values[1]) + values[3];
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
    const qreal frameAspect = qreal(kFrame.width()) / kFrame.height();
    const qreal cropWidth = std::min<qreal>(photo.width(), photo.height() * frameAspect);
    const qreal cropHeight = cropWidth / frameAspect;
    const QPointF cropOrigin((photo.width() - cropWidth) / 2,
                             (photo.height() - cropHeight) * kUpperMiddle);
    const qreal scale = cropWidth / kFrame.width();
    const QRectF spot = cartoon::portraitFace().box;
    return cartoon::faceWithUsualEyes(
        QRectF(cropOrigin + spot.topLeft() * scale, spot.size() * scale));
}

} // namespace maker
