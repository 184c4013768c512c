// SPDX-License-Identifier: GPL-3.0-or-later
// The singer's damage over a photo: each mark is placed by the face's 68 points (or a mean
// face's, put on its eyes), turned as the eyes are and sized by how far apart they are; the
// photo's own skin swells round them, and every mark takes the photo's light before it goes on.
#include "cartoon.h"

#include "damage.h"
#include "ink.h"
#include "look.h"
#include "palette.h"
#include "singer.h"

#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <initializer_list>
#include <utility>

namespace cartoon {
namespace {

using namespace detail;
using Points = std::vector<QPointF>;

// Eyes sit a little above the middle of a detector's face box, each 30 % in from its side.
constexpr qreal kEyeInset = 0.303;
constexpr qreal kEyeDrop = 0.377;

// A mean face's 68 points in the square round them, numbered as the landmark model numbers
// them: where the marks go on a face whose points were not found.
constexpr qreal kMeanFace[kFacePoints][2] = {
    {0.000, 0.179}, {0.004, 0.313}, {0.020, 0.448}, {0.048, 0.576}, {0.100, 0.699}, {0.175, 0.801},
    {0.262, 0.881}, {0.363, 0.946}, {0.482, 0.967}, {0.601, 0.945}, {0.699, 0.881}, {0.785, 0.799},
    {0.859, 0.696}, {0.907, 0.571}, {0.932, 0.442}, {0.945, 0.306}, {0.946, 0.171}, {0.081, 0.088},
    {0.134, 0.036}, {0.209, 0.017}, {0.286, 0.022}, {0.359, 0.051}, {0.585, 0.048}, {0.661, 0.017},
    {0.738, 0.000}, {0.814, 0.016}, {0.872, 0.065}, {0.474, 0.171}, {0.475, 0.252}, {0.477, 0.333},
    {0.478, 0.415}, {0.388, 0.467}, {0.433, 0.484}, {0.480, 0.498}, {0.525, 0.482}, {0.568, 0.465},
    {0.175, 0.175}, {0.222, 0.147}, {0.279, 0.146}, {0.327, 0.181}, {0.276, 0.193}, {0.220, 0.195},
    {0.616, 0.179}, {0.663, 0.143}, {0.721, 0.141}, {0.768, 0.166}, {0.723, 0.187}, {0.667, 0.188},
    {0.312, 0.653}, {0.366, 0.610}, {0.432, 0.586}, {0.480, 0.597}, {0.528, 0.584}, {0.594, 0.607},
    {0.650, 0.649}, {0.597, 0.701}, {0.533, 0.729}, {0.481, 0.733}, {0.429, 0.730}, {0.365, 0.704},
    {0.328, 0.654}, {0.431, 0.632}, {0.481, 0.634}, {0.530, 0.631}, {0.632, 0.650}, {0.531, 0.672},
    {0.481, 0.676}, {0.430, 0.673}};

// The points of each part, as the model numbers them.
constexpr int kJawFirst = 0;
constexpr int kJawLast = 16;
constexpr int kBrowsFirst = 17;
constexpr int kBrowsLast = 26;
constexpr int kLeftEyeFirst = 36;
constexpr int kRightEyeFirst = 42;

QPointF meanOf(const Points &points, int first, int last) // last included
{
    QPointF sum;
    for (int i = first; i <= last; ++i)
        sum += points[std::size_t(i)];
    return sum / (last - first + 1);
}

QPointF lerp(QPointF a, QPointF b, qreal t)
{
    return a + (b - a) * t;
}

qreal dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The singer's eyes are this far apart in the design space: the size each mark was drawn for.
qreal designEyeDistance()
{
    return QLineF(kEyeL, kEyeR).length();
}

// The face as the marks see it, in the picture's coordinates.
struct Face
{
    Points pt;
    QPointF eyeL;
    QPointF eyeR;
    qreal d = 1;     // how far apart the eyes are
    qreal angle = 0; // degrees clockwise the eye line is turned
    QPointF across;  // along the eye line, to the viewer's right
    QPointF down;    // square to it, towards the chin
    qreal k = 1;     // the picture's pixels to the design's
    // How much of its width each half of the face shows, the viewer's left and right: a head
    // turned away shows its far half foreshortened, and the marks on it shrink as it does.
    qreal shownL = 1;
    qreal shownR = 1;

