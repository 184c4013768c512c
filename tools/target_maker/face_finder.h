// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// dlib's face detector and its 68-point landmark model, kept behind this header so that nothing
// else sees dlib.
class FaceFinder
{
public:
    // The 68 points of a face, in the photo's pixels, numbered as the model numbers them: the jaw
    // line 0-16, the brows 17-26, the nose 27-35, the eyes 36-47 (the viewer's left one first),
    // the lips 48-67.
    using Landmarks = std::array<QPointF, 68>;

    struct Face
    {
        QRectF box;       // upright, round the face, in the photo's pixels
        double score = 0; // the detector's own certainty: the higher, the surer it is a face
        qreal tilt = 0;   // degrees clockwise the photo was turned for the search that found it
        Landmarks landmarks;
    };

    // The detector and the model Debian ships in libdlib-data; null with a reason when the model
    // cannot be loaded.
    static std::unique_ptr<FaceFinder> load(QString *error);
    ~FaceFinder();

    // Every face, the surest first. Upright faces and heads tilted up to about 30 degrees either
    // way; faces from 27 pixels wide on a small photo, from a 35th of its width on the largest.
    // Without landmarks (left at the origin) the model is not read, which takes a second.
    enum class Points
    {
        Wanted,
        NotWanted
    };
    std::vector<Face> findFaces(const QImage &photo, Points points = Points::Wanted) const;

    // The face's points inside a box given by hand; as good as the box holds a face.
    Landmarks landmarksIn(const QImage &photo, const QRectF &box) const;

    // The centres of both eyes, the viewer's left one first.
    static QPointF leftEye(const Landmarks &points);
    static QPointF rightEye(const Landmarks &points);

private:
    struct Models;
    explicit FaceFinder(std::unique_ptr<Models> models);
    std::unique_ptr<Models> m_models;
};
