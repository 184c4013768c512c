// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "face_choice.h"
#include "fitting.h"
#include "game_files.h"
#include "photo_file.h"
#include "photo_reader.h"
#include "photo_to_target.h"
#include "target_store.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace maker {

namespace {

const char kDescription[] =
    "Makes a target for Pugnaro 2 from a photo: the face is found, the photo fitted to the\n"
    "game's frame, and the five pictures of growing damage drawn over it. The target goes to\n"
    "$XDG_DATA_HOME/pugnaro/targets/NAME (~/.local/share/... by default), with a menu entry\n"
    "\"Punch NAME\" that starts the game there. Nothing is ever overwritten unless --replace\n"
    "is given. With no arguments it asks for the photo and the name in dialogs.\n"
    "The game starts it with --for-game, alone or with one photo, to switch to the target\n"
    "made; given one, the dialogs ask for no photo.\n"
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
// The help above counts the damaged pictures in words.
static_assert(files::kBandPictures.size() == 5,
              "the help counts five pictures of damage: say there how many cmake/game_files.cmake "
              "lists");

// Every option the tool takes.
struct Options
{
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help.")};
    const QCommandLineOption name{QStringLiteral("name"),
                                  QStringLiteral("The target's name, shown in the menu."),
                                  QStringLiteral("NAME")};
    const QCommandLineOption face{
        QStringLiteral("face"),
        QStringLiteral("The face to punch: N, the Nth of those --faces lists, or its box X,Y,W,H "
                       "in the photo's pixels, at least %1 on a side, when it is not found or "
                       "the wrong one is.")
            .arg(kSmallestFaceSide),
        QStringLiteral("N|X,Y,W,H")};
    const QCommandLineOption faces{QStringLiteral("faces"),
                                   QStringLiteral("Lists the faces found in the photo, the one "
                                                  "used first, as N: X,Y,W,H, and writes "
                                                  "nothing.")};
    const QCommandLineOption replace{QStringLiteral("replace"),
                                     QStringLiteral("Replaces the pictures of a target of that "
                                                    "name, all at once, so that a failure leaves "
                                                    "the old ones; other files in its folder "
                                                    "stay.")};
    const QCommandLineOption list{QStringLiteral("list"),
                                  QStringLiteral("Lists the targets: folder name, name, folder.")};
    const QCommandLineOption remove{QStringLiteral("remove"),
                                    QStringLiteral("Removes the files this tool made for a "
                                                   "target, and its menu entry."),
                                    QStringLiteral("NAME")};
    const QCommandLineOption forGame{
        QString::fromLatin1(kForGame),
        QStringLiteral("For the game's use: asks in dialogs as with no arguments, or with the "
                       "one photo given already, then prints the new target's folder, and starts "
                       "no game. With no other option.")};
};

// A new target, or one replaced, as the command line asks for it.
struct Order
{
    QString photo;
    QString name;
    std::optional<QString> face; // as --face gives it
    bool replace = false;
};

// The face the damage is drawn round: the faces found, when they were looked for, and the box
// --face chose; neither when the best face found is taken.
struct Face
{
    std::optional<FoundFaces> found;
    std::optional<QRectF> box;
};

// --list, --remove and --for-game each do one thing alone: what else is given would be left
// undone. --for-game takes one photo, the one the player gave the game. The reason when one of
// them has company; empty otherwise.
QString loneOptionMistake(const QCommandLineParser &parser, const Options &options)
{
    const QStringList photos = parser.positionalArguments();
    const std::pair<const QCommandLineOption &, const char *> loneOptions[] = {
        {options.list, "lists the targets"},
        {options.remove, "removes a target"},
        {options.forGame, "asks in dialogs, for the game"}};
    for (const auto &[lone, does] : loneOptions) {
        if (!parser.isSet(lone))
            continue;
        for (const QCommandLineOption *other :
             {&options.list, &options.remove, &options.forGame, &options.name, &options.face,
              &options.faces, &options.replace})
            if (other != &lone && parser.isSet(*other))
                return QStringLiteral("--%1 cannot go with --%2: it only %3")
                    .arg(lone.names().front(), other->names().front(), QLatin1String(does));
        if (&lone == &options.forGame && photos.size() > 1)
            return QStringLiteral("--%1 takes one photo at most: it only %2")
                .arg(lone.names().front(), QLatin1String(does));
        if (&lone != &options.forGame && !photos.isEmpty())
            return QStringLiteral("--%1 cannot go with a photo: it only %2")
                .arg(lone.names().front(), QLatin1String(does));
    }
    return {};
}

// Every option and the photo, in parser.
void describeArguments(QCommandLineParser &parser, const Options &options)
{
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addOptions({options.help, options.name, options.face, options.faces, options.replace,
                       options.list, options.remove, options.forGame});
    parser.addPositionalArgument(QStringLiteral("PHOTO"),
                                 QStringLiteral("A photo: JPEG, PNG, HEIC, AVIF, WebP and more."));
}

// Parses the arguments into parser and checks the options that go alone. The exit status when
// the run ends here, with the help shown or a mistake told; none when a job is to be done.
// --for-game with at most one photo never comes here: main() opens the dialogs.
std::optional<int> parseArguments(QCommandLineParser &parser, const Options &options,
                                  const QStringList &arguments)
{
    describeArguments(parser, options);
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(options.help)) {
        QTextStream(stdout) << parser.helpText();
        return EXIT_SUCCESS;
    }
    if (const QString mistake = loneOptionMistake(parser, options); !mistake.isEmpty())
        return fail(mistake);
    return std::nullopt;
}

