// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_drop.h"

#include "data_file.h"
#include "game_files.h"
#include "maker_run.h"
#include "photo_copy.h"
#include "window_texts.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryFile>
#include <QToolTip>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough of a file's start for any picture format to say what it is, and little to read.
constexpr qint64 kStartBytes = 64 * 1024;
// How long a sentence stays over the window.
constexpr int kSayMilliseconds = 5000;

using windowTexts::tr;

// The HEIF family, what phones save, which the target maker reads through its own decoder and Qt
// does not: an ISO media file whose first box names a brand of still pictures.
bool startsAsHeif(const QByteArray &start)
{
    if (start.size() < 12 || start.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = start.mid(8, 4);
    for (const char *heif :
         {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"})
        if (brand == heif)
            return true;
    return false;
}

// Why the file at path makes no photo for a target, judged by what it holds, not by its name;
// empty for a picture. Special files are never read.
QString whyNoPicture(const QString &path)
{
    QString reason;
    const std::optional<QByteArray> start = readDataFileStart(path, kStartBytes, &reason);
    if (!start)
        return reason;
    if (startsAsHeif(*start))
        return {};
    QBuffer buffer;
    buffer.setData(*start);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.canRead() && !reader.format().isEmpty())
        return {};
    return tr("it is not a picture");
}

// The path of a file on this computer that url names; empty for one elsewhere.
QString localPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        return {};
    const QString path = url.toLocalFile();
    return QDir::isAbsolutePath(path) ? path : QString();
}

// Picture data the mime data holds, as a browser hands it over; null when there is none.
QImage pictureIn(const QMimeData *data)
{
    if (data->hasImage()) {
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        if (!picture.isNull())
            return picture;
    }
    for (const QString &format : data->formats())
        if (format.startsWith(QLatin1String("image/"))) {
            const QImage picture = QImage::fromData(data->data(format));
            if (!picture.isNull())
                return picture;
        }
    return {};
}

bool holdsPictureData(const QMimeData *data)
{
    if (data->hasImage())
        return true;
    for (const QString &format : data->formats())
        if (format.startsWith(QLatin1String("image/")))
            return true;
    return false;
}

// Whether the open file may be read by its owner, this player, alone.
bool isPrivate(int fd)
{
    struct stat status = {};
    return ::fstat(fd, &status) == 0 && (status.st_mode & 07777) == 0600 &&
           status.st_uid == ::geteuid();
}

} // namespace

PhotoDrop::PhotoDrop(QWidget *window, targets::MakerRun *maker)
    : QObject(window), m_window(window), m_maker(maker), m_paste(new QAction(this))
{
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
    // From anywhere in the window but the war cry's text, which pastes into itself.
    m_paste->setShortcuts(QKeySequence::Paste);
    m_window->addAction(m_paste);
    connect(m_paste, &QAction::triggered, this, &PhotoDrop::paste);
}

PhotoDrop::Offer PhotoDrop::offerOf(const QMimeData *data)
{
    Offer offer;
    const QList<QUrl> urls = data->hasUrls() ? data->urls() : QList<QUrl>();
    QString firstRefusal;
    bool anyLocal = false;
    for (const QUrl &url : urls) {
        const QString path = localPath(url);
        if (path.isEmpty())
            continue;
        anyLocal = true;
        const QString why = whyNoPicture(path);
        if (why.isEmpty()) {
            offer.file = path;
            break;
        }
        if (firstRefusal.isEmpty())
            firstRefusal =
                tr("\"%1\" cannot make a target: %2.").arg(QFileInfo(path).fileName(), why);
    }
    if (!offer.file.isEmpty()) {
        if (urls.size() > 1)
            offer.note = tr("The first picture, \"%1\", is used; the other files are ignored.")
                             .arg(QFileInfo(offer.file).fileName());
        return offer;
    }
    // A browser hands over the picture itself beside its address.
    offer.picture = pictureIn(data);
    if (!offer.picture.isNull()) {
        if (qint64(offer.picture.width()) * offer.picture.height() > files::kLargestPicturePixels)
            offer.refusal = tr("The picture is too large to make a target: at most %1 "
                               "megapixels.")
                                .arg(files::kLargestPicturePixels / 1000000);
        return offer;
    }
    if (anyLocal)
        offer.refusal =
            urls.size() == 1 ? firstRefusal : tr("None of the files dropped is a picture.");
    else if (!urls.isEmpty())
        offer.refusal = tr("Only a picture on this computer can make a target: save it first, "
                           "then drop the file.");
    else if (holdsPictureData(data))
        offer.refusal = tr("The picture could not be read.");
    else
        offer.refusal = tr("Only a photo, or a picture file, can make a target.");
    return offer;
}

