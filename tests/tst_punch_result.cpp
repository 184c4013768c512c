// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_files.h"
#include "game_fixture.h"
#include "impact.h"
#include "kept_picture.h"
#include "motion_preference.h"
#include "picture_box.h"
#include "scoped_environment.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <signal.h>

namespace {

// A picture the frame's size whose every pixel differs from its neighbours, so that a picture
// drawn out of its place shows at once.
QImage patternedPicture()
{
    QImage picture(250, 341, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    return picture;
}

int reach(QPoint offset)
{
    return std::max(std::abs(offset.x()), std::abs(offset.y()));
}

// A box showing a patterned picture, its strikes timed by now.
struct StruckBox
{
    qint64 now = 1000;
    QImage picture = patternedPicture();
    PictureBox box;

    StruckBox()
    {
        box.resize(picture.size());
        box.setPicture(picture);
        box.setTimeSource([this] { return now; });
    }
    QImage shown() { return box.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The answer a question about replacing a file was given, and the files it was asked about.
struct ReplaceAnswer
{
    bool yes = false;
    QStringList asked;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Plays one whole punch into the given band with the cries, run-ups and powers that make it.
void punchInto(Game &game, int band)
{
    if (band == 1) {
        game.tickSweep(0);
        game.clickOn(game.distance);
        game.tickPower(1); // no cry, 0 and 1: pain 1
        game.clickOn(game.power);
    } else {
        QCOMPARE(band, 5);
        game.punch(QStringLiteral("Uoooriaaaaaah!"), 10, 10); // 10, 10 and 10: pain 30
    }
    QCOMPARE(game.bandShown(), band);
}

// Whether the process pid is gone, reaped and all.
bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

class TestPunchResult : public QObject
{
    Q_OBJECT

private slots:
    void impactGrowsWithTheBand_data();
    void impactGrowsWithTheBand();
    void shakenPictureIsDrawnWhereTheShakeIs();
    void reducedMotionOnlyFlashes();
    void lightBlowEndsWellBeforeHeavyOne();
    void punchStrikesThePictureItShows();
    void newPictureEndsTheStrike();
    void lessMotionFromDesktopSettings_data();
    void lessMotionFromDesktopSettings();
    void motionQuestionEndsWithItsOwner_data();
    void motionQuestionEndsWithItsOwner();
    void lessMotionFromTheDesktopsConfigFolder_data();
    void lessMotionFromTheDesktopsConfigFolder();
    void suggestedName_data();
    void suggestedName();
    void savedPictureIsTheOneShown_data();
    void savedPictureIsTheOneShown();
    void existingFileReplacedOnlyOnYes_data();
    void existingFileReplacedOnlyOnYes();
    void linkReplacedItselfOnlyOnYes_data();
    void linkReplacedItselfOnlyOnYes();
    void copyInEveryPhase();
    void menuOffersTheShownPictureInEveryPhase();
};

void TestPunchResult::impactGrowsWithTheBand_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("leastReach"); // the farthest the picture moves, at least
    QTest::addColumn<int>("mostReach");  // and at most, in pixels
    QTest::addColumn<double>("leastFlash");
    QTest::addColumn<double>("mostFlash");

    QTest::newRow("band 1 is a tap") << 1 << 1 << 3 << 0.1 << 0.3;
    QTest::newRow("band 3 rocks it") << 3 << 5 << 8 << 0.3 << 0.6;
    QTest::newRow("band 5 is a knockout") << 5 << 10 << 14 << 0.6 << 0.8;
}

// Stepped through every 5 ms: how far it throws the picture and how bright it flashes grow with
// the band, it is over within 300 ms, and the picture is then exactly in its place.
void TestPunchResult::impactGrowsWithTheBand()
{
    QFETCH(int, band);
    QFETCH(int, leastReach);
    QFETCH(int, mostReach);
    QFETCH(double, leastFlash);
    QFETCH(double, mostFlash);

    StruckBox struck;
    struck.box.strike(band, 5);
    const qint64 start = struck.now;
    int farthest = 0;
    qreal brightest = 0;
    qint64 lastMoved = -1;
    while (struck.box.isStriking()) {
        const impact::Frame frame = struck.box.impactNow();
        farthest = std::max(farthest, reach(frame.offset));
        brightest = std::max(brightest, frame.flash);
        if (!frame.offset.isNull())
            lastMoved = struck.now - start;
        struck.now += 5;
        QVERIFY2(struck.now - start <= impact::kLongestMs + 5, "still striking after 300 ms");
    }
    QVERIFY2(farthest >= leastReach && farthest <= mostReach,
             qPrintable(QString::number(farthest)));
    QVERIFY2(brightest >= leastFlash && brightest <= mostFlash,
             qPrintable(QString::number(brightest)));
    QVERIFY(lastMoved > 0); // it shakes on, not only at the blow
    QCOMPARE(struck.box.impactNow(), impact::Frame{});
    QCOMPARE(struck.shown(), struck.picture);
}

// What the box paints follows the shake: the picture moved by the offset, and the flash's white
// over it.
void TestPunchResult::shakenPictureIsDrawnWhereTheShakeIs()
{
    StruckBox struck;
    struck.box.strike(5, 5);
    // The blow itself: thrown sideways under the brightest flash.
    const impact::Frame blow = struck.box.impactNow();
    QVERIFY(!blow.offset.isNull());
    QVERIFY(blow.flash > 0);
    const QImage flashed = struck.shown();
    const QPoint inside(120, 170);
    QVERIFY(qGray(flashed.pixel(inside + blow.offset)) > qGray(struck.picture.pixel(inside)) + 20);

    // Later the flash is over while the picture still swings.
    impact::Frame swing;
    for (int i = 0; i < 60 && (swing.offset.isNull() || swing.flash > 0); ++i) {
        struck.now += 5;
        swing = struck.box.impactNow();
    }
    QVERIFY(!swing.offset.isNull());
    QCOMPARE(swing.flash, 0.0);
    const QImage shaken = struck.shown();
    for (const QPoint at : {QPoint(40, 60), inside, QPoint(200, 300)})
        QCOMPARE(shaken.pixel(at + swing.offset), struck.picture.pixel(at));
}

// How long a strike of the band lasts in the box, to 5 ms.
qint64 strikeLasts(int band)
{
    StruckBox struck;
    struck.box.strike(band, 5);
    const qint64 start = struck.now;
    while (struck.box.isStriking() && struck.now - start < 10000) {
        struck.now += 5;
        struck.box.impactNow();
    }
    return struck.now - start;
}

// A tap is over well before the heaviest blow's shake, which takes up to its longest.
void TestPunchResult::lightBlowEndsWellBeforeHeavyOne()
{
    const qint64 tap = strikeLasts(1);
    const qint64 heaviest = strikeLasts(5);
    QVERIFY2(tap * 3 <= heaviest * 2,
             qPrintable(QStringLiteral("%1 ms and %2 ms").arg(tap).arg(heaviest)));
    QVERIFY(heaviest >= impact::kLongestMs - 5);
}

void TestPunchResult::reducedMotionOnlyFlashes()
{
    StruckBox struck;
    struck.box.setMotionReduced(true);
    struck.box.strike(5, 5);
    QVERIFY(struck.box.impactNow().flash > 0.5);
    while (struck.box.isStriking()) {
        QCOMPARE(struck.box.impactNow().offset, QPoint());
        struck.now += 5;
    }
    QCOMPARE(struck.shown(), struck.picture);
}

// The band's picture shows in the click that punched, and is struck then, lighter or heavier
// with its band; the punch sound has played before. The window passes less motion on.
void TestPunchResult::punchStrikesThePictureItShows()
{
    for (const bool lessMotion : {false, true}) {
        int farthest[6] = {};
        for (const int band : {1, 5}) {
            Game game;
            qint64 now = 0;
            game.target->setTimeSource([&now] { return now; });
            game.form.setMotionReduced(lessMotion);
            punchInto(game, band);
            QVERIFY(game.target->isStriking());
            QVERIFY(game.sounds.contains(QStringLiteral("punch play %1").arg(band)));
            QVERIFY(game.target->impactNow().flash > 0);
            for (; game.target->isStriking(); now += 5)
                farthest[band] = std::max(farthest[band], reach(game.target->impactNow().offset));
            QCOMPARE(game.target->impactNow(), impact::Frame{});
        }
        if (lessMotion) {
            QCOMPARE(farthest[1], 0);
            QCOMPARE(farthest[5], 0);
        } else {
            QVERIFY(farthest[1] > 0);
            QVERIFY(farthest[5] > 2 * farthest[1]);
        }
    }
}

// A picture that replaces the struck one, as the heal's, stands still at once.
void TestPunchResult::newPictureEndsTheStrike()
{
    StruckBox struck;
    struck.box.strike(5, 5);
    QVERIFY(struck.box.isStriking());
    struck.box.setPicture(struck.picture.mirrored(true, false));
    QVERIFY(!struck.box.isStriking());
    QCOMPARE(struck.box.impactNow(), impact::Frame{});
}

void TestPunchResult::lessMotionFromDesktopSettings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("lessMotion");

    const QString kde = QStringLiteral("kdeglobals");
    const QString gtk3 = QStringLiteral("gtk-3.0/settings.ini");
    QTest::newRow("no settings at all") << QString() << QByteArray() << false;
    QTest::newRow("KDE at instant speed")
        << kde << QByteArray("[KDE]\nAnimationDurationFactor=0\n") << true;
    QTest::newRow("KDE slowed down")
        << kde << QByteArray("[KDE]\nAnimationDurationFactor=2\n") << false;
    QTest::newRow("KDE's factor in another group")
        << kde << QByteArray("[General]\nAnimationDurationFactor=0\n") << false;
    QTest::newRow("KDE rubbish") << kde << QByteArray("[KDE]\nAnimationDurationFactor=fast\n")
                                 << false;
    QTest::newRow("GTK 3 animations off")
        << gtk3 << QByteArray("[Settings]\ngtk-enable-animations=false\n") << true;
    QTest::newRow("GTK 4 animations off as 0")
        << QStringLiteral("gtk-4.0/settings.ini")
        << QByteArray("[Settings]\ngtk-enable-animations = 0\n") << true;
    QTest::newRow("GTK animations on")
        << gtk3 << QByteArray("[Settings]\ngtk-enable-animations=true\n") << false;
    QTest::newRow("a folder in the settings file's place") << kde << QByteArray("/") << false;
}

void TestPunchResult::lessMotionFromDesktopSettings()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, lessMotion);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QDir folder(config.path());
    if (!file.isEmpty()) {
        QVERIFY(folder.mkpath(QFileInfo(folder.filePath(file)).path()));
        if (content == "/")
            QVERIFY(folder.mkpath(file));
        else
            writeFile(folder.filePath(file), content);
    }
    QCOMPARE(startup::settingsAskLessMotion(config.path()), lessMotion);
}

// What GNOME's gsettings does in each row: a script that writes its process id, then does it.
void TestPunchResult::motionQuestionEndsWithItsOwner_data()
{
    QTest::addColumn<QByteArray>("gsettings"); // empty: there is none
    QTest::addColumn<int>("answer");           // 1: less motion, 0: as always, -1: none
    QTest::addColumn<bool>("endsByItself");    // or only with the question

    QTest::newRow("animations off: less motion") << QByteArray("echo false") << 1 << true;
    QTest::newRow("animations on: as always") << QByteArray("echo true") << 0 << true;
    QTest::newRow("a failing gsettings answers nothing")
        << QByteArray("echo false; exit 1") << -1 << true;
    QTest::newRow("no gsettings at all answers nothing") << QByteArray() << -1 << true;
    QTest::newRow("a hanging gsettings is killed with the question, unanswered")
        << QByteArray("exec /bin/sleep 60") << -1 << false;
    QTest::newRow("a flood of output is no answer, and is stopped")
        << QByteArray("exec /usr/bin/yes false") << -1 << true;
}

void TestPunchResult::lessMotionFromTheDesktopsConfigFolder_data()
{
    QTest::addColumn<QString>("where"); // of kdeglobals, in XDG_CONFIG_HOME
    QTest::addColumn<bool>("lessMotion");
    QTest::newRow("the desktop's config folder is read") << "" << true;
    QTest::newRow("the game's own config folder is not") << "game" << false;
}

// The desktop's settings come from its config folder, XDG_CONFIG_HOME, as the desktop keeps them.
void TestPunchResult::lessMotionFromTheDesktopsConfigFolder()
{
    QFETCH(QString, where);
    QFETCH(bool, lessMotion);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir there(folder.path());
    QVERIFY(there.mkpath(QStringLiteral("bin")) && there.mkpath(QStringLiteral("config")));
    // No gsettings to answer instead.
    const ScopedEnvironment path("PATH", QFile::encodeName(there.filePath(QStringLiteral("bin"))));
    const ScopedEnvironment config("XDG_CONFIG_HOME",
                                   QFile::encodeName(there.filePath(QStringLiteral("config"))));
    const QString kdeglobals =
        QDir(where.isEmpty()
                 ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                 : QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(QStringLiteral("kdeglobals"));
    QVERIFY(kdeglobals.startsWith(there.filePath(QStringLiteral("config"))));
    QVERIFY(QDir().mkpath(QFileInfo(kdeglobals).path()));
    writeFile(kdeglobals, "[KDE]\nAnimationDurationFactor=0\n");

    QList<bool> answers;
    startup::MotionQuestion question;
    connect(&question, &startup::MotionQuestion::answered,
            [&answers](bool less) { answers << less; });
    // The settings answer as the question is asked; only gsettings, not here, could later.
    question.ask();
    QCOMPARE(answers, lessMotion ? QList<bool>{true} : QList<bool>());
}

// The question is asked on its own, and whatever gsettings does, nothing of it outlives the
// question: no answer after it, no process, and no wait for one that hangs.
void TestPunchResult::motionQuestionEndsWithItsOwner()
{
    QFETCH(QByteArray, gsettings);
    QFETCH(int, answer);
    QFETCH(bool, endsByItself);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir there(folder.path());
    QVERIFY(there.mkpath(QStringLiteral("bin")) && there.mkpath(QStringLiteral("config")));
    const QString pidFile = there.filePath(QStringLiteral("pid"));
    if (!gsettings.isEmpty()) {
        const QString program = there.filePath(QStringLiteral("bin/gsettings"));
        writeFile(program, "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + "'\n" +
                               gsettings + '\n');
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // Only this folder's programs, and no settings files to answer first: the scripts name the
    // system's by their paths.
    const ScopedEnvironment path("PATH", QFile::encodeName(there.filePath(QStringLiteral("bin"))));
    const ScopedEnvironment config("XDG_CONFIG_HOME",
                                   QFile::encodeName(there.filePath(QStringLiteral("config"))));

    QList<bool> answers;
    auto question = std::make_unique<startup::MotionQuestion>();
    connect(question.get(), &startup::MotionQuestion::answered,
            [&answers](bool lessMotion) { answers << lessMotion; });
    question->ask();
    question->ask(); // asked once
    if (gsettings.isEmpty()) {
        QTest::qWait(200);
        QVERIFY(answers.isEmpty());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile(pidFile).size() > 0, 20000);
    QFile pidText(pidFile);
    QVERIFY(pidText.open(QIODevice::ReadOnly));
    const qint64 pid = pidText.readAll().trimmed().toLongLong();
    QVERIFY(pid > 0);
    if (endsByItself) {
        QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), 20000);
    } else {
        QTest::qWait(300);
        QVERIFY(!processGone(pid));
    }
    QCoreApplication::processEvents();
    question.reset();
    QVERIFY(processGone(pid));
    QCoreApplication::processEvents();
    QCOMPARE(answers, answer < 0 ? QList<bool>() : QList<bool>{answer == 1});
}

void TestPunchResult::suggestedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("suggested");

