// SPDX-License-Identifier: GPL-3.0-or-later
#include "face_finder.h"

#include <QFile>
#include <QFileInfo>
#include <QTransform>

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>

namespace {

// The detector finds faces from about 80 pixels wide. A photo is searched at the scale that
// brings it to about kSearchPixels, at most three times its size: faces from 27 pixels wide on a
// photo of 0.4 megapixels, from 80 on one of 4, from 140 on one of 12 and from 280 on one of 48,
// which then takes no longer to search than a smaller one.
constexpr qreal kSearchPixels = 4e6;
constexpr qreal kLargestSearchScale = 3;
// The detector takes heads tilted up to about 15 degrees. Copies turned this far each way find
// those tilted up to about 30; smaller copies, as each is one more search.
constexpr qreal kTurn = 20;
constexpr qreal kTurnedSearchPixels = 1e6;
// The least certainty taken for a face. Real faces, even small, dim or turned, score from about
// 0.5 up; below that lie a suit's badge, a shoulder, a pattern in a crowd.
constexpr double kLeastScore = 0.25;
// Two detections whose centres lie closer than this part of the larger's width are one face.
constexpr qreal kSameFace = 0.5;
// A face box given by hand is looked at this wide, as the model was taught on faces of about
// this size.
constexpr qreal kLandmarkFaceWidth = 200;

using GreyImage = dlib::array2d<unsigned char>;

// A copy of the photo to search, and the way from its pixels back to the photo's.
struct SearchCopy
{
    GreyImage image;
    QTransform toPhoto;
    qreal scale = 1; // the copy's pixels to the photo's, along a side
};

GreyImage toDlib(const QImage &grey)
{
    GreyImage image(grey.height(), grey.width());
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(&image[y][0], grey.constScanLine(y), size_t(grey.width()));
    return image;
}

// The photo in grey, scaled by scale and turned by turn degrees clockwise round its centre:
// scaled first, as a grey copy of a whole 48-megapixel photo alone takes 48 MB.
SearchCopy searchCopy(const QImage &photo, qreal scale, qreal turn)
{
    const QSize size(std::max(1, qRound(photo.width() * scale)),
                     std::max(1, qRound(photo.height() * scale)));
    QImage copy = photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_Grayscale8);
    if (copy.isNull())
        throw std::bad_alloc();
    QTransform toPhoto = QTransform::fromScale(qreal(photo.width()) / size.width(),
                                               qreal(photo.height()) / size.height());
    if (turn != 0) {
        const QTransform turning = QTransform().rotate(turn);
        // Where transformed() puts the turned picture: its corners all on the copy.
        const QTransform placed = QImage::trueMatrix(turning, copy.width(), copy.height());
        copy = copy.transformed(turning, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_Grayscale8);
        if (copy.isNull())
            throw std::bad_alloc();
        toPhoto = placed.inverted() * toPhoto;
    }
    if (copy.format() != QImage::Format_Grayscale8)
        copy = copy.convertToFormat(QImage::Format_Grayscale8);
    return {toDlib(copy), toPhoto, scale};
}

QPointF meanOf(const FaceFinder::Landmarks &points, int first, int last)
{
    QPointF sum;
    for (int i = first; i <= last; ++i)
        sum += points[std::size_t(i)];
    return sum / (last - first + 1);
}

} // namespace

// The landmark model takes a second or two to read, and only a photo with a face needs it.
struct FaceFinder::Models
{
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    QString landmarkFile;
    std::once_flag landmarksRead;
    dlib::shape_predictor landmarks;

    const dlib::shape_predictor &predictor()
    {
        std::call_once(landmarksRead, [this] {
            dlib::deserialize(QFile::encodeName(landmarkFile).toStdString()) >> landmarks;
        });
        return landmarks;
    }
};

FaceFinder::FaceFinder(std::unique_ptr<Models> models) : m_models(std::move(models)) {}

FaceFinder::~FaceFinder() = default;

