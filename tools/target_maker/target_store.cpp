// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_store.h"

#include "cartoon.h"
#include "folder_swap.h"
#include "game_files.h"
#include "save_file.h"
#include "sounds.h"
#include "target_key.h"
#include "target_name.h"
#include "target_pictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace maker {
namespace {

constexpr int kDigestDigits = 10;
// The longest folder name a target gets, digest included: its desktop entry's file name is the
// folder name and 36 characters more, far inside the 255 bytes a file name may take.
constexpr int kLongestFolderName = 64;

// A digest of a name, as a player would read it, for folder names.
QString nameDigest(const QString &name)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(name.trimmed().normalized(QString::NormalizationForm_C).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(kDigestDigits));
}

QString fromLatin1(const char *text)
{
    return QString::fromLatin1(text);
}

// A string value of a desktop entry, escaped as the format asks: a line break, a tab or a
// backslash in a folder's name would otherwise end the value, or start a key of its own.
QString desktopEscape(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
        }
    }
    if (escaped.startsWith(QLatin1Char(' ')))
        escaped.replace(0, 1, QLatin1String("\\s"));
    return escaped;
}

// Exec= for program: quoted as the format asks where it is not plain, its '%' doubled, as field
// codes ask, and then escaped as any string. GLib looks for the program as written, "%%" and
// all, before it starts it, so a program whose path holds '%' is started through env.
QString desktopExec(const QString &program)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    if (plain.match(program).hasMatch())
        return program;
    QString quoted = program;
    for (const char reserved : {'\\', '"', '`', '$'})
        quoted.replace(QLatin1Char(reserved), QLatin1String("\\") + QLatin1Char(reserved));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    const QString start = program.contains(QLatin1Char('%')) ? QStringLiteral("env ") : QString();
    return desktopEscape(start + QLatin1Char('"') + quoted + QLatin1Char('"'));
}

} // namespace

// TryExec= names the game as Exec= does, so that menus hide the entry while the game is not
// installed rather than offer one that fails.
QString desktopEntryText(const QString &name, const QString &folder, const QString &game)
{
    QString text;
    QTextStream out(&text);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << targets::kEntryNamePrefix << desktopEscape(name) << '\n'
        << "Comment=Pugnaro 2 with " << desktopEscape(name) << " as the target\n"
        << "Icon=" << desktopEscape(QDir(folder).filePath(fromLatin1(kIconFile))) << '\n'
        << "Exec=" << desktopExec(game) << '\n'
        << "TryExec=" << desktopEscape(game) << '\n'
        << "Path=" << desktopEscape(folder) << '\n'
        << "Terminal=false\n"
        << "Categories=Game;ActionGame;\n";
    return text;
}

namespace {

// A picture as the bytes of its file; empty when it cannot be encoded.
QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "JPEG") == 0)
        writer.setQuality(cartoon::kJpegQuality);
    return writer.write(picture) ? bytes : QByteArray();
}

} // namespace

QString gameProgram()
{
    const QFileInfo game(
        QDir(QCoreApplication::applicationDirPath()).filePath(fromLatin1(PUGNARO_GAME_PROGRAM)));
    if (game.isFile() && game.isExecutable())
        return game.canonicalFilePath();
    return fromLatin1(PUGNARO_GAME_PROGRAM);
}

