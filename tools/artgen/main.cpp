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
    for (const char *folder : {files::kPictureFolder, files::kSoundFolder, "builtin"}) {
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
