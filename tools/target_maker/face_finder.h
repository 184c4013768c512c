// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// OpenCV's Haar cascades, kept behind this header so that nothing else sees OpenCV.
class FaceFinder
{
public:
    // The detectors Debian ships in opencv-data; null with a reason when they cannot be loaded.
    static std::unique_ptr<FaceFinder> load(QString *error);
    ~FaceFinder();

    // Every upright face, in the photo's pixels, largest first.
    std::vector<QRectF> findFaces(const QImage &photo) const;
    // The largest upright face, in the photo's pixels.
    std::optional<QRectF> findFace(const QImage &photo) const;
    // The centres of both eyes inside a face box, the viewer's left one first; none unless two
    // eyes side by side are found.
    std::optional<std::pair<QPointF, QPointF>> findEyes(const QImage &photo,
                                                        const QRectF &face) const;

private:
    struct Detectors;
    explicit FaceFinder(std::unique_ptr<Detectors> detectors);
    std::unique_ptr<Detectors> m_detectors;
};
