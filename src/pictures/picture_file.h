// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>

namespace picture {

// Decodes the top-left part of a picture, at most `shown` in size, that the game's frame shows
// of it; a larger picture is cropped, never scaled. The bytes may be anything at all. On
// failure returns a null image and says why in reason, in words a player can act on. Once stop
// is set, from any thread, the decoder reads no more of the bytes and gives up soon after: the
// game then ends, and waits for no picture.
QImage decode(const QByteArray &bytes, const QSize &shown, QString *reason,
              const std::atomic<bool> *stop = nullptr);

} // namespace picture

// Reads a picture file that a player may have swapped for anything at all, as picture::decode.
QImage readPicture(const QString &path, const QSize &shown, QString *reason,
                   const std::atomic<bool> *stop = nullptr);
