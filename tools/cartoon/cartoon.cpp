// SPDX-License-Identifier: GPL-3.0-or-later
#include "cartoon.h"

#include "damage.h"
#include "ink.h"
#include "look.h"
#include "palette.h"
#include "singer.h"

// The target's frame, and the built-in pictures' sizes, which are their boxes' sizes in the
// windows.
#include "game_files.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace cartoon {
namespace {

using namespace detail;

// Drawn in the picture's own size, at scale device pixels to each of its pixels.
QImage newImage(int w, int h, QImage::Format format, int scale = 1)
{
    QImage img(w * scale, h * scale, format);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::transparent);
    return img;
}

void prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

} // namespace

QImage target(int band, int scale)
{
    const Look look = lookForBand(qBound(0, band, kLastBand));
    QImage img = newImage(files::kFrameWidth, files::kFrameHeight, QImage::Format_RGB32, scale);
    QPainter p(&img);
    prepare(p);
    drawBackdrop(p, QRectF(0, 0, files::kFrameWidth, files::kFrameHeight));
    if (look.dizzy)
        drawDizzyOrbit(p, false, look.line);
    drawNeck(p, look.line);
    drawBody(p, look.line);
    drawHead(p, look);
    drawMicrophone(p, look);
    if (look.plasters)
        drawCrossedPlasters(p, QPointF(118, 252), 0, look.line);
    if (look.dizzy)
        drawDizzyOrbit(p, true, look.line);
    return img;
}

QImage healing(int scale)
{
    // The card and its border fill the box that shows it, whole; what is on it is drawn for a
    // 100 x 100 card, centred and shrunk to fit.
    const int width = files::kBuiltInHealingFiles.width;
    const int height = files::kBuiltInHealingFiles.height;
    QImage img = newImage(width, height, QImage::Format_RGB32, scale);
    img.fill(Qt::white);
    QPainter p(&img);
    prepare(p);

    QLinearGradient paper(0, 0, 0, height);
    paper.setColorAt(0, QColor(0xff, 0xfd, 0xf6));
    paper.setColorAt(1, QColor(0xff, 0xe4, 0xe4));
    p.setPen(QPen(QColor(0xd9, 0x25, 0x2f), 3));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(1.5, 1.5, width - 3, height - 3), 12, 12);
    const double fit = std::min(width, height) / 100.0;
    p.translate((width - 100 * fit) / 2, (height - 100 * fit) / 2);
    p.scale(fit, fit);

    QPainterPath cross;
    cross.addRoundedRect(QRectF(32, 9, 36, 82), 6, 6);
    cross.addRoundedRect(QRectF(9, 32, 82, 36), 6, 6);
    cross = cross.simplified();
    QLinearGradient red(0, 9, 0, 91);
    red.setColorAt(0, QColor(0xf2, 0x3d, 0x45));
    red.setColorAt(1, QColor(0xc8, 0x14, 0x1e));
    p.setPen(inkPen(2, QColor(0x8e, 0x0e, 0x16)));
    p.setBrush(red);
    p.drawPath(cross);

    QFont font(QString::fromLatin1(kLetteringFamily));
    font.setBold(true);
    font.setPixelSize(15);
    const QColor outline(0x3a, 0x0a, 0x10);
    drawOutlinedText(p, QStringLiteral("It's"), font, QPointF(50, 30), Qt::white, outline, 3.4);
    drawOutlinedText(p, QStringLiteral("Healing"), font, QPointF(50, 55), Qt::white, outline, 3.4);
    drawOutlinedText(p, QStringLiteral("Time!"), font, QPointF(50, 80), Qt::white, outline, 3.4);

    // small smiley in the corner
    const QPointF s(84, 84);
    fillOutlined(p, ellipse(s, 10, 10), kStarYellow, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(s + QPointF(-3.5, -3), 1.4, 2);
    p.drawEllipse(s + QPointF(3.5, -3), 1.4, 2);
    QPainterPath smile;
    smile.moveTo(s + QPointF(-5.5, 2));
    smile.quadTo(s + QPointF(0, 8.5), s + QPointF(5.5, 2));
    strokePath(p, smile, 1.4);
    drawSparkle(p, QPointF(15, 15), 6, kStarYellow.darker(110));
    drawSparkle(p, QPointF(85, 15), 6, kStarYellow.darker(110));
    return img;
}

QImage farewell(int scale)
{
    Look look = lookForBand(0);
    look.eyeL = look.eyeR = Eye::Open;
    look.sparkle = false;
    look.line = 3.4;

    // Fills the box that shows it, working in a 250 x 320 space like the portrait's, scaled
    // to the box's width; the box's bottom edge crops the shoulders a little.
    const int width = files::kBuiltInFarewellFiles.width;
    const int height = files::kBuiltInFarewellFiles.height;
    QImage img = newImage(width, height, QImage::Format_RGB32, scale);
    QPainter p(&img);
    prepare(p);
    const double fit = std::max(width / 250.0, height / 320.0);
    p.scale(fit, fit);
    drawBackdrop(p, QRectF(0, 0, 250, 320));
    p.translate(8, 14);
    p.scale(0.86, 0.86);
    drawNeck(p, look.line);
    drawBody(p, look.line);
    drawHead(p, look);
    drawWavingArm(p, look.line);
    return img;
}

QImage icon(int size)
{
    Look look = lookForBand(1);
    look.sweat = false;
    look.stingMarks = false;                         // the glove itself shows the impact
    look.line = qBound(2.6, 2.6 * 64.0 / size, 8.0); // keep outlines visible when tiny

    QImage img = newImage(size, size, QImage::Format_ARGB32);
    QPainter p(&img);
    prepare(p);
    p.scale(size / 256.0, size / 256.0);

    const QPointF burstCentre(190, 70);
    fillOutlined(p, starPath(burstCentre, 68, 46, 12, -75), QColor(0xff, 0xa2, 0x1f),
                 look.line * 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(kStarYellow);
    p.drawPath(starPath(burstCentre, 50, 34, 12, -60));

    p.save();
    p.translate(-50, 8); // head fills the left side, leaving room for the glove
    drawHead(p, look);
    p.restore();

    p.save();
    p.translate(180, 196);
    p.rotate(-20);
    drawBoxingGlove(p, look.line);
    p.restore();

    if (size >= 48) {
        QFont font(QString::fromLatin1(kLetteringFamily));
        font.setBold(true);
        font.setPixelSize(40);
        p.save();
        p.translate(190, 84);
        p.rotate(12);
        drawOutlinedText(p, QStringLiteral("POW!"), font, QPointF(0, 0), QColor(0xe8, 0x1e, 0x2a),
                         kInk, look.line * 2.2);
        p.restore();
    }
    return img;
}

} // namespace cartoon
