// SPDX-License-Identifier: GPL-3.0-or-later
#include "face_finder.h"

#include <QDir>
#include <QFile>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <vector>

namespace {

// A face search on a large photo costs seconds and finds nothing more than on a smaller copy.
constexpr int kSearchSide = 800;
// Eyes are searched in a copy of the face this wide.
constexpr int kEyeSearchWidth = 240;

cv::Mat grey(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                       static_cast<size_t>(grey.bytesPerLine()));
    cv::Mat equalised;
    cv::equalizeHist(view, equalised);
    return equalised;
}

QRectF toRect(const cv::Rect &r, qreal scale, QPointF origin = {})
{
    return {origin.x() + r.x * scale, origin.y() + r.y * scale, r.width * scale, r.height * scale};
}

} // namespace

struct FaceFinder::Detectors
{
    cv::CascadeClassifier face;
    cv::CascadeClassifier eye;
};

FaceFinder::FaceFinder(std::unique_ptr<Detectors> detectors) : m_detectors(std::move(detectors)) {}

FaceFinder::~FaceFinder() = default;

std::unique_ptr<FaceFinder> FaceFinder::load(QString *error)
{
    auto detectors = std::make_unique<Detectors>();
    const QDir folder(QStringLiteral(PUGNARO_CASCADE_DIR));
    const std::pair<cv::CascadeClassifier *, const char *> cascades[] = {
        {&detectors->face, "haarcascade_frontalface_default.xml"},
        {&detectors->eye, "haarcascade_eye.xml"},
    };
    for (const auto &[classifier, name] : cascades) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (!QFile::exists(path) || !classifier->load(QFile::encodeName(path).toStdString())) {
            *error =
                QStringLiteral("cannot load the face detector %1 (package opencv-data)").arg(path);
            return nullptr;
        }
    }
    return std::unique_ptr<FaceFinder>(new FaceFinder(std::move(detectors)));
}

std::vector<QRectF> FaceFinder::findFaces(const QImage &photo) const
{
    const qreal scale =
        std::max<qreal>(1, qreal(std::max(photo.width(), photo.height())) / kSearchSide);
    const QImage small = scale > 1 ? photo.scaled(photo.size() / scale, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation)
                                   : photo;
    const int minSide = std::max(24, std::min(small.width(), small.height()) / 10);
    std::vector<cv::Rect> faces;
    m_detectors->face.detectMultiScale(grey(small), faces, 1.1, 5, 0, cv::Size(minSide, minSide));
    std::stable_sort(faces.begin(), faces.end(),
                     [](const cv::Rect &a, const cv::Rect &b) { return a.area() > b.area(); });
    const qreal back = qreal(photo.width()) / small.width();
    std::vector<QRectF> found;
    for (const cv::Rect &face : faces)
        found.push_back(toRect(face, back));
    return found;
}

std::optional<QRectF> FaceFinder::findFace(const QImage &photo) const
{
    const std::vector<QRectF> faces = findFaces(photo);
    if (faces.empty())
        return std::nullopt;
    return faces.front();
}

std::optional<std::pair<QPointF, QPointF>> FaceFinder::findEyes(const QImage &photo,
                                                                const QRectF &face) const
{
    // Eyes lie in the upper 60 % of a face box; the mouth below looks too much like them.
    const QRect upper = QRectF(face.left(), face.top(), face.width(), face.height() * 0.6)
                            .toAlignedRect()
                            .intersected(photo.rect());
    if (upper.width() < 8 || upper.height() < 8)
        return std::nullopt;
    const qreal scale = qreal(upper.width()) / kEyeSearchWidth;
    const QImage region =
        photo.copy(upper).scaledToWidth(kEyeSearchWidth, Qt::SmoothTransformation);
    const int minSide = kEyeSearchWidth / 10;
    std::vector<cv::Rect> found;
    m_detectors->eye.detectMultiScale(grey(region), found, 1.1, 4, 0, cv::Size(minSide, minSide));

    // The largest eye on each side of the face's middle.
    std::optional<QRectF> left;
    std::optional<QRectF> right;
    const qreal middle = face.center().x();
    for (const cv::Rect &r : found) {
        const QRectF eye = toRect(r, scale, upper.topLeft());
        std::optional<QRectF> &side = eye.center().x() < middle ? left : right;
        if (!side || eye.width() > side->width())
            side = eye;
    }
    if (!left || !right)
        return std::nullopt;
    // Two eyes of one face: near one height, a plausible distance apart.
    const QPointF a = left->center();
    const QPointF b = right->center();
    const qreal apart = b.x() - a.x();
    if (std::abs(b.y() - a.y()) > face.width() * 0.15 || apart < face.width() * 0.25 ||
        apart > face.width() * 0.7)
        return std::nullopt;
    return std::make_pair(a, b);
}
