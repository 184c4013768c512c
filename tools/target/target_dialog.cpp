// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_dialog.h"

#include "photo_reader.h"
#include "photo_to_target.h"
#include "target_store.h"

#include <QApplication>
#include <QByteArrayList>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Leads the player from a photo to a finished target through a chain of modal dialogs: photo,
// name, preview, result. The pictures are drawn in memory, and the store writes only after the
// preview is accepted. Cancelling a dialog ends the run with success, while an error goes through
// failed(), which shows it and gives the failure status. One error string is shared by the steps,
// each handing its reason to the next message.
constexpr char kTitle[] = "New Pugnaro target";
// Six pictures at full size would not fit a small screen.
constexpr qreal kPreviewScale = 0.6;

QString title()
{
    return QString::fromLatin1(kTitle);
}

// Built from the formats this Qt installation can decode, the same ones QImageReader has for
// readPhoto, as in "Pictures (*.jpg *.png)".
QString photoFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// The six pictures side by side; true when the player chooses to make the target.
bool confirmPreview(const target::Made &made, const QString &name, bool exists)
{
    QDialog dialog;
    dialog.setWindowTitle(title());
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(made.faceNote, &dialog));
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    // The unharmed picture goes in at index 0, so that the index of each later one is its punch
    // number.
    QList<QImage> pictures{made.pictures.intact};
    for (const QImage &band : made.pictures.bands)
        pictures << band;
    for (int i = 0; i < pictures.size(); ++i) {
        auto *picture = new QLabel(&dialog);
        picture->setPixmap(QPixmap::fromImage(pictures[i].scaled(
            pictures[i].size() * kPreviewScale, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        auto *caption = new QLabel(
            i == 0 ? QStringLiteral("Unharmed") : QStringLiteral("Punch %1 of 5").arg(i), &dialog);
        caption->setAlignment(Qt::AlignHCenter);
        // Three to a row, each picture with its caption in the grid row below: i = 4 puts the
        // picture at row 2, column 1 and the caption at row 3.
        grid->addWidget(picture, (i / 3) * 2, i % 3);
        grid->addWidget(caption, (i / 3) * 2 + 1, i % 3);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QPushButton *make = buttons->addButton(exists ? QStringLiteral("Replace \"%1\"").arg(name)
                                                  : QStringLiteral("Make \"%1\"").arg(name),
                                           QDialogButtonBox::AcceptRole);
    make->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Closing the window counts as a refusal, like Cancel.
    return dialog.exec() == QDialog::Accepted;
}

int failed(const QString &message)
{
    QMessageBox::critical(nullptr, title(), message);
    return EXIT_FAILURE;
}

} // namespace

int runDialogs()
{
    QString error;
    // Looked up first, so that a player without a usable data folder learns it before choosing
    // anything.
    const std::optional<target::Store> store = target::Store::find(&error);
    if (!store)
        return failed(error);
    const QString path = QFileDialog::getOpenFileName(
        nullptr, QStringLiteral("Photo of the target"), QDir::homePath(), photoFilter());
    if (path.isEmpty())
        return EXIT_SUCCESS;
    const QImage photo = target::readPhoto(path, &error);
    if (photo.isNull()) // without a reason when memory ran out after reading
        return failed(error.isEmpty() ? QStringLiteral("Not enough memory to hold the photo.")
                                      : error);

    QString name;
    QString slug;
    // Repeats until the name can make a folder name, offering the last text again for correction.
    // The slug serves only as this check; the folder is settled after the preview.
    while (slug.isEmpty()) {
        bool ok = false;
        name = QInputDialog::getText(nullptr, title(), QStringLiteral("Who is it?"),
                                     QLineEdit::Normal, name, &ok);
        if (!ok)
            return EXIT_SUCCESS;
        slug = target::Store::firstFolderName(name, &error);
        if (slug.isEmpty())
            QMessageBox::warning(nullptr, title(), error);
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<target::Made> made = target::makePictures(photo, std::nullopt, &error);
    // Restored before the result is looked at, so that neither the error box nor the preview
    // appears under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!made)
        return failed(error);
    // A target of that very name is replaced once the player agrees; one of another name that
    // makes the same folder name keeps its folder, and this one gets its own.
    const std::optional<target::Target> existing = store->targetNamed(name);
    const bool exists = existing.has_value();
    if (!confirmPreview(*made, name, exists))
        return EXIT_SUCCESS;
    const QString folderName = exists ? existing->folderName : store->newFolderName(name, &error);
    // An empty folder name stops here before write() is called, and the reason newFolderName gave
    // is shown. The sharp pictures are passed as a pointer into made, null when there are none.
    if (folderName.isEmpty() ||
        !store->write(folderName, name, made->pictures, made->sharp ? &*made->sharp : nullptr,
                      exists, &error))
        return failed(error);
    // Both values go into one arg() call, so that a "%2" typed in the name is not taken for the
    // folder's place.
    QMessageBox::information(
        nullptr, title(),
        QStringLiteral("\"Punch %1\" is in your menu now.\nThe target lives in "
                       "%2.")
            .arg(name, store->folder(folderName)));
    return EXIT_SUCCESS;
}
