// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_fixture.h"

#include "game_files.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Index 0 is the intact target, 1 to 5 the bands; each hue shifts them all round the wheel.
QColor pictureColour(int index, int hue)
{
    // As far apart round the wheel as the pictures allow.
    const int step = 360 / int(files::kBandPictures.size() + 1);
    // Hue in fromHsv runs from 0 to 359, so the sum wraps at 360. With five bands the step is 360
    // / 6 = 60, and index 5 in a folder of hue 90 gets 390 % 360 = 30. A hue that is a multiple of
    // the step gives the same six colours in another order, which would not tell two folders
    // apart.
    return QColor::fromHsv((index * step + hue) % 360, 200, 220);
}

QString picturePath(int index)
{
    // Bands count from 1 but their array from 0, so band 1 reads kBandPictures[0]. The index must
    // lie between 0 and the array's size, as nothing here checks it.
    return QString::fromLatin1(index == 0 ? files::kIntactPicture
                                          : files::kBandPictures[index - 1]);
}

} // namespace

// Headers come once, then one fixed block for each scan, then the end marker. A scan adds 11
// bytes, so 500 of them add only 5,500 bytes while the decoding work grows with each.
QByteArray progressiveJpegOfEmptyScans(int scans)
{
    QByteArray bytes = QByteArray::fromHex("ffd8ffdb004300") + QByteArray(64, 1) +
                       QByteArray::fromHex("ffc2000b0815e015e001011100"
                                           "ffc40014000100000000000000000000000000000000");
    for (int scan = 0; scan < scans; ++scan)
        bytes += QByteArray::fromHex("ffda000801010000000000");
    return bytes + QByteArray::fromHex("ffd9");
}

GameFolder::GameFolder(int hue)
{
    QVERIFY(m_dir.isValid());
    const QDir folder(m_dir.path());
    // QImage::save and QFile::copy create no folders, so both must exist before the loops below
    // fill them.
    QVERIFY(folder.mkpath(QString::fromLatin1(files::kPictureFolder)));
    QVERIFY(folder.mkpath(QString::fromLatin1(files::kSoundFolder)));
    // The bound is inclusive because the intact target comes on top of the bands: five bands make
    // six pictures, 0 to 5.
    for (int index = 0; index <= int(files::kBandPictures.size()); ++index) {
        QImage picture(250, 341, QImage::Format_RGB32);
        picture.fill(pictureColour(index, hue));
        // The format is named outright, so the file's suffix has no say in it. JPEG is lossy,
        // which is why bandShown allows a small distance.
        QVERIFY(picture.save(folder.filePath(picturePath(index)), "JPEG"));
    }
    // The sounds are the game's own, from the build folder the suite starts in.
    for (const char *sound : {files::kPunchSound, files::kHealingSound})
        QVERIFY(
            QFile::copy(QString::fromLatin1(sound), folder.filePath(QString::fromLatin1(sound))));
}

void GameFolder::write(const QString &relativePath, const QByteArray &bytes)
{
    // QDir::filePath returns an absolute path unchanged, so a relative one is needed to stay
    // inside the folder.
    writeFile(QDir(m_dir.path()).filePath(relativePath), bytes);
}

void GameFolder::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncating matters when a shorter content replaces a longer one: no tail of the old file is
    // left behind. Opening creates a missing file but not a missing folder.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void GameFolder::remove(const QString &relativePath)
{
    // Removing a file that is not there fails the test, so a mistyped path does not pass
    // unnoticed.
    QVERIFY(QFile::remove(QDir(m_dir.path()).filePath(relativePath)));
}

int GameFolder::bandShown(const QImage &picture, int hue)
{
    // A null picture has no centre pixel to read, so it counts as none of the pictures.
    if (picture.isNull())
        return -1;
    const QColor shown = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    for (int index = 0; index <= int(files::kBandPictures.size()); ++index) {
        const QColor expected = pictureColour(index, hue);
        // The distance adds the three channel differences. Neighbouring colours, 60 degrees of hue
        // apart, lie about 173 apart, so at most one index can come within 24 and the order of the
        // search does not matter. A folder whose hue is 30 off lies about 86 away and gives -1.
        const int distance = std::abs(shown.red() - expected.red()) +
                             std::abs(shown.green() - expected.green()) +
                             std::abs(shown.blue() - expected.blue());
        if (distance < 24) // JPEG keeps a flat colour within a few levels
            return index;
    }
    return -1;
}

// The slash before the name makes the whole relative path match, not just the end of a longer file
// name. Any other file is logged under its full path. The log is held by reference and must
// outlive the sound.
LoggedSound::LoggedSound(QStringList &log, const QString &file)
    : m_log(log),
      m_name(file.endsWith(QLatin1Char('/') + QLatin1String(files::kPunchSound))
                 ? QStringLiteral("punch")
             : file.endsWith(QLatin1Char('/') + QLatin1String(files::kHealingSound))
                 ? QStringLiteral("healing")
                 : file)
{
}

// Both factories capture this, so the Game must stay where it is while they are in use. They also
// use the log lists and soundThread, which Game declares before form so that they exist by the
// time the window is made.
SoundFactory Game::soundFactory(Sounds kind)
{
    if (kind == Sounds::Logged)
        return [this](const QString &file) {
            soundFiles << file;
            return std::make_unique<LoggedSound>(sounds, file);
        };
    return [this](const QString &file) {
        auto player = std::make_unique<SoundPlayer>(soundThread, file);
        // Connected before the player is handed over, so that a failure during its opening is
        // counted too. The file is captured by value, since the parameter is only a reference.
        QObject::connect(player.get(), &SoundPlayer::silenced, [this, file](const QString &why) {
            ++silenced;
            silences << file + QLatin1String(": ") + why;
        });
        return player;
    };
}

QStringList Game::controlsAgainst(Phase shown) const
{
    const bool aiming = shown == Phase::Aiming;
    // Power and Punching look the same to a player, so the two share one set of expectations.
    const bool powered = shown == Phase::Power || shown == Phase::Punching;
    const bool result = shown == Phase::Result;
    struct Expected
    {
        const char *what;
        bool seen;
        bool expected;
    };
    const bool sweeping = sweepUp->isActive() || sweepDown->isActive();
    // Each row sets what is seen beside what the phase calls for. The last two rows together
    // demand exactly one running sweep timer in aiming, and none in the other phases.
    const Expected table[] = {
        {gameNames::kDistanceButton, distance->isVisible(), aiming},
        {gameNames::kPowerLabel, powerLabel->isVisible(), powered},
        {gameNames::kHealingPicture, healing->isVisible(), result},
        {gameNames::kCrySelector, selector->isEnabled(), aiming},
        {"a sweep timer", sweeping, aiming},
        {"both sweep timers", sweepUp->isActive() && sweepDown->isActive(), false},
    };
    QStringList against;
    for (const Expected &row : table)
        if (row.seen != row.expected)
            against << QString::fromLatin1(row.what);
    // Outside aiming the power button must show just when the phase is Power or Punching, while
    // the counter must run even in Result, where the button is hidden.
    if (!aiming) {
        if (power->isVisible() != powered)
            against << QString::fromLatin1(gameNames::kPowerButton);
        if (!counter->isActive())
            against << QString::fromLatin1(gameNames::kPowerTimer);
    }
    return against;
}
