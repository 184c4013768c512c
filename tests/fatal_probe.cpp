// Plays one bout with the game's own failure report, for a test that watches it from outside.
#include "main_window.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Form1 form;
    form.show();

    // Closes the report box as soon as it shows, so the probe never waits on a person.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    closer.start(20);

    QTimer::singleShot(0, &form, [&form] {
        form.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        form.Timer1_Timer();
        form.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(3); });
    return QApplication::exec();
}
