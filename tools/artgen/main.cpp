// SPDX-License-Identifier: GPL-3.0-or-later
// Generates the game's pictures and sounds into a build folder, so that no binary art has to
// live in the repository.

#include "cartoon.h"
#include "game_files.h"
#include "sounds.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kJpegQuality = 92;
// The built-in pictures come once more at this scale, for screens with a display scale of 2.
constexpr int kSharpScale = 2;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool writeJpeg(const QString &path, const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32).save(path, "JPEG", kJpegQuality);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: artgen OUTPUT_FOLDER [ICON_SIZE...]\n";
        return EXIT_FAILURE;
    }
    std::vector<int> iconSizes;
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        iconSizes.push_back(QString::fromLocal8Bit(argv[i]).toInt(&ok));
        if (!ok || iconSizes.back() <= 0) {
            err << "artgen: not an icon size: " << argv[i] << '\n';
            return EXIT_FAILURE;
        }
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const char *folder : {files::kPictureFolder, files::kSoundFolder, "builtin", "icons"}) {
        if (!out.mkpath(QString::fromLatin1(folder))) {
            err << "artgen: cannot create " << out.filePath(QString::fromLatin1(folder)) << '\n';
            return EXIT_FAILURE;
        }
    }

    struct Picture
    {
        QString path;
        QImage image;
    };
    const QImage intact = cartoon::target(0);
    std::vector<Picture> pictures{
        {QString::fromLatin1(files::kIntactPicture), intact},
        {QStringLiteral("builtin/portrait.jpg"), intact},
        {QStringLiteral("builtin/healing.jpg"), cartoon::healing()},
        {QStringLiteral("builtin/farewell.jpg"), cartoon::farewell()},
        // PictureBox picks these on a display scale of 2; Qt reads the scale from the name.
        {QStringLiteral("builtin/portrait@2x.jpg"), cartoon::target(0, kSharpScale)},
        {QStringLiteral("builtin/healing@2x.jpg"), cartoon::healing(kSharpScale)},
        {QStringLiteral("builtin/farewell@2x.jpg"), cartoon::farewell(kSharpScale)},
    };
    for (std::size_t band = 1; band <= files::kBandPictures.size(); ++band)
        pictures.push_back({QString::fromLatin1(files::kBandPictures[band - 1]),
                            cartoon::target(static_cast<int>(band))});

    bool ok = true;
    for (const Picture &picture : pictures) {
        if (!writeJpeg(out.filePath(picture.path), picture.image)) {
            err << "artgen: cannot write " << out.filePath(picture.path) << '\n';
            ok = false;
        }
    }
    for (const int size : iconSizes) {
        const QString path = out.filePath(QStringLiteral("icons/%1.png").arg(size));
        if (!cartoon::icon(size).save(path, "PNG")) {
            err << "artgen: cannot write " << path << '\n';
            ok = false;
        }
    }
    const std::pair<const char *, QByteArray> wavs[] = {
        {files::kPunchSound, sounds::punch()},
        {files::kHealingSound, sounds::healing()},
    };
    for (const auto &[path, bytes] : wavs) {
        if (!writeFile(out.filePath(QString::fromLatin1(path)), bytes)) {
            err << "artgen: cannot write " << out.filePath(QString::fromLatin1(path)) << '\n';
            ok = false;
        }
    }
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