    // A point this many eye distances across and down from another.
    QPointF at(QPointF from, qreal acrossBy, qreal downBy) const
    {
        return from + across * (acrossBy * d) + down * (downBy * d);
    }
    // The design space put so that its point `from` lands on `to`, turned as the face is.
    QTransform design(QPointF from, QPointF to, qreal size = 1) const
    {
        QTransform t;
        t.translate(to.x(), to.y());
        t.rotate(angle);
        t.scale(k * size, k * size);
        t.translate(-from.x(), -from.y());
        return t;
    }
    // How much a mark at a point is narrowed: as its half of the face is, less towards the nose.
    qreal shown(QPointF at) const
    {
        const qreal side = std::clamp(dot(at - pt[30], across) / (0.5 * d), -1.0, 1.0);
        return 1 + (side < 0 ? (shownL - 1) * -side : (shownR - 1) * side);
    }
    // Narrows what is drawn round a point as the face is there, along the eye line.
    QTransform narrowed(QPointF at) const
    {
        QTransform t;
        t.translate(at.x(), at.y());
        t.rotate(angle);
        t.scale(shown(at), 1);
        t.rotate(-angle);
        t.translate(-at.x(), -at.y());
        return t;
    }
    QPointF browMiddle() const { return lerp(pt[21], pt[22], 0.5); }
};

// A mark on the far half of a turned head is narrowed at most this much: past that the
// landmarks of a profile are not to be trusted.
constexpr qreal kLeastShown = 0.35;

Face faceIn(const FaceGeometry &geometry)
{
    Face f;
    f.pt = facePoints(geometry);
    f.eyeL = geometry.eyeLeft;
    f.eyeR = geometry.eyeRight;
    const QPointF apart = f.eyeR - f.eyeL;
    f.d = std::max<qreal>(1, std::hypot(apart.x(), apart.y()));
    f.across = apart / f.d;
    f.down = QPointF(-f.across.y(), f.across.x());
    f.angle = qRadiansToDegrees(std::atan2(apart.y(), apart.x()));
    f.k = f.d / designEyeDistance();
    if (geometry.points.size() == std::size_t(kFacePoints)) {
        // The yaw, from how far the nose's bridge and tip lie from either end of the jaw line.
        const QPointF nose = lerp(f.pt[27], f.pt[30], 0.5);
        const qreal left = std::max<qreal>(0, dot(nose - f.pt[0], f.across));
        const qreal right = std::max<qreal>(0, dot(f.pt[16] - nose, f.across));
        if (left + right > 0) {
            f.shownL = std::clamp(2 * left / (left + right), kLeastShown, qreal(1));
            f.shownR = std::clamp(2 * right / (left + right), kLeastShown, qreal(1));
        }
    }
    return f;
}

// The face's outline round a detector's box, which runs from the brows to the chin: as wide as
// the box, and reaching a little below it to the chin and above it to the forehead.
constexpr qreal kOutlineHalfWidth = 0.5;
constexpr qreal kOutlineHalfHeight = 0.65;
constexpr qreal kOutlineDrop = 0.05;

QPainterPath boxOutline(const FaceGeometry &face)
{
    const QRectF &box = face.box;
    QPainterPath outline;
    outline.addEllipse(QPointF(0, 0), box.width() * kOutlineHalfWidth,
                       box.height() * kOutlineHalfHeight);
    QTransform t;
    t.translate(box.center().x(), box.center().y() + box.height() * kOutlineDrop);
    t.rotate(QLineF(face.eyeLeft, face.eyeRight).angle() * -1);
    return t.map(outline);
}

// The skin the marks may lie on: the jaw line up to the brows, a little above them.
QPainterPath skinOf(const Face &f, const FaceGeometry &geometry)
{
    QPolygonF outline;
    for (int i = kJawFirst; i <= kJawLast; ++i)
        outline << f.pt[std::size_t(i)];
    for (int i = kBrowsLast; i >= kBrowsFirst; --i)
        outline << f.at(f.pt[std::size_t(i)], 0, -0.12);
    QPainterPath skin;
    skin.addPolygon(outline);
    skin.closeSubpath();
    // A mean face on eyes alone may reach past a turned head's cheek: the box holds it in.
    return geometry.points.size() == std::size_t(kFacePoints)
               ? skin
               : skin.intersected(boxOutline(geometry));
}

// A closed path through the points, rounded at each.
QPainterPath roundedThrough(const QPolygonF &points)
{
    QPainterPath path;
    const int n = int(points.size());
    path.moveTo(lerp(points[n - 1], points[0], 0.5));
    for (int i = 0; i < n; ++i)
        path.quadTo(points[i], lerp(points[i], points[(i + 1) % n], 0.5));
    path.closeSubpath();
    return path;
}

// An open path through the points, rounded at each but the ends.
QPainterPath smoothThrough(const QPolygonF &points)
{
    QPainterPath path(points.front());
    for (int i = 1; i + 1 < int(points.size()); ++i)
        path.quadTo(points[i], lerp(points[i], points[i + 1], 0.5));
    path.lineTo(points.back());
    return path;
}

// The photo's own pixels round a point pushed out from it (magnify, 0 to under 1) and moved
// (shift, in the picture's pixels), smoothly less towards the radius: a puffed cheek, a fat lip, an
// eyelid swollen down over the eye.
void swell(QImage &picture, const QImage &skin, QPointF centre, qreal radius, qreal magnify,
           QPointF shift = {})
{
    const qreal scale = picture.devicePixelRatio();
    const QPointF c = centre * scale;
    const qreal r = radius * scale;
    const QPointF moved = shift * scale;
    const QRect area =
        QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect().intersected(picture.rect());
    if (area.isEmpty() || r < 2)
        return;
    const QImage source = picture.copy(area.adjusted(-int(r), -int(r), int(r), int(r)));
    const QPoint origin = area.topLeft() - QPoint(int(r), int(r));
    const QRect inside = picture.rect().translated(-origin).intersected(source.rect());
    const auto sample = [&](QPointF at) {
        const qreal x = std::clamp<qreal>(at.x() - origin.x() - 0.5, inside.left(), inside.right());
        const qreal y = std::clamp<qreal>(at.y() - origin.y() - 0.5, inside.top(), inside.bottom());
        const int x0 = int(x);
        const int y0 = int(y);
        const int x1 = std::min(x0 + 1, inside.right());
        const int y1 = std::min(y0 + 1, inside.bottom());
        const qreal fx = x - x0;
        const qreal fy = y - y0;
        const auto pixel = [&](int px, int py) { return source.pixel(px, py); };
        const auto channel = [&](int (*part)(QRgb)) {
            const qreal top = part(pixel(x0, y0)) * (1 - fx) + part(pixel(x1, y0)) * fx;
            const qreal bottom = part(pixel(x0, y1)) * (1 - fx) + part(pixel(x1, y1)) * fx;
            return qRound(top * (1 - fy) + bottom * fy);
        };
        return qRgb(channel(qRed), channel(qGreen), channel(qBlue));
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const uchar *onSkin = skin.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPointF v = QPointF(x + 0.5, y + 0.5) - c;
            const qreal rho = dot(v, v) / (r * r);
            if (rho >= 1 || onSkin[x] == 0)
                continue;
            const qreal w = (1 - rho) * (1 - rho) * onSkin[x] / 255;
            line[x] = sample(c + v * (1 - magnify * w) - moved * w);
        }
    }
}

// Where a drawing puts any paint, found by drawing it alone round the room it is to keep to.
QRectF paintedBounds(const std::function<void(QPainter &)> &draw, const QRectF &room)
{
    const QRect canvas =
        room.toAlignedRect().adjusted(-int(room.width() / 2), -int(room.height() / 2),
                                      int(room.width() / 2), int(room.height() / 2));
    QImage probe(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    QPainter p(&probe);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-canvas.topLeft());
    draw(p);
    p.end();
    int left = probe.width(), right = -1, top = probe.height(), bottom = -1;
    for (int y = 0; y < probe.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x)
            if (qAlpha(line[x]) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return {};
    return QRectF(QRect(QPoint(left, top), QPoint(right, bottom)).translated(canvas.topLeft()));
}

// A cartoon extra, moved and shrunk towards its anchor as far as needed to lie inside the room.
void drawInside(QPainter &p, const QRectF &room, QPointF anchor,
                const std::function<void(QPainter &)> &draw)
{
    const QRectF drawn = paintedBounds(draw, room);
    QTransform fit;
    // Edges a pixel short of the room's: what is shrunk is smoothed anew.
    const QRectF within = room.adjusted(1, 1, -1, -1);
    if (!drawn.isEmpty() && !within.contains(drawn)) {
        const qreal shrink =
            std::min({qreal(1), within.width() / drawn.width(), within.height() / drawn.height()});
        const QRectF shrunk(anchor + (drawn.topLeft() - anchor) * shrink, drawn.size() * shrink);
        const auto into = [](qreal from, qreal to, qreal least, qreal most) {
            return from < least ? least - from : to > most ? most - to : 0;
        };
        fit.translate(
            anchor.x() + into(shrunk.left(), shrunk.right(), within.left(), within.right()),
            anchor.y() + into(shrunk.top(), shrunk.bottom(), within.top(), within.bottom()));
        fit.scale(shrink, shrink);
        fit.translate(-anchor.x(), -anchor.y());
    }
    p.save();
    p.setTransform(fit, true);
    draw(p);
    p.restore();
}

// Dark round the eye from the brow down past the lower lid, the eye itself left open: how deep
// each pixel is bruised, in the layer's alpha. An older black eye has a yellowing rim round it.
void drawBlackEyeOn(QPainter &bruised, QPainter *fading, const Face &f, bool left)
{
    const int brow = left ? kBrowsFirst : kBrowsFirst + 5;
    const int eye = left ? kLeftEyeFirst : kRightEyeFirst;
    const QPointF c = meanOf(f.pt, eye, eye + 5);
    // Each eye's points run from its corner on the viewer's left along the upper lid to the
    // other corner and back along the lower lid: the lower lid, right to left.
    const int lower[4] = {eye + 3, eye + 4, eye + 5, eye};
    QPolygonF ring; // the brow, left to right, then the lower lid back
    for (int i = 0; i < 5; ++i)
        ring << lerp(f.pt[std::size_t(brow + i)], c, 0.15);
    for (int i = 0; i < 4; ++i) {
        const QPointF at = f.pt[std::size_t(lower[i])];
        ring << at + (at - c) * 0.35 + f.down * (0.3 * f.d);
    }
    QPolygonF opening;
    for (int i = eye; i < eye + 6; ++i)
        opening << f.pt[std::size_t(i)];
    QPainterPath open;
    open.addPolygon(opening);
    open.closeSubpath();
    const QPainterPath dark = f.narrowed(c).map(roundedThrough(ring)).subtracted(open);
    const auto feathered = [&](QPainter &p, const QRadialGradient &gradient, qreal grown) {
        QBrush shade(gradient);
        shade.setTransform(f.narrowed(c));
        // The shape drawn smaller and smaller over itself, faint each time, so that its edge
        // fades as a bruise's does.
        constexpr int kFeather = 8;
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.setOpacity(1.0 / kFeather * 2);
        for (int i = 0; i < kFeather; ++i) {
            QTransform smaller;
            const qreal by = grown * (1 - 0.05 * i);
            smaller.translate(c.x(), c.y());
            smaller.scale(by, by);
            smaller.translate(-c.x(), -c.y());
            p.drawPath(smaller.map(dark));
        }
        p.restore();
    };
    QRadialGradient shade(f.at(c, 0, 0.08), f.d * 0.62);
    shade.setColorAt(0.0, QColor(0, 0, 0, 245));
    shade.setColorAt(0.45, QColor(0, 0, 0, 230));
    shade.setColorAt(0.75, QColor(0, 0, 0, 150));
    shade.setColorAt(1.0, QColor(0, 0, 0, 0));
    feathered(bruised, shade, 1);
    // The puffy lower lid, darker still, where a cartoon would draw its line.
    QPolygonF bag;
    for (int i = 3; i >= 0; --i) {
        const QPointF at = f.pt[std::size_t(lower[i])];
        bag << at + (at - c) * 0.1 + f.down * (0.17 * f.d);
    }
    QPainterPathStroker puff;
    puff.setWidth(0.12 * f.d);
    puff.setCapStyle(Qt::RoundCap);
    bruised.save();
    bruised.setPen(Qt::NoPen);
    bruised.setBrush(QColor(0, 0, 0, 90));
    bruised.drawPath(f.narrowed(c).map(puff.createStroke(smoothThrough(bag))).subtracted(open));
    bruised.restore();
    if (fading) {
        QRadialGradient rim(f.at(c, 0, 0.08), f.d * 0.8);
        rim.setColorAt(0.5, QColor(0, 0, 0, 0));
        rim.setColorAt(0.75, QColor(0, 0, 0, 170));
        rim.setColorAt(1.0, QColor(0, 0, 0, 0));
        feathered(*fading, rim, 1.25);
    }
}

// A bruise as deep as the cartoon's, its rim yellowing: soft all round, as a bruise under skin is.
void drawBruiseOn(QPainter &bruised, QPainter &fading, QPointF centre, qreal radius, int seed)
{
    const auto soft = [&](QPainter &p, qreal r, int shape, int alpha) {
        QRadialGradient fade(centre, r);
        fade.setColorAt(0, QColor(0, 0, 0, alpha));
        fade.setColorAt(0.6, QColor(0, 0, 0, alpha * 4 / 5));
        fade.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(fade);
        p.drawPath(blobPath(centre, r, shape));
    };
    soft(fading, radius * 1.5, seed, 110);
    soft(bruised, radius * 1.1, seed + 3, 220);
    soft(bruised, radius * 0.6, seed + 5, 150);
}

// The slap: the skin flushed in the shape of a hand, strongest where the palm and fingers landed.
void drawSlapOn(QPainter &flushed, QPointF centre)
{
    drawHandGlow(flushed, centre, QColor(0, 0, 0, 170));
    flushed.setBrush(QColor(0, 0, 0, 255));
    flushed.drawPath(handPrint(centre));
}

// Blood from the nostrils down over the upper lip, and along it: wider than the singer's and
// as long as a short lip leaves room for, so that it still shows once softened as the photo is.
void drawNosebleedOn(QPainter &p, const Face &f)
{
    constexpr qreal kWider = 1.5;
    for (const auto &[nostril, lip] : {std::pair{32, 50}, std::pair{34, 52}}) {
        const QPointF top = f.at(f.pt[std::size_t(nostril)], 0, 0.03);
        const QPointF to = f.pt[std::size_t(lip)] - top;
        const qreal length = std::max(dot(to, f.down) + 0.03 * f.d, 0.16 * f.d);
        p.save();
        p.setTransform(f.design(QPointF(), top), true);
        p.scale(kWider, 1);
        drawBloodStreak(p, QPointF(), length / f.k, dot(to, f.across) / f.k / kWider, false);
        p.restore();
    }
    QPolygonF lip;
    for (int i = 49; i <= 53; ++i)
        lip << f.at(f.pt[std::size_t(i)], 0, -0.02);
    strokePath(p, smoothThrough(lip), 0.07 * f.d,
               QColor(kBlood.red(), kBlood.green(), kBlood.blue(), 200));
}

// A bandage round the forehead, its lower edge along the brows, knotted at the viewer's right.
void drawBandageOn(QPainter &p, const Face &f, qreal line)
{
    QPolygonF brows;
    brows << f.at(f.pt[kBrowsFirst], -0.3, 0.05);
    for (int i = kBrowsFirst; i <= kBrowsLast; ++i)
        brows << f.pt[std::size_t(i)];
    brows << f.at(f.pt[kBrowsLast], 0.3, 0.05);
    const auto raised = [&](qreal by) {
        QPolygonF edge;
        for (const QPointF &at : brows)
            edge << f.at(at, 0, -by);
        return edge;
    };
    const QPolygonF lower = raised(0.1);
    QPolygonF upper = raised(0.55);
    std::reverse(upper.begin(), upper.end());
    QPainterPath band = smoothThrough(lower);
    band.connectPath(smoothThrough(upper));
    band.closeSubpath();
    fillBandage(p, band, lower.front(), lower.back());
    p.save();
    p.setClipPath(band, Qt::IntersectClip);
    for (qreal by : {0.22, 0.34, 0.46})
        strokePath(p, smoothThrough(raised(by)), line * 0.4 * f.k, QColor(0xd8, 0xd4, 0xc8));
    p.setTransform(f.design(QPointF(96, 100), f.at(lerp(f.pt[19], f.pt[20], 0.5), 0, -0.33)), true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kBlood.red(), kBlood.green(), kBlood.blue(), 120));
    p.drawPath(blobPath(QPointF(96, 100), 10, 2));
    p.setBrush(QColor(kBlood.red(), kBlood.green(), kBlood.blue(), 210));
    p.drawPath(blobPath(QPointF(97, 101), 6, 4));
    p.restore();
    strokePath(p, band, line * f.k);
    p.save();
    p.setTransform(f.design(kBandageKnot, lerp(lower.back(), upper.front(), 0.5)), true);
    drawBandageKnot(p, line);
    p.restore();
}

// The photo's own skin swollen where each band's blows landed. Only the skin swells (its mask's
// alpha), never the background round it, nor the frame's edge.
void swellFace(QImage &picture, const QImage &room, const Face &f, const Look &look)
{
    const QPointF slapped = lerp(f.pt[35], f.pt[13], 0.5);
    // The first black eye's puffy lower lid is its bruise's darker fold: the skin round it keeps
    // its place, and so its own grain, at the black eye's band.
    if (look.swell > 0) {
        swell(picture, room, slapped, 0.75 * f.d, 0.38);
        swell(picture, room, lerp(f.pt[31], f.pt[3], 0.5), 0.6 * f.d, 0.22);
        swell(picture, room, meanOf(f.pt, 56, 58), 0.42 * f.d, 0.5);     // a fat lip
        swell(picture, room, f.at(f.pt[24], 0, -0.05), 0.3 * f.d, 0.45); // a lump on the brow
    }
    if (look.blackEyeR) { // swollen half shut: the upper lid pushed down over the eye
        const QPointF eye = meanOf(f.pt, kRightEyeFirst, kRightEyeFirst + 5);
        const qreal opening =
            std::max(std::hypot((f.pt[47] - f.pt[43]).x(), (f.pt[47] - f.pt[43]).y()), 0.08 * f.d);
        swell(picture, room, f.at(eye, 0, -0.15), 0.5 * f.d, 0.3,
              f.down * (opening * 0.7 + 0.04 * f.d));
    }
}

// The painters of a band's layers.
struct Painters
{
    QPainter &bruised;
    QPainter &fading;
    QPainter &flushed;
    QPainter &wet;
    QPainter &extras;
};

// Every mark of a band, each on its layer: in the skin, wet on it, and the cartoon's extras
// round the head.
void drawMarks(const Painters &layers, const Face &f, const QPainterPath &skin, const Look &look,
               const QRectF &room)
{
    QPainter &p = layers.extras;
    const qreal w = look.line;
    const QPointF slapped = lerp(f.pt[35], f.pt[13], 0.5);
    QPainterPath inRoom;
    inRoom.addRect(room);
    if (look.dizzy) // the stars and birds go round above the head
        drawInside(p, room, f.at(f.browMiddle(), 0, -1.4), [&](QPainter &q) {
            q.setTransform(f.design(QPointF(125, 44), f.at(f.browMiddle(), 0, -1.4)), true);
            drawDizzyOrbit(q, false, w);
        });
    const QPainterPath onSkin = skin.intersected(inRoom);
    for (QPainter *layer : {&layers.bruised, &layers.fading, &layers.flushed}) {
        layer->save();
        layer->setClipPath(onSkin);
    }
    if (look.redCheek) {
        layers.flushed.save();
        layers.flushed.setTransform(f.narrowed(slapped), true);
        layers.flushed.setTransform(f.design(QPointF(164, 186), slapped, 0.9), true);
        drawSlapOn(layers.flushed, QPointF(164, 186));
        layers.flushed.restore();
    }
    if (look.bruises) {
        const struct
        {
            QPointF at;
            qreal radius;
        } bruises[] = {{f.at(f.pt[24], 0, 0.02), 8},
                       {lerp(f.pt[4], f.pt[48], 0.5), 10},
                       {lerp(f.pt[15], f.pt[45], 0.45), 8},
                       {lerp(f.pt[7], f.pt[57], 0.5), 7}};
        int seed = 1;
        for (const auto &bruise : bruises) {
            const QTransform at = f.design(QPointF(), bruise.at);
            layers.bruised.save();
            layers.fading.save();
            for (QPainter *layer : {&layers.bruised, &layers.fading})
                layer->setTransform(f.narrowed(bruise.at), true);
            layers.bruised.setTransform(at, true);
            layers.fading.setTransform(at, true);
            drawBruiseOn(layers.bruised, layers.fading, QPointF(), bruise.radius, seed++);
            layers.fading.restore();
            layers.bruised.restore();
        }
    }
    // The first black eye is a band older once the second comes: its rim has begun to yellow.
    if (look.blackEyeL)
        drawBlackEyeOn(layers.bruised, look.blackEyeR ? &layers.fading : nullptr, f, true);
    if (look.blackEyeR)
        drawBlackEyeOn(layers.bruised, nullptr, f, false);
    for (QPainter *layer : {&layers.bruised, &layers.fading, &layers.flushed})
        layer->restore();

    layers.wet.save();
    layers.wet.setClipPath(inRoom);
    if (look.missingTooth) { // a split lip at the corner of the mouth
        layers.wet.save();
        layers.wet.setTransform(f.design(QPointF(), lerp(f.pt[55], f.pt[54], 0.4)), true);
        drawBloodStreak(layers.wet, QPointF(), 7, 1.5, false);
        layers.wet.restore();
    }
    if (look.nosebleed)
        drawNosebleedOn(layers.wet, f);
    layers.wet.restore();

    p.save();
    p.setClipPath(inRoom);
    if (look.eyeL == Eye::Cross) { // knocked out: only the X shows which eyes were there
        for (const auto &[design, eye] : {std::pair{kEyeL, f.eyeL}, std::pair{kEyeR, f.eyeR}}) {
            p.save();
            p.setTransform(f.design(design, eye), true);
            drawEye(p, design, look.eyeL, w);
            p.restore();
        }
    }
    p.restore();

    if (look.stingMarks)
        drawInside(p, room, f.pt[13], [&](QPainter &q) {
            q.setTransform(f.design(QPointF(190, 188), f.at(f.pt[13], 0.1, 0)), true);
            drawStingMarks(q, 0, w);
        });
    if (look.sweat)
        drawInside(p, room, f.pt[25], [&](QPainter &q) {
            q.setTransform(f.design(QPointF(174, 110), f.at(f.pt[25], 0.15, -0.35)), true);
            drawSweatDrop(q, QPointF(174, 110), w);
        });
    if (look.bandage)
        drawInside(p, room, f.browMiddle(), [&](QPainter &q) { drawBandageOn(q, f, w); });
    if (look.plasters) {
        const struct
        {
            QPointF design;
            QPointF at;
            qreal angle;
            bool crossed;
        } plasters[] = {{QPointF(82, 200), lerp(f.pt[3], f.pt[31], 0.45), 10, true},
                        {QPointF(150, 40), f.at(f.browMiddle(), 0.5, -0.95), -15, true},
                        {QPointF(125, 165), f.pt[28], 0, false},
                        {QPointF(172, 210), lerp(f.pt[12], f.pt[54], 0.45), -10, true}};
        for (const auto &plaster : plasters)
            drawInside(p, room, plaster.at, [&](QPainter &q) {
                q.setTransform(f.design(plaster.design, plaster.at), true);
                if (plaster.crossed)
                    drawCrossedPlasters(q, plaster.design, plaster.angle, w);
                else
                    drawPlaster(q, plaster.design, plaster.angle, w, 26);
            });
    }
    if (look.dizzy)
        drawInside(p, room, f.at(f.browMiddle(), 0, -1.4), [&](QPainter &q) {
            q.setTransform(f.design(QPointF(125, 44), f.at(f.browMiddle(), 0, -1.4)), true);
            drawDizzyOrbit(q, true, w);
        });
}

} // namespace

