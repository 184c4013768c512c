// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_key.h"

#include "data_file.h"
#include "game_files.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace targets {
namespace {

// Far more than any name with its key: a larger file is not one the tool wrote.
constexpr qint64 kLargestKeyFile = 64 * 1024;

QString keyFile(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(files::kTargetKeyFile));
}

bool isPlainText(const QString &text)
{
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QString readTargetName(const QString &folder)
{
    // QSettings would wait on a pipe and read a file of any size; the careful reader checks first.
    QString reason;
    if (!readDataFile(keyFile(folder), kLargestKeyFile, &reason))
        return {};
    const QSettings settings(keyFile(folder), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return {};
    const QVariant value = settings.value(QString::fromLatin1(files::kTargetNameKey));
    // A name with commas that another program wrote unquoted reads as a list.
    const QString name = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1String(", "))
                             : value.toString();
    return isPlainText(name) ? name.trimmed() : QString();
}

bool writeTargetName(const QString &folder, const QString &name)
{
    QSettings settings(keyFile(folder), QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(files::kTargetNameKey), name);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace targets
