// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// The photos pugnaro-target makes targets from, read with the same caps and checks as a picture
// for the frame (picture_file.h), and HEIC and AVIF through libheif besides. The game reads no
// photos, and builds none of this.
namespace picture {

// The light grey that a photo's transparent parts are laid over before anything else is done
// with it, so that neither the colours hidden under them nor black show.
inline constexpr QRgb kPhotoBackdrop = 0xfff2f2f2;

// A pixel, its colour not premultiplied, laid over the photo backdrop: opaque.
QRgb onBackdrop(QRgb pixel);

// The formats a photo may be in, by the endings of their file names, lower case: those Qt reads
// here and those phones save (HEIC, HEIF, AVIF) where this machine decodes them.
QStringList photoFormats();

// Decodes the whole of a photo that a target is made from, upright as its file says, its
// transparent parts laid over the photo backdrop. HEIC, HEIF and AVIF photos are read too. It
// passes the same checks as a picture for the frame: within the game's pixel cap, not cut short,
// not saved in too many passes; and a photo its decoder finds damaged is refused, not shown in
// part. On failure returns a null image and says why.
QImage decodePhoto(const QByteArray &bytes, QString *reason);

} // namespace picture

namespace picture {

// What a run short of memory says, whichever step it ran out at.
QString notEnoughMemory();

} // namespace picture

// Reads a photo file, which may be anything at all, as picture::decodePhoto; within the same cap
// on its size as a picture file.
QImage readPhoto(const QString &path, QString *reason);
