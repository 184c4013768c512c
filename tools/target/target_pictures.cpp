// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_pictures.h"

#include "face_finder.h"

#include <QStringList>

namespace target {

std::optional<Made> makePictures(const QImage &photo, const std::optional<QRectF> &face,
                                 QString *error)
{
    const std::unique_ptr<FaceFinder> finder = FaceFinder::load(error);
    if (!finder)
        return std::nullopt;
    const std::optional<QRectF> box = face ? face : finder->findFace(photo);
    Made made;
    cartoon::FaceGeometry geometry;
    if (!box) {
        geometry = upperMiddle(photo.size());
        made.faceNote = QStringLiteral("no face found: using the upper middle of the photo");
    } else {
        geometry = cartoon::faceWithUsualEyes(*box);
        const auto eyes = finder->findEyes(photo, *box);
        if (eyes) {
            geometry.eyeLeft = eyes->first;
            geometry.eyeRight = eyes->second;
        }
        const QRect shown = box->toRect();
        made.faceNote = QStringLiteral("face %1 at %2,%3 %4x%5, %6")
                            .arg(face ? QStringLiteral("given") : QStringLiteral("found"))
                            .arg(shown.x())
                            .arg(shown.y())
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(eyes ? QStringLiteral("eyes found")
                                      : QStringLiteral("eyes not found: put where eyes usually "
                                                       "are"));
    }
    made.pictures = drawPictures(fitToFrame(photo, geometry));
    return made;
}

std::optional<QRectF> parseFaceBox(const QString &text, QSize photo, QString *error)
{
    const QStringList parts = text.split(QLatin1Char(','));
    int values[4] = {};
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 4; ++i)
        values[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("--face takes X,Y,W,H in whole pixels, not \"%1\"").arg(text);
        return std::nullopt;
    }
    const QRect box(values[0], values[1], values[2], values[3]);
    if (box.width() <= 0 || box.height() <= 0 || !QRect(QPoint(), photo).contains(box)) {
        *error = QStringLiteral("the face box %1 is not inside the %2 x %3 photo")
                     .arg(text)
                     .arg(photo.width())
                     .arg(photo.height());
        return std::nullopt;
    }
    return QRectF(box);
}

} // namespace target
