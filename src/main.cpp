#include "main_window.h"

#include "appearance.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(appearance::kGameTitle));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PUGNARO_APP_ID));

    Form1 form;
    form.adjustSize();
    appearance::centre(&form);
    form.show();
    const int status = QApplication::exec();

    // Ends at once without joining the sound thread, which a stalled sound server may hold.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