int listTargets(const Store &store)
{
    QTextStream out(stdout);
    for (const QString &line : store.list())
        out << line << '\n';
    return EXIT_SUCCESS;
}

int removeTarget(const Store &store, const QString &wanted)
{
    const std::optional<ListedTarget> found = store.targetNamed(wanted);
    if (!found)
        return fail(QStringLiteral("there is no target named \"%1\" (--list lists them)")
                        .arg(wanted.trimmed()));
    QString error;
    QStringList kept;
    if (!store.remove(found->folderName, &kept, &error))
        return fail(error);
    QTextStream out(stdout);
    out << "removed the target \"" << found->name << "\"\n";
    if (!kept.isEmpty())
        out << "kept " << store.folder(found->folderName)
            << ", which holds files not made here: " << kept.join(QLatin1String(", "))
            << "; it is no target now, and a new target of that name gets another folder\n";
    return EXIT_SUCCESS;
}

// The photo, or a null picture with the reason in error.
QImage photoAt(const QString &path, QString *error)
{
    const QImage photo = maker::readPhoto(path, error);
    if (photo.isNull() && error->isEmpty()) // memory ran out after reading
        *error = picture::notEnoughMemory();
    return photo;
}

int listFaces(const QString &photoPath)
{
    QString error;
    const QImage photo = photoAt(photoPath, &error);
    if (photo.isNull())
        return fail(error);
    const std::optional<FoundFaces> found = findFaces(photo, &error, Eyes::Usual);
    if (!found)
        return fail(error);
    QTextStream out(stdout);
    for (std::size_t i = 0; i < found->size(); ++i) {
        const QRect box = (*found)[i].face.box.toRect();
        out << i + 1 << ": " << box.x() << ',' << box.y() << ',' << box.width() << ','
            << box.height() << '\n';
    }
    return EXIT_SUCCESS;
}

// The box --face chose: the Nth face found, or a box given in the photo's pixels. None with a
// reason when there is no such face or the box does not fit the photo.
std::optional<QRectF> chosenFace(const QString &chosen, const FoundFaces &found, QSize photo,
                                 QString *error)
{
    bool number = false;
    const int n = chosen.toInt(&number);
    if (!number)
        return parseFaceBox(chosen, photo, error);
    if (n >= 1 && n <= int(found.size()))
        return found[std::size_t(n - 1)].face.box;
    *error = found.empty() ? QStringLiteral("--face %1: no face was found in the photo; "
                                            "--face X,Y,W,H marks it")
                                 .arg(chosen)
                           : QStringLiteral("--face %1: the photo has faces 1 to %2 (see --faces)")
                                 .arg(chosen)
                                 .arg(found.size());
    return std::nullopt;
}

// The face --face asks for, found in the photo first; none with a reason when it cannot be.
std::optional<Face> faceFor(const Order &order, const QImage &photo, QString *error)
{
    Face face;
    if (!order.face)
        return face;
    face.found = findFaces(photo, error);
    if (!face.found)
        return std::nullopt;
    face.box = chosenFace(order.face->trimmed(), *face.found, photo.size(), error);
    if (!face.box)
        return std::nullopt;
    return face;
}

// The folder the target goes to: its own when it is replaced, else a new one. Empty with a
// reason when a target of that name is there and not to be replaced, or there is none to
// replace. firstFolder: Store::firstFolderName of its name.
QString folderFor(const Store &store, const Order &order, const QString &firstFolder,
                  const std::optional<ListedTarget> &existing, QString *error)
{
    if (existing && !order.replace) {
        *error = QStringLiteral("a target named \"%1\" exists already in %2; --replace replaces "
                                "it")
                     .arg(existing->name, store.folder(existing->folderName));
        return {};
    }
    if (existing)
        return existing->folderName;
    // Names that make the same folder name are different targets: --replace never takes
    // another's place, and a new target of this name gets a folder of its own.
    if (order.replace)
        if (const std::optional<ListedTarget> other = store.targetIn(firstFolder)) {
            *error = QStringLiteral("there is no target named \"%1\" to replace; \"%2\" in %3 "
                                    "is another and stays (without --replace a new target is "
                                    "made)")
                         .arg(order.name.trimmed(), other->name, store.folder(other->folderName));
            return {};
        }
    return store.newFolderName(order.name, error);
}