    QTest::newRow("a name and its band") << "The Boss" << 4 << "the-boss-band-4.png";
    QTest::newRow("the singer, unharmed") << "" << 0 << "the-singer.png";
    QTest::newRow("the singer hurt") << "" << 5 << "the-singer-band-5.png";
    QTest::newRow("no folders or dots in a shared target's name")
        << "../../etc/passwd" << 2 << "etc-passwd-band-2.png";
    QTest::newRow("letters of any script stay") << "Zoë Ünal" << 1 << "zoë-ünal-band-1.png";
    QTest::newRow("a name of signs alone") << "!!! ???" << 3 << "target-band-3.png";
    QTest::newRow("a long name is cut")
        << QString(300, u'a') << 1 << QString(60, u'a') + QStringLiteral("-band-1.png");
}

void TestPunchResult::suggestedName()
{
    QFETCH(QString, name);
    QFETCH(int, band);
    QFETCH(QString, suggested);
    QCOMPARE(keptPicture::suggestedName(name, band), suggested);
}

void TestPunchResult::savedPictureIsTheOneShown_data()
{
    QTest::addColumn<QString>("asked");   // the name the player gave
    QTest::addColumn<QString>("written"); // the file written
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("PNG") << "punched.png"
                         << "punched.png" << QByteArray("png");
    QTest::newRow("JPEG by its suffix") << "punched.JPG"
                                        << "punched.JPG" << QByteArray("jpeg");
    QTest::newRow("no suffix is PNG") << "punched"
                                      << "punched.png" << QByteArray("png");
    QTest::newRow("another suffix is PNG") << "punched.gif"
                                           << "punched.gif.png" << QByteArray("png");
}

