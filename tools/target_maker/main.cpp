// SPDX-License-Identifier: GPL-3.0-or-later
// pugnaro-target: makes a target for the game from any photo. With no arguments, as started
// from a desktop, it asks for the photo and the name in dialogs.
#include "face_choice.h"
#include "fitting.h"
#include "photo_reader.h"
#include "photo_to_target.h"
#include "target_dialog.h"
#include "target_store.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

namespace {

constexpr char kProgram[] = "pugnaro-target";
// Without the leading dashes.
constexpr char kForGame[] = "for-game";

const char kDescription[] =
    "Makes a target for Pugnaro 2 from a photo: the face is found, the photo fitted to the\n"
    "game's frame, and the five pictures of growing damage drawn over it. The target goes to\n"
    "$XDG_DATA_HOME/pugnaro/targets/NAME (~/.local/share/... by default), with a menu entry\n"
    "\"Punch NAME\" that starts the game there. Nothing is ever overwritten unless --replace\n"
    "is given. With no arguments it asks for the photo and the name in dialogs.\n"
    "The game starts it with --for-game, alone, to switch to the target made.\n"
    "\n"
    "Examples:\n"
    "  pugnaro-target boss.jpg --name \"The Boss\"\n"
    "  pugnaro-target boss.jpg --name \"The Boss\" --replace\n"
    "  pugnaro-target group.png --faces\n"
    "  pugnaro-target group.png --name Uncle --face 2\n"
    "  pugnaro-target group.png --name Uncle --face 410,120,180,180\n"
    "  pugnaro-target --list\n"
    "  pugnaro-target --remove \"The Boss\"\n"
    "  cd ~/.local/share/pugnaro/targets/the-boss && pugnaro";

int fail(const QString &message)
{
    QTextStream(stderr) << kProgram << ": " << message << '\n';
    return EXIT_FAILURE;
}

int runCommandLine(const QStringList &arguments)
{
    QTextStream out(stdout);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("The target's name, shown in the menu."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption face(QStringLiteral("face"),
                                  QStringLiteral("The face to punch: N, the Nth of those --faces "
                                                 "lists, or its box X,Y,W,H in the photo's "
                                                 "pixels, at least %1 on a side, when it is not "
                                                 "found or the wrong one is.")
                                      .arg(maker::kSmallestFaceSide),
                                  QStringLiteral("N|X,Y,W,H"));
    const QCommandLineOption faces(QStringLiteral("faces"),
                                   QStringLiteral("Lists the faces found in the photo, the one "
                                                  "used first, as N: X,Y,W,H, and writes "
                                                  "nothing."));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("Replaces the pictures of a target of that "
                                                    "name, all at once, so that a failure leaves "
                                                    "the old ones; other files in its folder "
                                                    "stay."));
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("Lists the targets: folder name, name, folder."));
    const QCommandLineOption remove(QStringLiteral("remove"),
                                    QStringLiteral("Removes the files this tool made for a "
                                                   "target, and its menu entry."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption forGame(
        QString::fromLatin1(kForGame),
        QStringLiteral("For the game's use: asks in dialogs as with no arguments, then prints "
                       "the new target's folder, and starts no game. Alone."));
    parser.addOptions({help, name, face, faces, replace, list, remove, forGame});
    parser.addPositionalArgument(QStringLiteral("PHOTO"),
                                 QStringLiteral("A photo: JPEG, PNG, HEIC, AVIF, WebP and more."));
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        out << parser.helpText();
        return EXIT_SUCCESS;
    }

    // --list, --remove and --for-game each do one thing alone: what else is given would be left
    // undone. --for-game alone never comes here: main() opens the dialogs.
    const QStringList photos = parser.positionalArguments();
    const std::pair<const QCommandLineOption &, const char *> loneOptions[] = {
        {list, "lists the targets"},
        {remove, "removes a target"},
        {forGame, "asks in dialogs, for the game"}};
    for (const auto &[lone, does] : loneOptions) {
        if (!parser.isSet(lone))
            continue;
        for (const QCommandLineOption *other :
             {&list, &remove, &forGame, &name, &face, &faces, &replace})
            if (other != &lone && parser.isSet(*other))
                return fail(
                    QStringLiteral("--%1 cannot go with --%2: it only %3")
                        .arg(lone.names().front(), other->names().front(), QLatin1String(does)));
        if (!photos.isEmpty())
            return fail(QStringLiteral("--%1 cannot go with a photo: it only %2")
                            .arg(lone.names().front(), QLatin1String(does)));
    }

    QString error;
    const std::optional<maker::Store> store = maker::Store::find(&error);
    if (!store)
        return fail(error);
    if (parser.isSet(list)) {
        for (const QString &line : store->list())
            out << line << '\n';
        return EXIT_SUCCESS;
    }
    if (parser.isSet(remove)) {
        const QString wanted = parser.value(remove);
        const std::optional<targets::ListedTarget> found = store->targetNamed(wanted);
        if (!found)
            return fail(QStringLiteral("there is no target named \"%1\" (--list lists them)")
                            .arg(wanted.trimmed()));
        QStringList kept;
        if (!store->remove(found->folderName, &kept, &error))
            return fail(error);
        out << "removed the target \"" << found->name << "\"\n";
        if (!kept.isEmpty())
            out << "kept " << store->folder(found->folderName)
                << ", which holds files not made here: " << kept.join(QLatin1String(", "))
                << "; it is no target now, and a new target of that name gets another folder\n";
        return EXIT_SUCCESS;
    }

    if (photos.size() != 1)
        return fail(QStringLiteral("give one photo and --name NAME (see --help)"));
    const bool listFaces = parser.isSet(faces);
    if (!listFaces && !parser.isSet(name))
        return fail(QStringLiteral("give the target a name with --name NAME"));
    const QString targetName = parser.value(name);
    const QString firstFolder =
        listFaces ? QString() : maker::Store::firstFolderName(targetName, &error);
    if (!listFaces && firstFolder.isEmpty())
        return fail(error);
    const QImage photo = maker::readPhoto(photos.front(), &error);
    if (photo.isNull()) // without a reason when memory ran out after reading
        return fail(error.isEmpty() ? QStringLiteral("not enough memory to hold the photo")
                                    : error);
    std::optional<maker::FoundFaces> found;
    if (listFaces || parser.isSet(face)) {
        found = maker::findFaces(photo, &error);
        if (!found)
            return fail(error);
    }
    if (listFaces) {
        for (std::size_t i = 0; i < found->size(); ++i) {
            const QRect box = (*found)[i].face.box.toRect();
            out << i + 1 << ": " << box.x() << ',' << box.y() << ',' << box.width() << ','
                << box.height() << '\n';
        }
        return EXIT_SUCCESS;
    }
    std::optional<QRectF> faceBox;
    if (parser.isSet(face)) {
        const QString chosen = parser.value(face).trimmed();
        bool number = false;
        const int n = chosen.toInt(&number);
        if (number && (n < 1 || n > int(found->size())))
            return fail(found->empty()
                            ? QStringLiteral("--face %1: no face was found in the photo; "
                                             "--face X,Y,W,H marks it")
                                  .arg(chosen)
                            : QStringLiteral("--face %1: the photo has faces 1 to %2 (see "
                                             "--faces)")
                                  .arg(chosen)
                                  .arg(found->size()));
        if (number)
            faceBox = (*found)[std::size_t(n - 1)].face.box;
        else if (!(faceBox = maker::parseFaceBox(chosen, photo.size(), &error)))
            return fail(error);
    }
    const std::optional<targets::ListedTarget> existing = store->targetNamed(targetName);
    if (existing && !parser.isSet(replace))
        return fail(QStringLiteral("a target named \"%1\" exists already in %2; --replace "
                                   "replaces it")
                        .arg(existing->name, store->folder(existing->folderName)));
    // Names that make the same folder name are different targets: --replace never takes
    // another's place, and a new target of this name gets a folder of its own.
    if (!existing && parser.isSet(replace))
        if (const std::optional<targets::ListedTarget> other = store->targetIn(firstFolder))
            return fail(
                QStringLiteral("there is no target named \"%1\" to replace; \"%2\" in %3 "
                               "is another and stays (without --replace a new target "
                               "is made)")
                    .arg(targetName.trimmed(), other->name, store->folder(other->folderName)));
    const QString folderName =
        existing ? existing->folderName : store->newFolderName(targetName, &error);
    if (folderName.isEmpty())
        return fail(error);

    const std::optional<maker::Made> made =
        found ? maker::makePictures(photo, *found, faceBox, &error)
              : maker::makePictures(photo, faceBox, &error);
    if (!made)
        return fail(error);
    out << made->faceNote << '\n';
    if (!made->softNote.isEmpty())
        out << made->softNote << '\n';
    if (!store->write(folderName, targetName, made->pictures, made->sharp ? &*made->sharp : nullptr,
                      existing.has_value(), &error))
        return fail(error);
    out << "made the target \"" << targetName.trimmed() << "\" in " << store->folder(folderName)
        << "\nmenu entry " << store->desktopEntry(folderName) << '\n';
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    // libpng's remarks on a photo's colour profile are nothing a player can act on, and would
    // bury the one line the tool says.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.info=false"));
    // Memory that runs out where no null picture shows it ends the run with its reason; a
    // target half made is cleared as the stack unwinds.
    try {
        const bool forGame = argc == 2 && QByteArray(argv[1]) == QByteArray("--") + kForGame;
        if (argc == 1 || forGame) {
            QApplication app(argc, argv);
            return runDialogs(forGame);
        }
        // The command line draws and writes without a display.
        QCoreApplication app(argc, argv);
        return runCommandLine(QCoreApplication::arguments());
    } catch (const std::exception &failure) {
        return fail(
            QStringLiteral("stopped: %1").arg(QString::fromLocal8Bit(failure.what()).simplified()));
    }
}
