// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_key.h"

#include "data_file.h"
#include "game_files.h"
#include "save_file.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>

namespace targets {
namespace {

// Far more than any name with its key: a larger file is not one the tool wrote.
constexpr qint64 kLargestKeyFile = 64 * 1024;

QString keyFile(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(files::kTargetKeyFile));
}

// A name another program wrote with a tab or a line break in it stays the name, each such
// character a space, rather than leaving the target nameless.
QString withoutControls(QString text)
{
    std::replace_if(
        text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; },
        QChar(u' '));
    return text.trimmed();
}

// The name a key file's bytes hold, as QSettings reads them. QSettings reads only by name, so the
// bytes go to a private copy: one of a new name each time, as QSettings keeps the files it has
// read by name and takes a file of the same size and time for the one it read last.
QString nameIn(const QByteArray &bytes)
{
    QTemporaryFile copy(QDir(QDir::tempPath()).filePath(QStringLiteral("pugnaro-key-XXXXXX.ini")));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return {};
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return {};
    const QVariant value = settings.value(QString::fromLatin1(files::kTargetNameKey));
    // A name with commas that another program wrote unquoted reads as a list.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1String(", "))
                                                    : value.toString();
}

} // namespace

QString readTargetName(const QString &folder)
{
    // QSettings would wait on a pipe and read a file of any size; the careful reader checks first,
    // and what QSettings parses is the very bytes it read, never the name opened again.
    QString reason;
    const std::optional<QByteArray> bytes = readDataFile(keyFile(folder), kLargestKeyFile, &reason);
    if (!bytes)
        return {};
    return withoutControls(nameIn(*bytes));
}

namespace {

// The key file's bytes, written as the reader reads them. QSettings writes them beside a lock
// file of its own; in a private folder, so that a run killed at any moment leaves no lock in a
// target where it would pass for a file of the player's.
QByteArray keyFileText(const QString &name, QString *why)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *why = scratch.errorString();
        return {};
    }
    const QString path = scratch.filePath(QString::fromLatin1(files::kTargetKeyFile));
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QString::fromLatin1(files::kTargetNameKey), name);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            *why = QStringLiteral("the key file could not be made in %1").arg(scratch.path());
            return {};
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return {};
    }
    return file.readAll();
}

} // namespace

bool writeTargetName(const QString &folder, const QString &name, QString *why)
{
    QString reason;
    const QByteArray text = keyFileText(name, &reason);
    const bool written = !text.isEmpty() && saveFile(keyFile(folder), text, &reason);
    if (!written && why)
        *why = reason;
    return written;
}

} // namespace targets
