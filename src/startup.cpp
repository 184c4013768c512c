// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "appearance.h"
#include "game_files.h"
#include "main_window.h"
#include "picture_file.h"
#include "sound_player.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace startup {
namespace {

// While the application starts, Qt's own complaints about a missing display end in an abort
// with a trace; a player deserves one plain line instead.
void startupMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "%s cannot open its window: no display could be reached "
                     "(is DISPLAY or WAYLAND_DISPLAY set?).\n",
                     appearance::kGameTitle);
        std::_Exit(EXIT_FAILURE);
    }
    if (context.category && QLatin1String(context.category).startsWith(QLatin1String("qt.qpa")))
        return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

// Where the game's own data folder lies, relative to the folder that holds the program.
constexpr const char *kDataBesideProgram[] = {PUGNARO_BUILD_DATA_DIR, PUGNARO_INSTALLED_DATA_DIR};

QString missingDataMessage(const QStringList &folders)
{
    return QCoreApplication::translate("startup",
                                       "%1 cannot find its pictures: there is no \"%2\" folder in "
                                       "any of\n\n%3\n\nStart the game with ./scripts/play.sh "
                                       "from its source folder, or from the menu entry \"%1\".")
        .arg(QString::fromLatin1(appearance::kGameTitle),
             QString::fromLatin1(files::kPictureFolder), folders.join(u'\n'));
}

// Hands work to the event loop once the window's first exposure, which paints the first frame,
// has been delivered.
class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWindow *window, std::function<void()> work)
        : QObject(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(watched, std::move(m_work), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void configureApplication()
{
    QApplication::setApplicationName(QString::fromLatin1(appearance::kGameTitle));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PUGNARO_APP_ID));
    // The menu belongs to the window's own layout, never to a desktop's global menu. Saying so
    // before the bar exists also spares the bar asking the desktop for one at start-up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Every window of the game, message boxes included, in the layout's face; nothing then
    // loads the desktop's default face beside it.
    QApplication::setFont(appearance::uiFont());
    // The desktop shows the same icon for the windows as for the menu entry. Read as the PNGs
    // they are: left to guess the format, Qt would first load every image plugin it has, several
    // milliseconds before the first frame.
    QIcon icon;
    for (const char *file : files::kWindowIcons) {
        QImageReader reader(QString::fromLatin1(file), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}

void afterFirstFrame(QWidget *window, std::function<void()> work)
{
    window->winId(); // makes the native window, which the watch needs
    new FirstFrameWatch(window->windowHandle(), std::move(work));
}

bool enterDataFolder(const QString &programFolder)
{
    QStringList folders{QDir::currentPath()};
    for (const char *relative : kDataBesideProgram)
        folders << QDir::cleanPath(
            QDir(programFolder).absoluteFilePath(QString::fromLatin1(relative)));
    // A folder the game cannot enter counts as one without pictures: the message then names it.
    for (const QString &folder : folders) {
        if (QDir(folder).exists(QString::fromLatin1(files::kPictureFolder)) &&
            QDir::setCurrent(folder))
            return true;
    }
    const QString message = missingDataMessage(folders);
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    QMessageBox::critical(nullptr, QString::fromLatin1(appearance::kGameTitle), message);
    return false;
}

void warmUp(const GameWindow &window)
{
    const auto part = [&window](const char *name) {
        return window.findChild<QWidget *>(QString::fromLatin1(name));
    };
    QImage scratch(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (const char *name :
         {gameNames::kPowerLabel, gameNames::kPowerButton, gameNames::kHealingPicture}) {
        if (QWidget *later = part(name))
            later->render(&scratch); // the control's look worked out, its face looked up
    }
    if (const QWidget *powerButton = part(gameNames::kPowerButton)) {
        QPainter painter(&scratch);
        painter.setFont(powerButton->font());
        painter.drawText(scratch.rect(), QStringLiteral("0123456789")); // the counter's digits
    }
    QString unused;
    if (const QWidget *target = part(gameNames::kTargetPicture)) // as a punch reads one
        readPicture(QString::fromLatin1(files::kBuiltInPortrait), target->size(), &unused);
}

int runGame(int argc, char *argv[])
{
    qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    return playGame();
}

int playGame()
{
    configureApplication();
    if (!enterDataFolder(QCoreApplication::applicationDirPath()))
        return EXIT_FAILURE;

    // Started only once the first frame is up: loading the sound system beside the first paint
    // would hold the window back. Sounds opened before then wait for it.
    SoundThread soundThread(SoundThread::Start::Later);
    GameWindow window([&soundThread](const QString &file) {
        return std::make_unique<SoundPlayer>(soundThread, file);
    });
    window.adjustSize();
    appearance::centre(&window);
    afterFirstFrame(&window, [&soundThread, &window] {
        soundThread.start();
        warmUp(window);
    });
    window.show();
    return QApplication::exec();
}

} // namespace startup
