// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cartoon.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// A photo made into a target the game can punch, and the targets folder they live in.
namespace target {

// The game's picture frame, which the built-in portrait fills.
inline constexpr QSize kFrame{250, 341};
// Larger photos are refused before they are decoded: they would cost hundreds of megabytes.
inline constexpr qint64 kMostPixels = 50'000'000;
inline constexpr int kIconSide = 128;
inline constexpr char kIconFile[] = "icon.png";

// The photo upright, as its EXIF orientation says; null with a reason when it cannot be read.
QImage readPhoto(const QString &path, QString *error);

// A name for a folder made of the name's Latin letters and digits, lower case, words joined by
// '-' (or "t-" and a digest, for a name in another script); empty with a reason when the name
// cannot make a safe one.
QString slugFor(const QString &name, QString *error);

// Where the face is assumed when none is found: the upper middle, as a portrait would have it.
cartoon::FaceGeometry upperMiddle(QSize photo);

// The photo scaled (never stretched) and cropped to the frame so that its face sits where the
// portrait's does, its eyes on the singer's and its box as wide as his, as far as the photo
// reaches; and its face in the frame.
struct Fitted
{
    QImage frame;
    cartoon::FaceGeometry face;
};
Fitted fitToFrame(const QImage &photo, const cartoon::FaceGeometry &face);

struct Pictures
{
    QImage intact;
    std::array<QImage, 5> bands;
    QImage icon;
};
Pictures drawPictures(const Fitted &fitted);

// The player's targets: $XDG_DATA_HOME/pugnaro/targets/SLUG, each with a desktop entry in
// $XDG_DATA_HOME/applications.
class Store
{
public:
    // Null with a reason when there is no data folder to write to.
    static std::optional<Store> find(QString *error);

    QString folder(const QString &slug) const;
    QString desktopEntry(const QString &slug) const;
    bool exists(const QString &slug) const;

    // Written beside the destination first and renamed into place, so that a failure leaves
    // no half-made target. With replace, the files made here before are replaced one by one
    // and anything else in the folder stays.
    bool write(const QString &slug, const QString &name, const Pictures &pictures, bool replace,
               QString *error) const;

    // "SLUG<TAB>NAME<TAB>FOLDER" for each target.
    QStringList list() const;

    // Removes the files this tool makes and the desktop entry; keptFiles lists what a player
    // put there, which stays with its folder.
    bool remove(const QString &slug, QStringList *keptFiles, QString *error) const;

    // The files a target folder holds, relative to it.
    static QStringList madeFiles();

private:
    explicit Store(const QString &dataHome) : m_dataHome(dataHome) {}
    QString m_dataHome;
};

} // namespace target
