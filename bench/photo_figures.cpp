// SPDX-License-Identifier: GPL-3.0-or-later
// What pugnaro-target makes of one photo, in figures, through the maker's library: for each band,
// the share of the face visibly changed at half size (about as a phone shows it), the first black
// eye's fine grain against the intact photo's there, and, as the maker's own landmark finder sees
// the written pictures in the intact face's place, the first hurt eye's opening and the mouth's
// corners against the intact face's and the largest outward move of the jaw line; then the time
// and the peak memory the photo took. bench/contact_sheet.sh runs it on each photo of its sheet:
//
//   photo_figures PHOTO
#include "face_finder.h"
#include "fitting.h"
#include "photo_to_target.h"
#include "picture_measures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

using measures::correlation;
using measures::difference;
using measures::grainOf;
using measures::luminance;

// A pixel visibly changed: its red, green and blue together differ by more than this.
constexpr int kVisible = 40;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: photo_figures PHOTO\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    const QImage photo(QString::fromLocal8Bit(argv[1]));
    QString error;
    const std::optional<maker::Made> made =
        photo.isNull() ? std::nullopt : maker::makePictures(photo, std::nullopt, &error);
    const qint64 took = clock.elapsed();
    if (!made) {
        std::printf("  no target: %s\n", qPrintable(error));
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (made->faces.empty()) {
        std::printf("  no face found; %.2f s, %ld MB peak\n", took / 1000.0,
                    usage.ru_maxrss / 1024);
        return 0;
    }
    const std::optional<maker::Fitted> fitted =
        maker::fitToFrame(photo, made->faces.front().face, &error);
    if (!fitted || fitted->face.points.size() != std::size_t(cartoon::kFacePoints)) {
        std::printf("  no landmarks in the frame\n");
        return 1;
    }
    const std::vector<QPointF> &pt = fitted->face.points;
    const QImage intact = made->pictures.intact.convertToFormat(QImage::Format_RGB32);
    const QLineF eyeLine(fitted->face.eyeLeft, fitted->face.eyeRight);
    const qreal d = eyeLine.length();
    const QPointF across = (eyeLine.p2() - eyeLine.p1()) / d;
    const QPointF down(-across.y(), across.x());
    const auto along = [](QPointF v, QPointF axis) { return v.x() * axis.x() + v.y() * axis.y(); };

    // The face: the jaw line up to a little over the brows, at half size.
    QPolygonF outline;
    for (int i = 0; i <= 16; ++i)
        outline << pt[std::size_t(i)] / 2;
    for (int i = 26; i >= 17; --i)
        outline << (pt[std::size_t(i)] - down * (0.4 * d)) / 2;
    const QSize half = intact.size() / 2;
    const QImage intactHalf = intact.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const std::unique_ptr<FaceFinder> finder = FaceFinder::load(&error);
    const auto pointsOn = [&](const QImage &picture) {
        return finder->landmarksIn(picture, fitted->face.box);
    };
    const FaceFinder::Landmarks seen = finder ? pointsOn(intact) : FaceFinder::Landmarks{};
    const auto opening = [](const FaceFinder::Landmarks &p) {
        return (QLineF(p[37], p[41]).length() + QLineF(p[38], p[40]).length()) / 2;
    };
    const std::vector<qreal> intactGrain = grainOf(intact);
    const QPointF eye = (pt[36] + pt[39]) / 2;
    QPolygonF lids;
    for (int i = 36; i <= 41; ++i)
        lids << pt[std::size_t(i)];
    QPainterPath open;
    open.addPolygon(lids);
    open = QPainterPathStroker(QPen(Qt::black, 0.1 * d)).createStroke(open) + open;

    std::printf("  band  face changed at half size  black eye grain  eye open  mouth corners "
                "lower  jaw out\n");
    for (std::size_t band = 0; band < made->pictures.bands.size(); ++band) {
        const QImage hurt = made->pictures.bands[band].convertToFormat(QImage::Format_RGB32);
        const QImage hurtHalf = hurt.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int inFace = 0, changed = 0;
        for (int y = 0; y < half.height(); ++y)
            for (int x = 0; x < half.width(); ++x)
                if (outline.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill)) {
                    ++inFace;
                    changed += difference(intactHalf.pixel(x, y), hurtHalf.pixel(x, y)) > kVisible;
                }
        // The grain where the band darkens round the first eye, its opening aside.
        QString grain = QStringLiteral("-");
        if (band >= 1) {
            const std::vector<qreal> after = grainOf(hurt);
            std::vector<qreal> a, b;
            for (int y = 0; y < intact.height(); ++y)
                for (int x = 0; x < intact.width(); ++x) {
                    const QPointF p(x + 0.5, y + 0.5);
                    if (QLineF(p, eye).length() > 0.7 * d || open.contains(p) ||
                        luminance(hurt.pixel(x, y)) > 0.65 * luminance(intact.pixel(x, y)))
                        continue;
                    a.push_back(intactGrain[std::size_t(y * intact.width() + x)]);
                    b.push_back(after[std::size_t(y * intact.width() + x)]);
                }
            if (a.size() > 50)
                grain = QString::number(correlation(a, b), 'f', 2);
        }
        QString eyeOpen = QStringLiteral("-"), corners = QStringLiteral("-"),
                jaw = QStringLiteral("-");
        if (finder) {
            const FaceFinder::Landmarks now = pointsOn(hurt);
            eyeOpen = QString::number(opening(now) / std::max(opening(seen), 1e-6), 'f', 2);
            corners = QStringLiteral("%1 %2")
                          .arg(along(now[48] - seen[48], down) / d, 0, 'f', 2)
                          .arg(along(now[54] - seen[54], down) / d, 0, 'f', 2);
            qreal out = -1;
            for (int i = 0; i <= 16; ++i) {
                const QPointF from = seen[std::size_t(i)] - seen[30];
                const qreal length = std::max<qreal>(1e-6, std::hypot(from.x(), from.y()));
                out =
                    std::max(out, along(now[std::size_t(i)] - seen[std::size_t(i)], from / length));
            }
            jaw = QString::number(out / d, 'f', 2);
        }
        std::printf("  %4zu  %24.0f %%  %15s  %8s  %20s  %7s\n", band + 1,
                    100.0 * changed / std::max(1, inFace), qPrintable(grain), qPrintable(eyeOpen),
                    qPrintable(corners), qPrintable(jaw));
    }
    std::printf("  (eye distances; the eye's opening as a share of the intact one) %.2f s, %ld MB "
                "peak\n",
                took / 1000.0, usage.ru_maxrss / 1024);
    return 0;
}