// After a punch, the file holds the band's picture as the player sees it.
void TestPunchResult::savedPictureIsTheOneShown()
{
    QFETCH(QString, asked);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);

    Game game;
    punchInto(game, 5);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir there(folder.path());
    QVERIFY(game.form.savePicture(there.filePath(asked)));
    QCOMPARE(there.entryList(QDir::Files), QStringList{written});
    QImageReader reader(there.filePath(written));
    QCOMPARE(reader.format(), format);
    const QImage saved = reader.read();
    QCOMPARE(saved.size(), game.target->picture().size());
    // All of the band's picture, as its file has it, though the box shows a column less.
    QCOMPARE(saved.size(), QSize(files::kFrameWidth, files::kFrameHeight));
    QCOMPARE(GameFolder::bandShown(saved), 5);
    if (format == "png")
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
                 game.target->picture().convertToFormat(QImage::Format_RGB32));
    QVERIFY(game.warnings.isEmpty());
}

void TestPunchResult::existingFileReplacedOnlyOnYes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("kept on no") << false;
    QTest::newRow("replaced on yes") << true;
}

void TestPunchResult::existingFileReplacedOnlyOnYes()
{
    QFETCH(bool, yes);
    Game game;
    ReplaceAnswer answer{yes, {}};
    game.form.setReplaceQuestion([&answer](const QString &path) {
        answer.asked << path;
        return answer.yes;
    });
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("mine.png"));
    writeFile(path, "the player's own file");

    QCOMPARE(game.form.savePicture(path), yes);
    QCOMPARE(answer.asked, QStringList{path});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray now = file.readAll();
    if (yes)
        QCOMPARE(GameFolder::bandShown(QImage::fromData(now)), 0);
    else
        QCOMPARE(now, QByteArray("the player's own file"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("mine.png")});

    // A new file is written without a question.
    const QString fresh = QDir(folder.path()).filePath(QStringLiteral("fresh.png"));
    QVERIFY(game.form.savePicture(fresh));
    QCOMPARE(answer.asked.size(), 1);
}