bool PhotoDrop::mayOffer(const QMimeData *data)
{
    if (holdsPictureData(data))
        return true;
    if (data->hasUrls())
        for (const QUrl &url : data->urls())
            if (!localPath(url).isEmpty())
                return true;
    return false;
}

bool PhotoDrop::take(const QMimeData *data, const QPoint &at)
{
    // What stands in the way of any photo is told first, before a file is looked at.
    if (m_maker->isRunning()) {
        tell(tr("The target maker is open already: finish that target first."), at);
        return false;
    }
    if (!m_maker->isInstalled()) {
        tell(targets::MakerRun::missingText(), at);
        return false;
    }
    const Offer offer = offerOf(data);
    if (!offer.refusal.isEmpty()) {
        tell(offer.refusal, at);
        return false;
    }
    if (!offer.file.isEmpty()) {
        m_maker->start(offer.file);
    } else if (QString why; !startWithPicture(offer.picture, &why)) {
        tell(tr("The picture could not be handed to the target maker: %1.").arg(why), at);
        return false;
    }
    if (!offer.note.isEmpty())
        tell(offer.note, at);
    return true;
}

bool PhotoDrop::startWithPicture(const QImage &picture, QString *reason)
{
    std::unique_ptr<QTemporaryFile> file = targets::photoCopy::create(reason);
    if (!file)
        return false;
    // A photo from the clipboard may be of anyone: no other user of this computer reads it.
    if (!file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        !isPrivate(file->handle())) {
        *reason = tr("its file could not be made private");
        return false;
    }
    QImageWriter writer(file.get(), "png");
    if (!writer.write(picture) || !file->flush()) {
        *reason = writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                               : file->errorString();
        return false;
    }
    // Kept open, and so locked as in use, until the run is over.
    m_maker->start(std::move(file));
    return true;
}

void PhotoDrop::paste()
{
    QPoint at = m_window->mapFromGlobal(QCursor::pos());
    if (!m_window->rect().contains(at))
        at = m_window->rect().center();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data) {
        tell(tr("Only a photo, or a picture file, can make a target."), at);
        return;
    }
    take(data, at);
}

void PhotoDrop::tell(const QString &sentence, const QPoint &at) const
{
    if (m_tell) {
        m_tell(sentence, at);
        return;
    }
    // Marked up so that a file name in it shows as it is, never as markup.
    QToolTip::showText(m_window->mapToGlobal(at),
                       QStringLiteral("<p>%1</p>").arg(sentence.toHtmlEscaped()), m_window, QRect(),
                       kSayMilliseconds);
}

bool PhotoDrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Copied, never moved: a dropped file stays where the player keeps it.
        const bool copied = drag->possibleActions() & Qt::CopyAction;
        if (copied && mayOffer(drag->mimeData())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        drag->ignore();
        // What is refused here never drops, so the player learns why as it comes over the
        // window. Nothing is read to tell it: it is no file on this computer.
        if (copied && event->type() == QEvent::DragEnter)
            tell(offerOf(drag->mimeData()).refusal, drag->position().toPoint());
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!(drop->possibleActions() & Qt::CopyAction)) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->setAccepted(take(drop->mimeData(), drop->position().toPoint()));
        return true;
    }
    default:
        return false;
    }
}

#include "moc_photo_drop.cpp"