std::vector<QPointF> facePoints(const FaceGeometry &face)
{
    if (face.points.size() == std::size_t(kFacePoints))
        return face.points;
    Points mean;
    for (const auto &point : kMeanFace)
        mean.emplace_back(point[0], point[1]);
    // The mean face turned, scaled and moved so that its eyes land on the face's.
    using Complex = std::complex<qreal>;
    const auto z = [](QPointF p) { return Complex(p.x(), p.y()); };
    const Complex fromL = z(meanOf(mean, kLeftEyeFirst, kLeftEyeFirst + 5));
    const Complex fromR = z(meanOf(mean, kRightEyeFirst, kRightEyeFirst + 5));
    const Complex turn = (z(face.eyeRight) - z(face.eyeLeft)) / (fromR - fromL);
    for (QPointF &point : mean) {
        const Complex to = z(face.eyeLeft) + (z(point) - fromL) * turn;
        point = QPointF(to.real(), to.imag());
    }
    return mean;
}

QRectF damagedPart(const FaceGeometry &face)
{
    const Face f = faceIn(face);
    QPolygonF part;
    for (const QPointF &point : f.pt)
        part << point;
    for (int i = kBrowsFirst; i <= kBrowsLast; ++i)
        part << f.at(f.pt[std::size_t(i)], 0, -0.6);
    return part.boundingRect();
}