void TestPunchResult::linkReplacedItselfOnlyOnYes_data()
{
    QTest::addColumn<bool>("dangling"); // the link points at nothing
    QTest::addColumn<bool>("yes");
    QTest::newRow("a link to a file elsewhere is kept on no") << false << false;
    QTest::newRow("a link to a file elsewhere is replaced itself on yes, the file stays")
        << false << true;
    QTest::newRow("a dangling link is kept on no, nothing made where it points") << true << false;
    QTest::newRow("a dangling link is replaced itself on yes, nothing made where it points")
        << true << true;
}

// Saving onto a symbolic link asks about the link, naming where it points, and replaces the link
// alone: the file it points to, or the place where none is, is never written.
void TestPunchResult::linkReplacedItselfOnlyOnYes()
{
    QFETCH(bool, dangling);
    QFETCH(bool, yes);
    Game game;
    ReplaceAnswer answer{yes, {}};
    game.form.setReplaceQuestion([&answer](const QString &path) {
        answer.asked << path;
        return answer.yes;
    });
    QTemporaryDir elsewhere;
    QTemporaryDir folder;
    QVERIFY(elsewhere.isValid() && folder.isValid());
    const QString pointed = elsewhere.filePath(QStringLiteral("notes.txt"));
    if (!dangling)
        writeFile(pointed, "the player's notes");
    const QString link = folder.filePath(QStringLiteral("link.png"));
    QVERIFY(QFile::link(pointed, link));
    const QString question = keptPicture::replaceQuestion(link);
    QVERIFY2(question.contains(QStringLiteral("\"link.png\" is a link to \"%1\"").arg(pointed)),
             qPrintable(question));

    QCOMPARE(game.form.savePicture(link), yes);
    QCOMPARE(answer.asked, QStringList{link});
    const QFileInfo saved(link);
    QCOMPARE(saved.isSymLink(), !yes);
    if (yes) {
        QFile file(link);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(GameFolder::bandShown(QImage::fromData(file.readAll())), 0);
    }
    QCOMPARE(QDir(folder.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("link.png")});
    if (dangling) {
        QVERIFY(!QFileInfo::exists(pointed));
        QVERIFY(
            QDir(elsewhere.path())
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    } else {
        QFile file(pointed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the player's notes"));
    }
    QVERIFY(game.warnings.isEmpty());
}

// Ctrl+C copies the picture shown, whatever the phase and wherever the focus is but in the war
// cry's text.
void TestPunchResult::copyInEveryPhase()
{
    Game game;
    game.form.activateWindow(); // shortcuts go to the active window
    QVERIFY(QTest::qWaitForWindowActive(&game.form));
    QClipboard *clipboard = QGuiApplication::clipboard();
    const auto copied = [&] {
        clipboard->clear();
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return QImage();
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
        return clipboard->image().convertToFormat(QImage::Format_RGB32);
    };
    game.distance->setFocus();
    QCOMPARE(GameFolder::bandShown(copied()), 0);
    QCOMPARE(copied(), game.target->picture().convertToFormat(QImage::Format_RGB32));
    punchInto(game, 5);
    QCOMPARE(game.phase(), Phase::Result);
    QCOMPARE(GameFolder::bandShown(copied()), 5);

    // In the war cry's text, Ctrl+C copies the text selected there.
    game.clickOn(game.healing);
    game.selector->setFocus();
    game.selector->lineEdit()->selectAll();
    QTest::keyClick(game.selector->lineEdit(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QString::fromLatin1(bout::kStartingCry));
}

void TestPunchResult::menuOffersTheShownPictureInEveryPhase()
{
    Game game;
    const auto entry = [](const QMenu &menu, const QString &text) -> QAction * {
        for (QAction *action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    };
    for (int bout = 0; bout < 2; ++bout) {
        QMenu menu;
        game.form.fillTargetMenu(&menu);
        QAction *save = entry(menu, QStringLiteral("Save picture…"));
        QAction *copy = entry(menu, QStringLiteral("Copy picture"));
        QVERIFY(save && save->isEnabled());
        QVERIFY(copy && copy->isEnabled());
        QGuiApplication::clipboard()->clear();
        copy->trigger();
        QCOMPARE(GameFolder::bandShown(QGuiApplication::clipboard()->image()), bout ? 5 : 0);
        if (!bout)
            punchInto(game, 5);
    }
}

QTEST_MAIN(TestPunchResult)
#include "tst_punch_result.moc"
