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
    QPointF browMiddle() const { return lerp(pt[21], pt[22], 0.5); }
};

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

// Dark round the eye from the brow down past the lower lid, the eye itself left open.
void drawBlackEyeOn(QPainter &p, const Face &f, bool left, qreal line)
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
    const QPainterPath dark = roundedThrough(ring).subtracted(open);
    QRadialGradient shade(f.at(c, 0, 0.08), f.d * 0.62);
    shade.setColorAt(0.0, QColor(0x2a, 0x14, 0x32, 235));
    shade.setColorAt(0.45, QColor(0x4a, 0x22, 0x66, 220));
    shade.setColorAt(0.75, QColor(0x7a, 0x3f, 0x8e, 140));
    shade.setColorAt(1.0, QColor(0x7a, 0x3f, 0x8e, 0));
    // Feathered: the shape drawn smaller and smaller over itself, faint each time, so that its
    // edge fades as a bruise's does.
    constexpr int kFeather = 8;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.setOpacity(1.0 / kFeather * 2);
    for (int i = 0; i < kFeather; ++i) {
        QTransform smaller;
        const qreal by = 1 - 0.05 * i;
        smaller.translate(c.x(), c.y());
        smaller.scale(by, by);
        smaller.translate(-c.x(), -c.y());
        p.drawPath(smaller.map(dark));
    }
    p.restore();
    QPolygonF bag; // the puffy lower lid
    for (int i = 3; i >= 0; --i) {
        const QPointF at = f.pt[std::size_t(lower[i])];
        bag << at + (at - c) * 0.1 + f.down * (0.17 * f.d);
    }
    strokePath(p, smoothThrough(bag), line * 0.8 * f.k, QColor(0x2a, 0x12, 0x36, 200));
}

