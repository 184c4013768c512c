// SPDX-License-Identifier: GPL-3.0-or-later
// Generates the game's pictures and sounds into a build folder, so that no binary art has to
// live in the repository.

#include "cartoon.h"
#include "game_files.h"
#include "save_file.h"
#include "sounds.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Empty where the file cannot be read.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empty where the image cannot be encoded.
QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, format, quality) ? bytes : QByteArray();
}

QByteArray jpeg(const QImage &image)
{
    return encoded(image.convertToFormat(QImage::Format_RGB32), "JPEG", cartoon::kJpegQuality);
}

// A file the build wrote and nobody touched since still equals the build's own copy of it; any
// other file there is a player's, and stays. That includes one found where no copy was kept yet.
bool isPlayersFile(const QString &path, const QString &drawnPath, const QByteArray &bytes)
{
    if (!QFileInfo::exists(path))
        return false;
    const QByteArray found = readFile(path);
    if (found == bytes)
        return false;
    return found != readFile(drawnPath);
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
    const QDir drawn(out.filePath(QString::fromLatin1(files::kDrawnFolder)));
    const std::pair<QDir, const char *> folders[] = {
        {out, files::kPictureFolder}, {out, files::kSoundFolder},     {out, files::kBuiltInFolder},
        {out, files::kIconFolder},    {drawn, files::kPictureFolder}, {drawn, files::kSoundFolder},
    };
    for (const auto &[parent, folder] : folders) {
        if (!parent.mkpath(QString::fromLatin1(folder))) {
            err << "artgen: cannot create " << parent.filePath(QString::fromLatin1(folder)) << '\n';
            return EXIT_FAILURE;
        }
    }

    // The pictures and sounds a player may swap for their own, and the build's own files.
    struct File
    {
        const char *path;
        QByteArray bytes;
        const char *twinOf = nullptr; // the plain picture a sharper one goes with
    };
    std::vector<File> gameFiles{{files::kIntactPicture, jpeg(cartoon::target(0))}};
    for (std::size_t band = 1; band <= files::kBandPictures.size(); ++band)
        gameFiles.push_back(
            {files::kBandPictures[band - 1], jpeg(cartoon::target(static_cast<int>(band)))});
    gameFiles.push_back({files::kPunchSound, sounds::punch()});
    gameFiles.push_back({files::kHealingSound, sounds::healing()});
    // Each twin after its picture: the game passes over a twin older than its picture.
    gameFiles.push_back({files::kSharpIntactPicture, jpeg(cartoon::target(0, files::kSharpScale)),
                         files::kIntactPicture});
    for (std::size_t band = 1; band <= files::kSharpBandPictures.size(); ++band)
        gameFiles.push_back({files::kSharpBandPictures[band - 1],
                             jpeg(cartoon::target(static_cast<int>(band), files::kSharpScale)),
                             files::kBandPictures[band - 1]});

    std::vector<File> buildFiles;
    const std::pair<files::BuiltInFiles, QImage (*)(int)> builtIns[] = {
        {files::kBuiltInPortraitFiles, [](int scale) { return cartoon::target(0, scale); }},
        {files::kBuiltInHealingFiles, cartoon::healing},
        {files::kBuiltInFarewellFiles, cartoon::farewell},
    };
    for (const auto &[names, draw] : builtIns) {
        buildFiles.push_back({names.file, jpeg(draw(1))});
        buildFiles.push_back({names.sharpFile, jpeg(draw(files::kSharpScale))});
    }
    for (const files::Icon &icon : files::kIcons)
        buildFiles.push_back({icon.file, encoded(cartoon::icon(icon.size), "PNG")});

    QTextStream said(stdout);
    bool ok = true;
    // A file that already holds the drawing keeps its date, so that nothing built from it is
    // built again; unless it must not be older than a file just written. Says whether it wrote.
    const auto write = [&](const QString &path, const QByteArray &bytes, bool touch = false) {
        if (!bytes.isEmpty() && !touch && readFile(path) == bytes)
            return false;
        if (bytes.isEmpty() || !saveFile(path, bytes)) {
            err << "artgen: cannot write " << path << '\n';
            ok = false;
        }
        return true;
    };
    QStringList kept;         // the player's own files
    QStringList written;      // the files drawn anew
    QStringList drawnWritten; // the build's own copies drawn anew
    for (const File &file : gameFiles) {
        const QString name = QString::fromLatin1(file.path);
        const QString path = out.filePath(name);
        const QString drawnPath = drawn.filePath(name);
        const QString twinOf = QString::fromLatin1(file.twinOf);
        // Beside a player's own picture the game's sharper one would show instead of it, so it
        // is left out; the line for the picture says what was kept.
        const bool besidePlayers = file.twinOf && kept.contains(twinOf);
        if (isPlayersFile(path, drawnPath, file.bytes)) {
            said << "artgen: kept " << path << ", which the build did not draw; delete it to get "
                 << "the game's own back\n";
            kept << name;
        } else if (!besidePlayers &&
                   write(path, file.bytes, file.twinOf && written.contains(twinOf))) {
            written << name;
        }
        // The install takes these copies, with their dates.
        if (write(drawnPath, file.bytes, file.twinOf && drawnWritten.contains(twinOf)))
            drawnWritten << name;
    }
    for (const File &file : buildFiles)
        write(out.filePath(QString::fromLatin1(file.path)), file.bytes);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
