// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Photos in the HEIF family, what phones save (HEIC, and AVIF where the library reads it), read
// through libheif. Only the photo reader in this folder uses it.
namespace picture::heif {

enum class Failure
{
    None,
    NotHeif,     // another format altogether
    Unsupported, // a HEIF file in a coding this machine cannot decode
    TooLarge,
    CutShort,
    Corrupt,
    NoMemory,
};

struct Photo
{
    QImage image; // upright as its file says, opaque (Format_RGB32)
    Failure failure = Failure::None;
    QSize size;     // the upright size, once known
    QString format; // "HEIC", "AVIF" or "HEIF"
};

// Whether the bytes start as a file of the HEIF family, decodable here or not.
bool recognised(const QByteArray &bytes);

// The format's name for a player: "HEIC", "AVIF" or "HEIF".
QString formatOf(const QByteArray &bytes);

// Decodes the primary picture whole, turned and mirrored as the file says, its transparent parts
// laid over the photo backdrop; refused before decoding when over maxPixels.
Photo decode(const QByteArray &bytes, qint64 maxPixels);

// The endings of the file names of the formats this machine decodes, lower case.
QStringList endings();

} // namespace picture::heif
