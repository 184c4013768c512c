// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "whole_thread.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QMimeData;
class QTemporaryFile;
class QWidget;

namespace targets {
class MakerRun;
}

// A photo dropped on the game window, or pasted into it with Ctrl+V, opens the target maker's
// dialogs with that photo chosen: a picture file by its own path, untouched; picture data, as
// from a browser, checked by the size its header gives, then decoded and written to a private
// file that lives as long as the maker's run, all off the window's thread. Anything else is
// refused, with one sentence said where it was dropped.
class PhotoDrop : public QObject
{
    Q_OBJECT
public:
    // Takes the drops and pastes of window, a child of it, and starts maker with them; maker
    // must outlive it.
    PhotoDrop(QWidget *window, targets::MakerRun *maker);
    // Stops picture data being read and waits for its thread.
    ~PhotoDrop() override;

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
        QString file;           // a picture file, by its absolute path
        QByteArray pictureData; // or picture data as offered, when there is no file, undecoded
        QImage picture;         // or a picture held whole, when neither is offered
        QString note;           // said as the maker starts: files left out
        QString refusal;        // why nothing starts; empty when the maker may
    };
    // Looks into the files it names, without ever reading a special file, and decodes nothing.
    static Offer offerOf(const QMimeData *data);
    // Whether the mime data may hold a photo, as far as it tells alone: what a drag shows.
    static bool mayOffer(const QMimeData *data);

    // Starts the maker with what data offers, or says why not, at the point at (in the
    // window's coordinates). True when the maker started, or picture data is being made ready
    // for it: the maker starts, or the reason is said, once that is done.
    bool take(const QMimeData *data, const QPoint &at);
    // Whether picture data taken is being made ready for the maker.
    bool isPreparing() const { return m_preparing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paste();
    void tell(const QString &sentence, const QPoint &at) const;
    // Decodes and writes picture data, off the window's thread, then starts the maker with it or
    // says why not at at.
    void startWithPicture(const Offer &offer, const QPoint &at);
    void startWithCopy(std::unique_ptr<QTemporaryFile> copy, const QString &refusal,
                       const QPoint &at);

    QWidget *m_window;
    targets::MakerRun *m_maker;
    QAction *m_paste = nullptr;
    std::function<void(const QString &, const QPoint &)> m_tell;
    WholeThread m_thread;
    QObject m_preparer; // lives in m_thread, where picture data is decoded and written
    bool m_preparing = false;
    std::atomic<bool> m_stopping = false;
};
