// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QMimeData;
class QWidget;

namespace targets {
class MakerRun;
}

// A photo dropped on the game window, or pasted into it with Ctrl+V, opens the target maker's
// dialogs with that photo chosen: a picture file by its own path, untouched; picture data, as
// from a browser, written to a private file that lives as long as the maker's run. Anything else
// is refused, with one sentence said where it was dropped.
class PhotoDrop : public QObject
{
    Q_OBJECT
public:
    // Takes the drops and pastes of window, a child of it, and starts maker with them; maker
    // must outlive it.
    PhotoDrop(QWidget *window, targets::MakerRun *maker);

    // Ctrl+V, added to the window.
    QAction *pasteAction() const { return m_paste; }
    // Where the sentences go; by default a tooltip over the window for a few seconds. at: in the
    // window's coordinates.
    void setTeller(std::function<void(const QString &sentence, const QPoint &at)> tell)
    {
        m_tell = std::move(tell);
    }

    // What mime data offers the maker: a picture file or picture data, or why neither.
    struct Offer
    {
        QString file;    // a picture file, by its absolute path
        QImage picture;  // or picture data, when there is no file
        QString note;    // said as the maker starts: files left out
        QString refusal; // why nothing starts; empty when the maker may
    };
    // Looks into the files it names, without ever reading a special file.
    static Offer offerOf(const QMimeData *data);
    // Whether the mime data may hold a photo, as far as it tells alone: what a drag shows.
    static bool mayOffer(const QMimeData *data);

    // Starts the maker with what data offers, or says why not, at the point at (in the
    // window's coordinates).
    // True when the maker started.
    bool take(const QMimeData *data, const QPoint &at);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paste();
    void tell(const QString &sentence, const QPoint &at) const;
    // Writes picture to a private file and starts the maker with it; false with the reason when
    // it could not be written.
    bool startWithPicture(const QImage &picture, QString *reason);

    QWidget *m_window;
    targets::MakerRun *m_maker;
    QAction *m_paste = nullptr;
    std::function<void(const QString &, const QPoint &)> m_tell;
};
