// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds anything at all to pugnaro-target's way from a photo to a target: the photo read and
// turned upright by the game's picture reader, fitted to the frame round a face box that the
// input's first four bytes place, and drawn. Beyond not crashing: a refusal says why, and an
// accepted photo gives the intact picture and one for each band, all of the frame's size, and a
// square icon.
#include "cartoon.h"
#include "fitting.h"
#include "game_files.h"
#include "photo_file.h"
#include "target_pictures.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void violated(const char *what)
{
    std::fprintf(stderr, "violated: %s\n", what);
    std::abort();
}

bool refusedWithReason(bool refused, const QString &reason)
{
    if (refused && reason.isEmpty())
        violated("a photo refused without a reason");
    return refused;
}

// A face box inside the photo, at least as large as the tool takes: its corner and its side as
// fractions of the room the photo leaves, its height up to half as much again as its width.
QRectF faceBox(const uint8_t *place, QSize photo)
{
    const qreal shortest = std::min(photo.width(), photo.height());
    const qreal width = std::max<qreal>(maker::kSmallestFaceSide, shortest * place[2] / 255.0);
    const qreal height = std::min<qreal>(photo.height(), width * (1 + place[3] / 510.0));
    return {(photo.width() - width) * place[0] / 255.0, (photo.height() - height) * place[1] / 255.0,
            width, height};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The damage's lettering needs the fonts of a GUI application; the plugins its paths.
    static QGuiApplication app(*argc, *argv);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t kPlace = 4;
    if (size < kPlace)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + kPlace),
                                                     qsizetype(size - kPlace));
    QString reason;
    const QImage photo = picture::decodePhoto(bytes, &reason);
    if (refusedWithReason(photo.isNull(), reason))
        return 0;
    if (qint64(photo.width()) * photo.height() > files::kLargestPicturePixels)
        violated("a photo above the pixel cap accepted");
    reason = maker::whyTooSmall(photo.size());
    if (!reason.isEmpty() || std::min(photo.width(), photo.height()) < maker::kSmallestFaceSide)
        return 0;
    const cartoon::FaceGeometry face = cartoon::faceWithUsualEyes(faceBox(data, photo.size()));
    const std::optional<maker::Fitted> fitted = maker::fitToFrame(photo, face, &reason);
    if (refusedWithReason(!fitted, reason))
        return 0;
    const std::optional<maker::Pictures> pictures = maker::drawPictures(*fitted, &reason);
    if (refusedWithReason(!pictures, reason))
        return 0;
    if (pictures->intact.size() != maker::kFrame)
        violated("an unharmed picture not of the frame's size");
    for (const QImage &band : pictures->bands)
        if (band.size() != maker::kFrame)
            violated("a band's picture not of the frame's size");
    if (pictures->icon.size() != QSize(maker::kIconSide, maker::kIconSide))
        violated("an icon that is not square at its size");
    return 0;
}