// Blood from the nostrils down to the upper lip, and along it.
void drawNosebleedOn(QPainter &p, const Face &f)
{
    for (const auto &[nostril, lip] : {std::pair{32, 50}, std::pair{34, 52}}) {
        const QPointF top = f.at(f.pt[std::size_t(nostril)], 0, 0.03);
        const QPointF to = f.pt[std::size_t(lip)] - top;
        const qreal length = std::max(dot(to, f.down), 0.1 * f.d);
        p.save();
        p.setTransform(f.design(QPointF(), top), true);
        drawBloodStreak(p, QPointF(), length / f.k, dot(to, f.across) / f.k);
        p.restore();
    }
    QPolygonF lip;
    for (int i = 49; i <= 53; ++i)
        lip << f.at(f.pt[std::size_t(i)], 0, -0.02);
    strokePath(p, smoothThrough(lip), 0.05 * f.d,
               QColor(kBlood.red(), kBlood.green(), kBlood.blue(), 170));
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

// The photo's own skin swollen where each band's blows landed.
void swellFace(QImage &picture, const QPainterPath &skinPath, const Face &f, const Look &look)
{
    // Only the face swells, never the background round it, nor the frame's edge.
    QImage room(picture.size(), QImage::Format_Grayscale8);
    room.setDevicePixelRatio(picture.devicePixelRatio());
    room.fill(0);
    QPainter p(&room);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(skinPath, Qt::white);
    p.end();
    const QPointF slapped = lerp(f.pt[35], f.pt[13], 0.5);
    if (look.eyeL == Eye::Puffy || look.eyeL == Eye::Cross) // the first black eye puffs up
        swell(picture, room, f.at(meanOf(f.pt, 40, 41), 0, 0.05), 0.45 * f.d, 0.3);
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

// Every mark of a band, on a layer of its own: on the skin, over the nose, and the cartoon's
// extras round the head.
void drawMarks(QPainter &p, const Face &f, const QPainterPath &skin, const Look &look,
               const QRectF &room)
{
    const qreal w = look.line;
    const QPointF slapped = lerp(f.pt[35], f.pt[13], 0.5);
    QPainterPath inRoom;
    inRoom.addRect(room);
    if (look.dizzy) // the stars and birds go round above the head
        drawInside(p, room, f.at(f.browMiddle(), 0, -1.4), [&](QPainter &q) {
            q.setTransform(f.design(QPointF(125, 44), f.at(f.browMiddle(), 0, -1.4)), true);
            drawDizzyOrbit(q, false, w);
        });
    p.save();
    p.setClipPath(skin.intersected(inRoom));
    if (look.redCheek) {
        p.save();
        p.setTransform(f.design(QPointF(164, 186), slapped, 0.9), true);
        drawHandPrint(p, QPointF(164, 186));
        p.restore();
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
            p.save();
            p.setTransform(f.design(QPointF(), bruise.at), true);
            drawBruise(p, QPointF(), bruise.radius, seed++);
            p.restore();
        }
    }
    if (look.blackEyeL)
        drawBlackEyeOn(p, f, true, w);
    if (look.blackEyeR)
        drawBlackEyeOn(p, f, false, w);
    p.restore();

    p.save();
    p.setClipPath(inRoom);
    if (look.missingTooth) { // a split lip at the corner of the mouth
        p.save();
        p.setTransform(f.design(QPointF(), lerp(f.pt[55], f.pt[54], 0.4)), true);
        drawBloodStreak(p, QPointF(), 7, 1.5);
        p.restore();
    }
    if (look.nosebleed)
        drawNosebleedOn(p, f);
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

// Lighter than well-lit skin, a mark takes the photo's light: it is never brighter than the
// brightest of the photo round it.
constexpr qreal kLitSkin = 0.55;
// The photo's light is looked at in cells this many pixels wide, each with its neighbours this
// many cells round it: about the width of a face.
constexpr int kLightCell = 16;
constexpr int kLightReach = 4;

qreal luminance(QRgb c)
{
    return (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255;
}

// Whether a photo has no colour: a black-and-white photo gets grey marks.
bool colourless(const QImage &picture)
{
    qsizetype coloured = 0;
    qsizetype looked = 0;
    for (int y = 0; y < picture.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); x += 2, ++looked) {
            const QRgb c = line[x];
            const int spread =
                std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
            coloured += spread > 12;
        }
    }
    return coloured * 200 <= looked;
}

// The brightest light round each pixel of the photo, 0 to 1, at its size.
QImage lightOf(const QImage &picture)
{
    const int cell = kLightCell * std::max(1, qRound(picture.devicePixelRatio()));
    const QSize cells(std::max(1, picture.width() / cell), std::max(1, picture.height() / cell));
    const QImage small = picture.scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    QImage brightest(cells, QImage::Format_Grayscale8);
    for (int y = 0; y < cells.height(); ++y)
        for (int x = 0; x < cells.width(); ++x) {
            qreal most = 0;
            for (int dy = -kLightReach; dy <= kLightReach; ++dy)
                for (int dx = -kLightReach; dx <= kLightReach; ++dx)
                    most = std::max(
                        most, luminance(small.pixel(std::clamp(x + dx, 0, cells.width() - 1),
                                                    std::clamp(y + dy, 0, cells.height() - 1))));
            brightest.scanLine(y)[x] = uchar(qRound(most * 255));
        }
    // The smooth scale blends neighbouring cells, so it stays at or under the brightest round.
    return brightest.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Each mark's colour dimmed to the photo's light round it, and made grey on a grey photo.
void takeIntoLight(QImage &marks, const QImage &picture)
{
    const QImage light = lightOf(picture);
    const bool grey = colourless(picture);
    for (int y = 0; y < marks.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(marks.scanLine(y));
        const uchar *lit = light.constScanLine(y);
        for (int x = 0; x < marks.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            const QRgb c = qUnpremultiply(line[x]);
            const qreal lum = luminance(c);
            const qreal dim = std::min<qreal>(1, lit[x] / 255.0 / std::max(lum, kLitSkin));
            const auto part = [&](int v) {
                return std::clamp(qRound((grey ? lum * 255 : v) * dim), 0, 255);
            };
            line[x] =
                qPremultiply(qRgba(part(qRed(c)), part(qGreen(c)), part(qBlue(c)), qAlpha(c)));
        }
    }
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

QImage damaged(const QImage &picture, const FaceGeometry &face, int band, int markMargin)
{
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    if (band <= 0 || out.isNull())
        return out;
    const Look look = lookForBand(std::min(band, kLastBand));
    const Face f = faceIn(face);

    QImage marks(out.size(), QImage::Format_ARGB32_Premultiplied);
    if (marks.isNull())
        return {};
    marks.setDevicePixelRatio(out.devicePixelRatio());
    marks.fill(Qt::transparent);
    const QSizeF size = QSizeF(out.size()) / out.devicePixelRatio();
    const QRectF room =
        QRectF(QPointF(), size).adjusted(markMargin, markMargin, -markMargin, -markMargin);
    QPainterPath inRoom;
    inRoom.addRect(room);
    const QPainterPath skin = skinOf(f, face);
    swellFace(out, skin.intersected(inRoom), f, look);
    QPainter p(&marks);
    p.setRenderHint(QPainter::Antialiasing);
    drawMarks(p, f, skin, look, room);
    p.end();
    takeIntoLight(marks, out);
    QPainter onto(&out);
    onto.drawImage(QPointF(), marks);
    return out;
}

} // namespace cartoon
