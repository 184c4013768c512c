// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_drop.h"

#include "data_file.h"
#include "game_files.h"
#include "maker_run.h"
#include "photo_copy.h"
#include "picture_checks.h"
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

// Why the file of that name makes no photo for a target, judged by what it holds, not by its
// name; empty for a picture. Special files are never read.
QString whyNoPicture(const QByteArray &name)
{
    QString reason;
    const std::optional<QByteArray> start = readDataFileStart(name, kStartBytes, &reason);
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

// The absolute name, as the system holds it, of a file on this computer that url names; empty for
// one elsewhere. Byte for byte: a name that is not UTF-8 is a file all the same.
QByteArray localName(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        return {};
    const QByteArray name =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return name.startsWith('/') ? name : QByteArray();
}

// Whether a name survives as text: the maker is handed its photo's path as text.
bool isText(const QByteArray &name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

// The bytes of the first picture data the mime data offers, as a browser hands it over, left
// undecoded; empty when there is none.
QByteArray pictureBytesIn(const QMimeData *data)
{
    for (const QString &format : data->formats())
        if (format.startsWith(QLatin1String("image/")))
            if (const QByteArray bytes = data->data(format); !bytes.isEmpty())
                return bytes;
    return {};
}

QString tooManyPixels(QSize size)
{
    return tr("The picture is too large to make a target: %1 x %2 pixels, at most %3 megapixels.")
        .arg(size.width())
        .arg(size.height())
        .arg(files::kLargestPicturePixels / 1000000);
}

bool hasTooManyPixels(QSize size)
{
    return qint64(size.width()) * size.height() > files::kLargestPicturePixels;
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

// What is made of picture data for the maker: its private copy, or why there is none.
struct Prepared
{
    std::unique_ptr<QTemporaryFile> copy;
    QString refusal;
};

// The picture written as PNG to a private copy, kept open, and so locked as in use, until the
// run is over.
Prepared written(const QImage &picture)
{
    Prepared prepared;
    QString reason;
    std::unique_ptr<QTemporaryFile> file = targets::photoCopy::create(&reason);
    // A photo from the clipboard may be of anyone: no other user of this computer reads it.
    if (file && (!file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
                 !isPrivate(file->handle())))
        reason = tr("its file could not be made private");
    else if (file) {
        QImageWriter writer(file.get(), "png");
        if (writer.write(picture) && file->flush()) {
            prepared.copy = std::move(file);
            return prepared;
        }
        reason = writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                              : file->errorString();
    }
    prepared.refusal = tr("The picture could not be handed to the target maker: %1.").arg(reason);
    return prepared;
}

// Off the window's thread: the offer's picture data checked by the size its header gives before
// it is decoded, as a picture file is, then written for the maker.
Prepared prepared(const PhotoDrop::Offer &offer, const std::atomic<bool> *stop)
{
    QImage picture = offer.picture;
    if (picture.isNull()) {
        picture::checks::BytesReader bytesReader(offer.pictureData, stop);
        QImageReader &reader = bytesReader.reader();
        if (!reader.canRead())
            return {nullptr, tr("The picture could not be read: it is in no format the game "
                                "reads.")};
        if (hasTooManyPixels(reader.size()))
            return {nullptr, tooManyPixels(reader.size())};
        picture = reader.read();
        if (picture.isNull())
            return {nullptr, tr("The picture could not be read: %1.").arg(reader.errorString())};
    }
    if (hasTooManyPixels(picture.size()))
        return {nullptr, tooManyPixels(picture.size())};
    return written(picture);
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
    m_preparer.moveToThread(&m_thread);
}

PhotoDrop::~PhotoDrop()
{
    m_stopping = true;
    m_thread.stop();
}

PhotoDrop::Offer PhotoDrop::offerOf(const QMimeData *data)
{
    Offer offer;
    const QList<QUrl> urls = data->hasUrls() ? data->urls() : QList<QUrl>();
    QString firstRefusal;
    bool anyLocal = false;
    QByteArray unnamed; // a picture whose name is not text
    for (const QUrl &url : urls) {
        const QByteArray name = localName(url);
        if (name.isEmpty())
            continue;
        anyLocal = true;
        const QString path = QFile::decodeName(name);
        const QString why = whyNoPicture(name);
        if (why.isEmpty()) {
            if (isText(name))
                offer.file = path;
            else
                unnamed = name;
            break;
        }
        if (firstRefusal.isEmpty())
            firstRefusal =
                tr("\"%1\" cannot make a target: %2.").arg(QFileInfo(path).fileName(), why);
    }
    if (!offer.file.isEmpty() || !unnamed.isEmpty()) {
        if (urls.size() > 1)
            offer.note =
                tr("The first picture, \"%1\", is used; the other files are ignored.")
                    .arg(QFileInfo(offer.file.isEmpty() ? QFile::decodeName(unnamed) : offer.file)
                             .fileName());
        // The maker takes its photo's name as text: one that is not goes as its bytes.
        if (!unnamed.isEmpty()) {
            QString reason;
            const std::optional<QByteArray> bytes =
                readDataFile(unnamed, picture::checks::kLargestFileBytes, &reason);
            if (bytes)
                offer.pictureData = *bytes;
            else
                offer.refusal = tr("\"%1\" cannot make a target: %2.")
                                    .arg(QFileInfo(QFile::decodeName(unnamed)).fileName(), reason);
        }
        return offer;
    }
    // A browser hands over the picture itself beside its address: its bytes, decoded off the
    // window's thread, or a picture Qt holds whole only where no bytes are offered.
    offer.pictureData = pictureBytesIn(data);
    if (offer.pictureData.size() > picture::checks::kLargestFileBytes) {
        offer.refusal = tr("The picture is too large to make a target: %1 MB, at most %2 MB.")
                            .arg((offer.pictureData.size() + (1 << 20) - 1) >> 20)
                            .arg(picture::checks::kLargestFileBytes >> 20);
        offer.pictureData.clear();
        return offer;
    }
    if (!offer.pictureData.isEmpty())
        return offer;
    if (data->hasImage())
        offer.picture = qvariant_cast<QImage>(data->imageData());
    if (!offer.picture.isNull()) {
        if (hasTooManyPixels(offer.picture.size()))
            offer.refusal = tooManyPixels(offer.picture.size());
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
            if (!localName(url).isEmpty())
                return true;
    return false;
}

bool PhotoDrop::take(const QMimeData *data, const QPoint &at)
{
    // What stands in the way of any photo is told first, before a file is looked at.
    if (m_maker->isRunning() || m_preparing) {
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
    if (offer.file.isEmpty()) {
        startWithPicture(offer, at);
        return true;
    }
    m_maker->start(offer.file);
    if (!offer.note.isEmpty())
        tell(offer.note, at);
    return true;
}

void PhotoDrop::startWithPicture(const Offer &offer, const QPoint &at)
{
    m_preparing = true;
    if (!m_thread.isRunning())
        m_thread.start();
    QThread *window = thread();
    QMetaObject::invokeMethod(
        &m_preparer,
        [this, offer, at, window] {
            Prepared made = prepared(offer, &m_stopping);
            // The copy belongs to the window's thread, where the maker's run keeps it.
            if (made.copy)
                made.copy->moveToThread(window);
            QMetaObject::invokeMethod(
                this,
                [this, at, note = offer.note,
                 made = std::make_shared<Prepared>(std::move(made))]() mutable {
                    startWithCopy(std::move(made->copy), made->refusal, at);
                    if (!note.isEmpty() && made->refusal.isEmpty())
                        tell(note, at);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void PhotoDrop::startWithCopy(std::unique_ptr<QTemporaryFile> copy, const QString &refusal,
                              const QPoint &at)
{
    m_preparing = false;
    if (!refusal.isEmpty()) {
        tell(refusal, at);
        return;
    }
    // Started from the menu while the picture was made ready.
    if (m_maker->isRunning()) {
        tell(tr("The target maker is open already: finish that target first."), at);
        return;
    }
    // Kept open, and so locked as in use, until the run is over.
    m_maker->start(std::move(copy));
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