// Draws the pictures round the face and writes them as the target in folderName.
int drawTarget(const Store &store, const Order &order, const QImage &photo, const Face &face,
               const QString &folderName, bool replace)
{
    QString error;
    const std::optional<Made> made = face.found ? makePictures(photo, *face.found, face.box, &error)
                                                : makePictures(photo, face.box, &error);
    if (!made)
        return fail(error);
    QTextStream out(stdout);
    // Which face, and on the same line whether the photo had the pixels round it.
    out << made->faceNote;
    if (!made->edgeNote.isEmpty())
        out << "; " << made->edgeNote;
    out << '\n';
    for (const QString &note : {made->softNote})
        if (!note.isEmpty())
            out << note << '\n';
    if (!store.write(folderName, order.name, made->pictures, made->sharp ? &*made->sharp : nullptr,
                     replace, &error))
        return fail(error);
    out << "made the target \"" << order.name.trimmed() << "\" in " << store.folder(folderName)
        << "\nmenu entry " << store.desktopEntry(folderName) << '\n';
    return EXIT_SUCCESS;
}

int makeTarget(const Store &store, const Order &order)
{
    QString error;
    // A name no folder can be made of is told before the photo is read.
    const QString firstFolder = Store::firstFolderName(order.name, &error);
    if (firstFolder.isEmpty() || !store.canWrite(&error))
        return fail(error);
    // A run stopped after the target was in place and before its menu entry was written left
    // the target whole without it: the same command again finishes that run.
    if (const std::optional<ListedTarget> unfinished = store.targetNamed(order.name);
        unfinished && !order.replace && unfinished->problem.isEmpty() &&
        !store.hasEntry(unfinished->folderName)) {
        if (!store.addEntry(unfinished->folderName, unfinished->name, &error))
            return fail(error);
        QTextStream(stdout) << "the target \"" << unfinished->name << "\" in "
                            << store.folder(unfinished->folderName) << " had no menu entry; added "
                            << store.desktopEntry(unfinished->folderName)
                            << "\n--replace makes it again from the photo\n";
        return EXIT_SUCCESS;
    }
    const QImage photo = photoAt(order.photo, &error);
    if (photo.isNull())
        return fail(error);
    const std::optional<Face> face = faceFor(order, photo, &error);
    if (!face)
        return fail(error);
    const std::optional<ListedTarget> existing = store.targetNamed(order.name);
    const QString folderName = folderFor(store, order, firstFolder, existing, &error);
    if (folderName.isEmpty())
        return fail(error);
    return drawTarget(store, order, photo, *face, folderName, existing.has_value());
}

} // namespace

std::optional<Dialogs> dialogsFor(const QStringList &arguments)
{
    if (arguments.size() <= 1)
        return Dialogs{};
    const Options options;
    QCommandLineParser parser;
    describeArguments(parser, options);
    if (!parser.parse(arguments) || !parser.isSet(options.forGame) || parser.isSet(options.help) ||
        !loneOptionMistake(parser, options).isEmpty())
        return std::nullopt;
    const QStringList photos = parser.positionalArguments();
    return Dialogs{true, photos.isEmpty() ? QString() : photos.front()};
}

QByteArray failureLine(const QString &message)
{
    return (QLatin1String(kProgram) + QLatin1String(": ") + message + u'\n').toUtf8();
}

int fail(const QString &message)
{
    const QByteArray line = failureLine(message);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    return EXIT_FAILURE;
}

QByteArray shortOfMemoryLine()
{
    return failureLine(picture::notEnoughMemory());
}

int failShortOfMemory()
{
    return fail(picture::notEnoughMemory());
}

int runCommandLine(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    if (const std::optional<int> status = parseArguments(parser, options, arguments))
        return *status;
    QString error;
    const std::optional<Store> store = Store::find(&error);
    if (!store)
        return fail(error);
    if (parser.isSet(options.list))
        return listTargets(*store);
    if (parser.isSet(options.remove))
        return removeTarget(*store, parser.value(options.remove));
    const QStringList photos = parser.positionalArguments();
    if (photos.size() != 1)
        return fail(QStringLiteral("give one photo and --name NAME (see --help)"));
    if (parser.isSet(options.faces))
        return listFaces(photos.front());
    if (!parser.isSet(options.name))
        return fail(QStringLiteral("give the target a name with --name NAME"));
    Order order{photos.front(), parser.value(options.name), std::nullopt,
                parser.isSet(options.replace)};
    if (parser.isSet(options.face))
        order.face = parser.value(options.face);
    return makeTarget(*store, order);
}

} // namespace maker
