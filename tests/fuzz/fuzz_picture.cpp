// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds anything at all to the picture reader. Beyond not crashing: a refusal says why, and an
// accepted picture is within the game's cap and no larger than the frame that shows it.
#include "game_files.h"
#include "picture_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

namespace {

const QSize kFrame(files::kFrameWidth, files::kFrameHeight);

[[noreturn]] void violated(const char *what)
{
    std::fprintf(stderr, "violated: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image format plugins are found through the application's library paths.
    static QCoreApplication app(*argc, *argv);
    // The decoders' complaints about each broken input would drown the fuzzer's own report.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString reason;
    const QImage shown = picture::decode(bytes, kFrame, &reason);
    if (shown.isNull()) {
        if (reason.isEmpty())
            violated("a picture refused without a reason");
        return 0;
    }
    if (shown.width() > kFrame.width() || shown.height() > kFrame.height())
        violated("a picture larger than the frame");
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const QSize declared = QImageReader(&buffer).size();
    if (declared.isValid() &&
        qint64(declared.width()) * declared.height() > files::kLargestPicturePixels)
        violated("a picture above the pixel cap accepted");
    return 0;
}