std::unique_ptr<FaceFinder> FaceFinder::load(QString *error)
{
    auto models = std::make_unique<Models>();
    models->landmarkFile = QStringLiteral(PUGNARO_LANDMARK_MODEL);
    if (!QFileInfo(models->landmarkFile).isReadable()) {
        *error = QStringLiteral("cannot read the face landmark model %1 (package libdlib-data)")
                     .arg(models->landmarkFile);
        return nullptr;
    }
    return std::unique_ptr<FaceFinder>(new FaceFinder(std::move(models)));
}

std::vector<FaceFinder::Face> FaceFinder::findFaces(const QImage &photo, Points points) const
{
    const qreal area = qreal(photo.width()) * photo.height();
    const auto scaleFor = [area](qreal pixels) {
        return std::min(kLargestSearchScale, std::sqrt(pixels / area));
    };
    std::vector<Face> found;
    for (const qreal turn : {0.0, -kTurn, kTurn}) {
        const SearchCopy copy =
            searchCopy(photo, scaleFor(turn == 0 ? kSearchPixels : kTurnedSearchPixels), turn);
        std::vector<dlib::rect_detection> detections;
        m_models->detector(copy.image, detections, kLeastScore);
        for (const dlib::rect_detection &detection : detections) {
            Face face;
            face.score = detection.detection_confidence;
            face.tilt = turn;
            if (points == Points::Wanted) {
                const dlib::full_object_detection shape =
                    m_models->predictor()(copy.image, detection.rect);
                for (unsigned long i = 0; i < shape.num_parts() && i < face.landmarks.size(); ++i)
                    face.landmarks[i] =
                        copy.toPhoto.map(QPointF(shape.part(i).x(), shape.part(i).y()));
            }
            const dlib::rectangle &r = detection.rect;
            const QPointF centre = copy.toPhoto.map(
                QPointF((r.left() + r.right() + 1) / 2.0, (r.top() + r.bottom() + 1) / 2.0));
            const qreal side = r.width() / copy.scale;
            face.box = QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side)
                           .intersected(QRectF(photo.rect()));
            found.push_back(face);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Face &a, const Face &b) { return a.score > b.score; });
    // One face found in more than one copy is the surest of its detections.
    std::vector<Face> faces;
    for (const Face &face : found) {
        const bool seen = std::any_of(faces.begin(), faces.end(), [&](const Face &kept) {
            const QPointF apart = kept.box.center() - face.box.center();
            return std::hypot(apart.x(), apart.y()) <
                   kSameFace * std::max(kept.box.width(), face.box.width());
        });
        if (!seen)
            faces.push_back(face);
    }
    return faces;
}

FaceFinder::Landmarks FaceFinder::landmarksIn(const QImage &photo, const QRectF &box) const
{
    // The box and a margin round it, at the size the model knows best.
    const QRect around =
        box.adjusted(-box.width() / 4, -box.height() / 4, box.width() / 4, box.height() / 4)
            .toAlignedRect()
            .intersected(photo.rect());
    const qreal scale = kLandmarkFaceWidth / box.width();
    const QImage region = photo.copy(around)
                              .scaled(std::max(1, qRound(around.width() * scale)),
                                      std::max(1, qRound(around.height() * scale)),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_Grayscale8);
    if (region.isNull())
        throw std::bad_alloc();
    const GreyImage image = toDlib(region);
    const QRectF inRegion((box.topLeft() - around.topLeft()) * scale, box.size() * scale);
    const dlib::full_object_detection shape = m_models->predictor()(
        image, dlib::rectangle(qRound(inRegion.left()), qRound(inRegion.top()),
                               qRound(inRegion.right()) - 1, qRound(inRegion.bottom()) - 1));
    Landmarks points;
    const qreal backX = qreal(around.width()) / region.width();
    const qreal backY = qreal(around.height()) / region.height();
    for (unsigned long i = 0; i < shape.num_parts() && i < points.size(); ++i)
        points[i] = QPointF(around.left() + shape.part(i).x() * backX,
                            around.top() + shape.part(i).y() * backY);
    return points;
}

QPointF FaceFinder::leftEye(const Landmarks &points)
{
    return meanOf(points, 36, 41);
}

QPointF FaceFinder::rightEye(const Landmarks &points)
{
    return meanOf(points, 42, 47);
}