QString slugFor(const QString &name, QString *error)
{
    const QString trimmed = name.trimmed();
    if (const QString problem = targets::nameProblem(name); !problem.isEmpty()) {
        *error = problem;
        return {};
    }
    // Accents are dropped rather than the letters that carry them.
    QString slug;
    for (const QChar c : trimmed.normalized(QString::NormalizationForm_KD)) {
        if (c.isMark())
            continue;
        const QChar lower = c.toLower();
        if ((lower >= QLatin1Char('a') && lower <= QLatin1Char('z')) ||
            (lower >= QLatin1Char('0') && lower <= QLatin1Char('9')))
            slug += lower;
        else if (!slug.isEmpty() && !slug.endsWith(QLatin1Char('-'))) // never first
            slug += QLatin1Char('-');
    }
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    // A name in a script without Latin letters still names a folder, by a digest of itself,
    // so that the folder and the menu entry's file keep to ASCII.
    if (slug.isEmpty() &&
        std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        slug =
            QStringLiteral("t-") +
            QString::fromLatin1(QCryptographicHash::hash(trimmed.toUtf8(), QCryptographicHash::Sha1)
                                    .toHex()
                                    .left(kDigestDigits));
    if (slug.isEmpty())
        *error = QStringLiteral("the name \"%1\" has no letters or digits to name a folder by")
                     .arg(name);
    return slug;
}

std::optional<Store> Store::find(QString *error)
{
    const QString home = targets::dataHome();
    if (home.isEmpty()) {
        *error = QStringLiteral("there is no data folder to keep targets in (XDG_DATA_HOME)");
        return std::nullopt;
    }
    return Store(home);
}

bool sameName(const QString &a, const QString &b)
{
    return a.trimmed().normalized(QString::NormalizationForm_C) ==
           b.trimmed().normalized(QString::NormalizationForm_C);
}

QString Store::folder(const QString &folderName) const
{
    return QDir(targets::targetsFolder(m_dataHome)).filePath(folderName);
}

QString Store::desktopEntry(const QString &folderName) const
{
    return targets::desktopEntry(m_dataHome, QLatin1String(PUGNARO_APP_ID), folderName);
}

std::optional<ListedTarget> Store::targetIn(const QString &folderName) const
{
    for (ListedTarget &target : targets())
        if (target.folderName == folderName)
            return std::move(target);
    return std::nullopt;
}

std::vector<ListedTarget> Store::targets() const
{
    return targets::listTargets(m_dataHome, QLatin1String(PUGNARO_APP_ID));
}

std::optional<ListedTarget> Store::targetNamed(const QString &name) const
{
    for (ListedTarget &target : targets())
        if (sameName(target.name, name))
            return std::move(target);
    return std::nullopt;
}

QString Store::firstFolderName(const QString &name, QString *error)
{
    QString slug = slugFor(name, error);
    if (slug.size() > kLongestFolderName) {
        slug.truncate(kLongestFolderName - kDigestDigits - 1);
        while (slug.endsWith(QLatin1Char('-')))
            slug.chop(1);
        slug += QLatin1Char('-') + nameDigest(name);
    }
    return slug;
}

QString Store::newFolderName(const QString &name, QString *error) const
{
    const QString first = firstFolderName(name, error);
    if (first.isEmpty())
        return {};
    // A folder that another target or a player's leftover files hold, or a menu entry left
    // without its folder, is never taken over.
    const auto taken = [this](const QString &folderName) {
        const QFileInfo info(folder(folderName));
        return info.exists() || info.isSymLink() || QFileInfo::exists(desktopEntry(folderName));
    };
    if (!taken(first))
        return first;
    QString stem = first;
    const QString digest = nameDigest(name);
    if (!stem.endsWith(digest)) {
        stem.truncate(kLongestFolderName - kDigestDigits - 1);
        while (stem.endsWith(QLatin1Char('-')))
            stem.chop(1);
        stem += QLatin1Char('-') + digest;
    }
    QString candidate = stem;
    for (int more = 2; taken(candidate); ++more)
        candidate = stem + QStringLiteral("-%1").arg(more);
    return candidate;
}

QStringList Store::madeFiles()
{
    QStringList made{fromLatin1(files::kTargetKeyFile), fromLatin1(files::kIntactPicture),
                     fromLatin1(files::kSharpIntactPicture)};
    for (std::size_t band = 0; band < files::kBandPictures.size(); ++band)
        made << fromLatin1(files::kBandPictures[band])
             << fromLatin1(files::kSharpBandPictures[band]);
    made << fromLatin1(files::kPunchSound) << fromLatin1(files::kHealingSound)
         << fromLatin1(kIconFile);
    return made;
}

bool Store::canWrite(QString *error) const
{
    for (const QString &place : {QDir(targets::targetsFolder(m_dataHome)).path(),
                                 QFileInfo(desktopEntry(QStringLiteral("x"))).path()}) {
        if (!QDir().mkpath(place)) {
            *error = QStringLiteral("cannot make the folder %1").arg(place);
            return false;
        }
        // A file without a name, which a run killed at any moment leaves nowhere; a file system
        // that makes none is asked instead.
        const QByteArray native = QFile::encodeName(place);
        const int probe = ::open(native.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        const bool writable = probe >= 0 || ((errno == EOPNOTSUPP || errno == EISDIR) &&
                                             ::access(native.constData(), W_OK | X_OK) == 0);
        if (probe >= 0)
            ::close(probe);
        if (!writable) {
            *error = QStringLiteral("cannot write in %1: %2")
                         .arg(place, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

void Store::sweepLeftovers() const
{
    sweepStaleStaging(targets::targetsFolder(m_dataHome), madeFiles());
    // A menu entry is written to a temporary file beside it, ENTRY.desktop.XXXXXX, and renamed.
    const QFileInfo entry(desktopEntry(QStringLiteral("x")));
    const QString prefix = entry.fileName().chopped(QStringLiteral("x.desktop").size());
    static const QRegularExpression halfWritten(QStringLiteral("\\.desktop\\.[A-Za-z0-9]{6}$"));
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-kStaleSeconds);
    for (const QFileInfo &file :
         entry.dir().entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        if (halfWritten.match(file.fileName()).hasMatch() && file.lastModified() < staleBefore)
            QFile::remove(file.filePath());
    }
}

bool Store::hasEntry(const QString &folderName) const
{
    return QFileInfo(desktopEntry(folderName)).isFile();
}

bool Store::addEntry(const QString &folderName, const QString &name, QString *error) const
{
    const QString entry = desktopEntry(folderName);
    QString why;
    if (!QDir().mkpath(QFileInfo(entry).path()) ||
        !saveFile(entry, desktopEntryText(name.trimmed(), folder(folderName), gameProgram()).toUtf8(),
                  &why)) {
        *error = QStringLiteral("cannot write the menu entry %1: %2")
                     .arg(entry, why.isEmpty() ? QStringLiteral("its folder cannot be made") : why);
        return false;
    }
    return true;
}

bool Store::write(const QString &folderName, const QString &name, const Pictures &pictures,
                  const Pictures *sharp, bool replace, QString *error) const
{
    const QString destination = folder(folderName);
    const QString entry = desktopEntry(folderName);
    const QFileInfo destinationInfo(destination);
    const QDir targets = destinationInfo.dir();
    if (!QDir().mkpath(targets.path()) || !QDir().mkpath(QFileInfo(entry).path())) {
        *error = QStringLiteral("cannot make the folders %1 and %2")
                     .arg(targets.path(), QFileInfo(entry).path());
        return false;
    }
    sweepLeftovers();
    const bool existed = destinationInfo.exists() || destinationInfo.isSymLink();
    if (existed && !replace) {
        *error = QStringLiteral("a target's folder %1 exists already").arg(destination);
        return false;
    }
    if (existed && !destinationInfo.isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(destination);
        return false;
    }
    // A target's folder that links to another is replaced where it lies.
    std::optional<FolderSwap> swap = FolderSwap::begin(
        existed ? destinationInfo.canonicalFilePath() : destination, madeFiles(), error);
    if (!swap)
        return false;
    // From here a failure returns, and the swap's end clears what was made.
    const QDir stage(swap->staging());
    if (!stage.mkpath(fromLatin1(files::kPictureFolder)) ||
        !stage.mkpath(fromLatin1(files::kSoundFolder))) {
        *error = QStringLiteral("cannot make folders in %1").arg(targets.path());
        return false;
    }
    // Each file through saveFile, which checks every byte: QImage::save can call a picture
    // written whose last bytes a full disk turned away.
    const char *unwritten = nullptr; // the first file that could not be written
    QString why;                     // and what the system said of it
    const auto write = [&](const char *file, const QByteArray &bytes) {
        if (bytes.isEmpty())
            why = QStringLiteral("it could not be encoded");
        const bool written =
            !bytes.isEmpty() && saveFile(stage.filePath(fromLatin1(file)), bytes, &why);
        unwritten = written ? nullptr : file;
        return written;
    };
    bool ok = write(files::kIntactPicture, encoded(pictures.intact, "JPEG"));
    for (std::size_t band = 0; band < pictures.bands.size(); ++band)
        ok = ok && write(files::kBandPictures[band], encoded(pictures.bands[band], "JPEG"));
    if (sharp) {
        ok = ok && write(files::kSharpIntactPicture, encoded(sharp->intact, "JPEG"));
        for (std::size_t band = 0; band < sharp->bands.size(); ++band)
            ok = ok && write(files::kSharpBandPictures[band], encoded(sharp->bands[band], "JPEG"));
    }
    ok = ok && write(kIconFile, encoded(pictures.icon, "PNG"));
    ok = ok && write(files::kPunchSound, sounds::punch());
    ok = ok && write(files::kHealingSound, sounds::healing());
    // The name whole, as typed: the folder's name may be shortened or carry a digest.
    if (ok && !targets::writeTargetName(stage.path(), name.trimmed(), &why)) {
        ok = false;
        unwritten = files::kTargetKeyFile;
    }
    if (!ok) {
        *error = QStringLiteral("cannot write the target's %1 in %2: %3")
                     .arg(fromLatin1(unwritten), targets.path(), why);
        return false;
    }
    if (!swap->keepPlayerFiles(error) || !swap->swap(error))
        return false;
    if (!addEntry(folderName, name, error)) {
        QString undoError;
        if (!swap->undo(&undoError))
            *error += QStringLiteral("; ") + undoError;
        return false;
    }
    return true;
}

QStringList Store::list() const
{
    QStringList lines;
    for (const ListedTarget &target : targets()) {
        QString line =
            QStringLiteral("%1\t%2\t%3").arg(target.folderName, target.name, target.folder);
        if (!target.problem.isEmpty())
            line += QLatin1Char('\t') + target.problem;
        lines << line;
    }
    return lines;
}

bool Store::remove(const QString &folderName, QStringList *keptFiles, QString *error) const
{
    sweepLeftovers();
    if (!targetIn(folderName)) {
        *error = QStringLiteral("there is no target in %1").arg(folder(folderName));
        return false;
    }
    // The key file first, then the menu entry: once both are gone the folder is no target, and
    // a removal stopped after that leaves only files that nothing lists or reuses.
    QDir target(folder(folderName));
    // Each removal says what the system answered when it fails: "Permission denied".
    const auto removed = [error](const QString &path) {
        QFile file(path);
        if (!QFileInfo::exists(path) || file.remove())
            return true;
        *error = QStringLiteral("cannot remove %1: %2").arg(path, file.errorString());
        return false;
    };
    if (!removed(target.filePath(fromLatin1(files::kTargetKeyFile))) ||
        !removed(desktopEntry(folderName)))
        return false;
    for (const QString &file : madeFiles())
        if (!removed(target.filePath(file)))
            return false;
    // rmdir takes only empty folders, so nothing of the player's goes with them.
    for (const char *sub : {files::kPictureFolder, files::kSoundFolder})
        target.rmdir(fromLatin1(sub));
    QDir().rmdir(target.path());
    keptFiles->clear();
    if (target.exists()) {
        QDirIterator left(target.path(), QDir::Files | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        while (left.hasNext())
            *keptFiles << target.relativeFilePath(left.next());
    }
    return true;
}

} // namespace maker