FaceGeometry portraitFace()
{
    // The box is the one the usual eye placement puts round the singer's eyes.
    const qreal side = (kEyeR.x() - kEyeL.x()) / (1 - 2 * kEyeInset);
    const QRectF box(kEyeL.x() - side * kEyeInset, kEyeL.y() - side * kEyeDrop, side, side);
    return {box, kEyeL, kEyeR, {}};
}

FaceGeometry faceWithUsualEyes(const QRectF &box)
{
    const qreal y = box.top() + box.height() * kEyeDrop;
    return {box,
            QPointF(box.left() + box.width() * kEyeInset, y),
            QPointF(box.right() - box.width() * kEyeInset, y),
            {}};
}

const QColor kBloodColour = kBlood;

PhotoDamage photoDamage(const QImage &picture, const FaceGeometry &face, int band, int markMargin,
                        const QImage &skinMask)
{
    PhotoDamage damage;
    damage.swollen = picture.convertToFormat(QImage::Format_RGB32);
    if (damage.swollen.isNull())
        return {};
    const Look look = lookForBand(std::clamp(band, 0, kLastBand));
    const Face f = faceIn(face);
    const qreal scale = damage.swollen.devicePixelRatio();
    const auto layer = [&](QImage::Format format) {
        QImage image(damage.swollen.size(), format);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        return image;
    };
    damage.skin = layer(QImage::Format_Alpha8);
    damage.bruised = layer(QImage::Format_Alpha8);
    damage.fading = layer(QImage::Format_Alpha8);
    damage.flushed = layer(QImage::Format_Alpha8);
    damage.wet = layer(QImage::Format_ARGB32_Premultiplied);
    damage.extras = layer(QImage::Format_ARGB32_Premultiplied);
    for (const QImage *made : {&damage.skin, &damage.bruised, &damage.fading, &damage.flushed,
                               &damage.wet, &damage.extras})
        if (made->isNull())
            return {};
    const QSizeF size = QSizeF(damage.swollen.size()) / scale;
    const QRectF room =
        QRectF(QPointF(), size).adjusted(markMargin, markMargin, -markMargin, -markMargin);
    QPainterPath inRoom;
    inRoom.addRect(room);
    const QPainterPath skin = skinOf(f, face).intersected(inRoom);
    {
        QPainter p(&damage.skin);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(skin, Qt::black);
    }
    if (!skinMask.isNull() && skinMask.size() == damage.skin.size()) {
        const QImage mask = skinMask.convertToFormat(QImage::Format_Alpha8);
        for (int y = 0; y < damage.skin.height(); ++y) {
            uchar *line = damage.skin.scanLine(y);
            const uchar *cover = mask.constScanLine(y);
            for (int x = 0; x < damage.skin.width(); ++x)
                line[x] = uchar((line[x] * cover[x] + 127) / 255);
        }
    }
    if (band <= 0)
        return damage;
    swellFace(damage.swollen, damage.skin, f, look);
    QPainter bruised(&damage.bruised), fading(&damage.fading), flushed(&damage.flushed),
        wet(&damage.wet), extras(&damage.extras);
    for (QPainter *p : {&bruised, &fading, &flushed, &wet, &extras})
        p->setRenderHint(QPainter::Antialiasing);
    drawMarks({bruised, fading, flushed, wet, extras}, f, skin, look, room);
    return damage;
}

} // namespace cartoon
