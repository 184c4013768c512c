// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>

// Reads a picture for the frame as readPicture does; on a screen whose display scale is above 1,
// from its twin at twice the size, sharpPath, when that is there and can be read, with the same
// checks at twice the shown size. The twin then comes with a device pixel ratio of 2, so that it
// shows at the same place and size as the plain picture. A twin older than its picture was left
// behind when a player put a picture of their own in the plain one's place, and is passed over.
QImage readSharpPicture(const QString &path, const QString &sharpPath, const QSize &shown,
                        qreal screenScale, QString *reason,
                        const std::atomic<bool> *stop = nullptr);
