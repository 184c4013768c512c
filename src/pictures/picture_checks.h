// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstring>

// The checks that the picture reader's two ways, a picture for the frame and a photo for a
// target, share: kept apart from the photo's way so that the game, which reads no photos, links
// no photo decoder.
namespace picture::checks {

// Far beyond any photo a player would use, yet small enough to read without strain.
inline constexpr qint64 kLargestFileBytes = 64 * 1024 * 1024;

inline constexpr char kJpegSignature[] = "\xFF\xD8\xFF";

// A picture for the frame, which a player may swap, or a photo a target is made from: the same
// checks, each refused in words about what the player gave.
enum class Kind
{
    Frame,
    Photo,
};

// Qt's allocation limit raised, once for the whole program, to what the game's cap takes.
void raiseAllocationLimit();

// The bytes of a picture, which give the decoder nothing more once stop is set: it then fails at
// its next read, or decodes no further than what it has. Not a QBuffer, whose bytes Qt's JPEG
// decoder would take straight from memory, past any check.
class PictureBytes : public QIODevice
{
public:
    PictureBytes(const QByteArray &bytes, const std::atomic<bool> *stop)
        : m_bytes(bytes), m_stop(stop)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_stop && m_stop->load(std::memory_order_relaxed))
            return -1;
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - pos());
        if (count <= 0)
            return 0;
        std::memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    const std::atomic<bool> *m_stop;
};

// A reader of pictures held in memory, with Qt's allocation limit raised to the game's cap.
class BytesReader
{
public:
    explicit BytesReader(const QByteArray &bytes, const std::atomic<bool> *stop = nullptr)
        : m_bytes(bytes, stop)
    {
        raiseAllocationLimit();
        m_reader.setDevice(&m_bytes);
        // A JPEG, as the game's own pictures are, goes straight to its decoder. Left to guess
        // the format, Qt loads every image plugin it has to ask them, several milliseconds that
        // the target picture read at start-up would add to the first frame.
        if (bytes.startsWith(kJpegSignature)) {
            m_reader.setFormat("jpeg");
            m_reader.setAutoDetectImageFormat(false);
        }
    }
    BytesReader(const BytesReader &) = delete;
    BytesReader &operator=(const BytesReader &) = delete;

    QImageReader &reader() { return m_reader; }

private:
    PictureBytes m_bytes;
    QImageReader m_reader;
};

// Refuses what the game never decodes: a format Qt cannot read, a picture above the pixel cap,
// one cut short where its decoder would quietly make up the rest, and a JPEG saved in too many
// passes. Says why on refusal, naming the readable formats (file name endings) when the picture
// is in another.
bool decodable(QImageReader &reader, const QByteArray &bytes, QString *reason, Kind kind,
               const QStringList &readable);

// The refusals both ways say, in words about what the player gave.
QString tooLarge(Kind kind, QSize size);
QString cutShort(Kind kind, const QByteArray &format);
QString unsupported(Kind kind, const QString &format, const QStringList &readable);

// The formats Qt reads here, by the endings of their file names, lower case.
QStringList qtFormats();

} // namespace picture::checks
