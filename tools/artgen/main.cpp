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
#include <utility>
#include <vector>

namespace {

constexpr int kJpegQuality = 92;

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
    if (argc != 2) {
        err << "usage: artgen OUTPUT_FOLDER\n";
        return EXIT_FAILURE;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const char *folder :
         {files::kPictureFolder, files::kSoundFolder, files::kBuiltInFolder, files::kIconFolder}) {
        if (!out.mkpath(QString::fromLatin1(folder))) {
            err << "artgen: cannot create " << out.filePath(QString::fromLatin1(folder)) << '\n';
            return EXIT_FAILURE;
        }
    }

    struct Picture
    {
        const char *path;
        QImage image;
    };
    const QImage intact = cartoon::target(0);
    std::vector<Picture> pictures{{files::kIntactPicture, intact}};
    for (std::size_t band = 1; band <= files::kBandPictures.size(); ++band)
        pictures.push_back(
            {files::kBandPictures[band - 1], cartoon::target(static_cast<int>(band))});
    const std::pair<files::BuiltInFiles, QImage (*)(int)> builtIns[] = {
        {files::kBuiltInPortraitFiles, [](int scale) { return cartoon::target(0, scale); }},
        {files::kBuiltInHealingFiles, cartoon::healing},
        {files::kBuiltInFarewellFiles, cartoon::farewell},
    };
    for (const auto &[names, draw] : builtIns) {
        pictures.push_back({names.file, draw(1)});
        pictures.push_back({names.sharpFile, draw(files::kSharpScale)});
    }

    bool ok = true;
    for (const Picture &picture : pictures) {
        const QString path = out.filePath(QString::fromLatin1(picture.path));
        if (!writeJpeg(path, picture.image)) {
            err << "artgen: cannot write " << path << '\n';
            ok = false;
        }
    }
    for (const files::Icon &icon : files::kIcons) {
        const QString path = out.filePath(QString::fromLatin1(icon.file));
        if (!cartoon::icon(icon.size).save(path, "PNG")) {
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
