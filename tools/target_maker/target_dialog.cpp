// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_dialog.h"

#include "face_choice.h"
#include "face_picker.h"
#include "fitting.h"
#include "game_files.h"
#include "photo_copy.h"
#include "photo_file.h"
#include "photo_reader.h"
#include "photo_to_target.h"
#include "target_name.h"
#include "target_store.h"
#include "window_icon.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr char kTitle[] = "New Pugnaro target";
// The intact picture and one for each band of damage.
constexpr std::size_t kShownPictures = 1 + files::kBandPictures.size();
// The pictures at full size would not fit a small screen beside the photo.
constexpr qreal kPreviewScale = 0.5;
// The small dialogs at least this wide, so that window managers show their whole title.
constexpr int kSmallDialogWidth = 440;
// The widest a name on a button may be, in pixels.
constexpr int kLongestButtonName = 300;

QString title()
{
    return QString::fromLatin1(kTitle);
}

QString photoFilter()
{
    QStringList patterns;
    for (const QString &format : picture::photoFormats())
        patterns << QStringLiteral("*.") + format;
    return QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// The command line's reasons, which go on after the program's name, as a message box's sentence.
QString sentence(QString reason)
{
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return reason;
}

// A name to start from: the photo's file name as words, "grace_hopper-1952.jpg" giving
// "grace hopper 1952"; none for a picture the game wrote, whose name is made up.
QString nameFromFile(const QString &path)
{
    QString name = QFileInfo(path).completeBaseName();
    if (name.startsWith(QLatin1String(targets::photoCopy::kPrefix)))
        return {};
    for (const QChar separator : {QLatin1Char('_'), QLatin1Char('-'), QLatin1Char('.')})
        name.replace(separator, QLatin1Char(' '));
    return name.simplified();
}

// A message box whose text is plain: a name in it is text from anywhere, never markup.
void say(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, title(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The photo at path, when it can be read and fills the frame; a null picture once the player
// has been told why not.
QImage photoAt(const QString &path)
{
    QString error;
    const QImage photo = maker::readPhoto(path, &error);
    // One too small for the frame is refused here too, while another can still be picked.
    if (!photo.isNull() && (error = maker::whyTooSmall(photo.size())).isEmpty())
        return photo;
    // Without a reason when memory ran out after reading.
    say(nullptr, QMessageBox::Warning,
        sentence(error.isEmpty() ? picture::notEnoughMemory() : error));
    return {};
}

// Asks for a photo until one can be read, starting in folder; none when the player cancels.
std::optional<QImage> askPhoto(QString *path, QString folder)
{
    for (;;) {
        *path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Photo of the target"),
                                             folder, photoFilter());
        if (path->isEmpty())
            return std::nullopt;
        const QImage photo = photoAt(*path);
        if (!photo.isNull())
            return photo;
        folder = QFileInfo(*path).absolutePath();
    }
}

// The photo given, or, when it cannot be read, one asked for; none when the player cancels.
// path: the photo's, given and then the one chosen.
std::optional<QImage> givenPhoto(QString *path)
{
    if (const QImage photo = photoAt(*path); !photo.isNull())
        return photo;
    // The game's own copy of a picture lies in the temporary folder, which is no place to look
    // for another photo.
    const QString folder = QFileInfo(*path).absolutePath();
    const bool temporary = folder == QFileInfo(QDir::tempPath()).absoluteFilePath();
    return askPhoto(path, temporary ? QDir::homePath() : folder);
}

// Asks for the target's name until it makes a folder name; none when the player cancels.
std::optional<QString> askName(const QString &suggested)
{
    QDialog dialog;
    dialog.setWindowTitle(title());
    dialog.setMinimumWidth(kSmallDialogWidth);
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QLineEdit(suggested, &dialog);
    edit->selectAll();
    auto *label = new QLabel(QStringLiteral("&Who is it?"), &dialog);
    label->setBuddy(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        QString error;
        if (!maker::Store::firstFolderName(edit->text(), &error).isEmpty())
            return edit->text();
        say(&dialog, QMessageBox::Warning, sentence(error));
    }
}

// What the photo's frames mean, in a player's words.
QString pickerCaption(qsizetype faces)
{
    if (faces == 0)
        return QStringLiteral("No face found: drag a box over the face to punch.");
    if (faces == 1)
        return QStringLiteral("Found 1 face: it gets the punches, or drag a box over another.");
    return QStringLiteral("Found %1 faces: click the one to punch, or drag a box.").arg(faces);
}

// The photo to pick the face on, beside the target's pictures drawn round the face picked; they are
// drawn again whenever the player picks another.
class PreviewDialog : public QDialog
{
public:
    PreviewDialog(const QImage &photo, const maker::FoundFaces &faces, const QString &name,
                  bool exists)
        : m_photo(photo), m_faces(faces)
    {
        setWindowTitle(title());
        auto *layout = new QVBoxLayout(this);
        auto *caption = new QLabel(pickerCaption(qsizetype(faces.size())), this);
        layout->addWidget(caption);
        auto *row = new QHBoxLayout;
        layout->addLayout(row);
        QList<QRectF> boxes;
        for (const maker::FoundFace &face : faces)
            boxes << face.face.box;
        m_picker = new FacePicker(photo, boxes, this);
        caption->setBuddy(m_picker);
        row->addWidget(m_picker, 0, Qt::AlignTop);
        auto *grid = new QGridLayout;
        row->addLayout(grid);
        for (int i = 0; i < int(m_shown.size()); ++i) {
            m_shown[i] = new QLabel(this);
            m_shown[i]->setFixedSize(maker::kFrame * kPreviewScale);
            auto *label = new QLabel(i == 0 ? QStringLiteral("Unharmed")
                                            : QStringLiteral("Punch %1 of %2")
                                                  .arg(i)
                                                  .arg(files::kBandPictures.size()),
                                     this);
            label->setAlignment(Qt::AlignHCenter);
            grid->addWidget(m_shown[i], (i / 3) * 2, i % 3);
            grid->addWidget(label, (i / 3) * 2 + 1, i % 3);
        }
        m_note = new QLabel(this);
        m_note->setWordWrap(true);
        layout->addWidget(m_note);

        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        // The name as plain text on the button, its '&' no shortcut, a long one shortened.
        const QString shown = targets::withoutShortcut(
            fontMetrics().elidedText(targets::shownName(name), Qt::ElideMiddle, kLongestButtonName));
        m_make = buttons->addButton(exists ? QStringLiteral("Replace \"%1\"").arg(shown)
                                           : QStringLiteral("Make \"%1\"").arg(shown),
                                    QDialogButtonBox::AcceptRole);
        m_make->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        connect(m_picker, &FacePicker::chosenChanged, this, [this] { redraw(); });
        redraw();
    }

    // The pictures of the face the player picked last; none when they could not be drawn.
    const std::optional<maker::Made> &made() const { return m_made; }

private:
    void redraw()
    {
        QString error;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_made = maker::makePictures(m_photo, m_faces, m_picker->chosen(), &error);
        QApplication::restoreOverrideCursor();
        m_make->setEnabled(m_made.has_value());
        if (!m_made) {
            m_note->setText(error);
            for (QLabel *shown : m_shown)
                shown->clear();
            return;
        }
        // The command line's note on the faces speaks of options; the photo shows that here.
        // Its words on the photo's missing pixels make a sentence of their own.
        QString edges = m_made->edgeNote;
        if (!edges.isEmpty())
            edges = edges.left(1).toUpper() + edges.mid(1) + QLatin1Char('.');
        QStringList notes{m_made->softNote, edges};
        notes.removeAll(QString());
        m_note->setText(notes.join(QLatin1Char('\n')));
        std::array<const QImage *, kShownPictures> pictures{&m_made->pictures.intact};
        for (std::size_t band = 0; band < m_made->pictures.bands.size(); ++band)
            pictures[band + 1] = &m_made->pictures.bands[band];
        for (std::size_t i = 0; i < pictures.size(); ++i)
            m_shown[i]->setPixmap(QPixmap::fromImage(pictures[i]->scaled(
                m_shown[i]->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }

    QImage m_photo;
    maker::FoundFaces m_faces;
    FacePicker *m_picker = nullptr;
    std::array<QLabel *, kShownPictures> m_shown{};
    QLabel *m_note = nullptr;
    QPushButton *m_make = nullptr;
    std::optional<maker::Made> m_made;
};

// Says where the new target is and offers to punch it at once: for the game, which switches to
// it once the tool ends, by ending; else by starting the game there.
void offerPlay(const QString &name, const QString &folder, bool forGame)
{
    QMessageBox done(QMessageBox::Information, title(),
                     QStringLiteral("\"Punch %1\" is in your menu now.\nThe target lives in %2.")
                         .arg(name, folder));
    done.setTextFormat(Qt::PlainText);
    QPushButton *play =
        done.addButton(forGame ? QStringLiteral("Punch now") : QStringLiteral("Play now"),
                       QMessageBox::AcceptRole);
    if (!forGame)
        done.addButton(QMessageBox::Close);
    done.setDefaultButton(play);
    done.setEscapeButton(forGame ? play : done.button(QMessageBox::Close));
    done.exec();
    if (forGame || done.clickedButton() != play)
        return;
    // As the menu entry starts it: the game, in the target's folder.
    if (!QProcess::startDetached(maker::gameProgram(), {}, folder))
        say(nullptr, QMessageBox::Warning,
            QStringLiteral("The game could not be started (%1).").arg(maker::gameProgram()));
}

int failed(const QString &message)
{
    say(nullptr, QMessageBox::Critical, sentence(message));
    return EXIT_FAILURE;
}

} // namespace

int runDialogs(bool forGame, const QString &givenPath)
{
    QApplication::setWindowIcon(gameWindowIcon());
    QString error;
    const std::optional<maker::Store> store = maker::Store::find(&error);
    // Told before the player picks a photo and a face, not after.
    if (!store || !store->canWrite(&error))
        return failed(error);
    QString path = givenPath;
    const std::optional<QImage> photo =
        path.isEmpty() ? askPhoto(&path, QDir::homePath()) : givenPhoto(&path);
    if (!photo)
        return EXIT_SUCCESS;
    const std::optional<QString> name = askName(nameFromFile(path));
    if (!name)
        return EXIT_SUCCESS;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<maker::FoundFaces> faces = maker::findFaces(*photo, &error);
    QApplication::restoreOverrideCursor();
    if (!faces)
        return failed(error);
    // A target of that very name is replaced once the player agrees; one of another name that
    // makes the same folder name keeps its folder, and this one gets its own.
    const std::optional<targets::ListedTarget> existing = store->targetNamed(*name);
    const bool exists = existing.has_value();
    PreviewDialog preview(*photo, *faces, *name, exists);
    if (preview.exec() != QDialog::Accepted || !preview.made())
        return EXIT_SUCCESS;
    const maker::Made &made = *preview.made();
    const QString folderName = exists ? existing->folderName : store->newFolderName(*name, &error);
    if (folderName.isEmpty() ||
        !store->write(folderName, *name, made.pictures, made.sharp ? &*made.sharp : nullptr,
                      exists, &error))
        return failed(error);
    const QString folder = QFileInfo(store->folder(folderName)).absoluteFilePath();
    // The one line the game reads, at once: the player may leave the last step open.
    if (forGame)
        QTextStream(stdout) << folder << Qt::endl;
    offerPlay(*name, folder, forGame);
    return EXIT_SUCCESS;
}
