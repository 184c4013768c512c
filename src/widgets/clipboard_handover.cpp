// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard_handover.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace appearance {
namespace {

// Asks the clipboard manager over plain xcb to save what the game holds, and waits for its answer
// in a local event loop. The helpers look up atoms and the selection's owner, with Free releasing
// the replies xcb allocates. The loop ends when SavedFilter sees the answer or when the timer runs
// out, and the filter's flag then decides whether the clipboard is cleared. The application object
// and its event dispatcher must still exist for this.
struct Free
{
    void operator()(void *pointer) const { std::free(pointer); }
};

// The 0 lets the server create a name it does not know, so getting an atom does not show that a
// manager runs; ownerOf() tells that. NONE means there was no reply.
xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t ownerOf(xcb_connection_t *connection, xcb_atom_t selection)
{
    const std::unique_ptr<xcb_get_selection_owner_reply_t, Free> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_NONE);
}

// Ends the loop once the manager says it has taken the clipboard, on the window that asked.
class SavedFilter : public QAbstractNativeEventFilter
{
public:
    SavedFilter(xcb_window_t requestor, QEventLoop &loop) : m_requestor(requestor), m_loop(loop) {}
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event that another client sent, as selection answers are: 31
        // arrives as 159, and the mask makes it 31 again. Answers meant for other windows go on to
        // Qt.
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY ||
            reinterpret_cast<const xcb_selection_notify_event_t *>(event)->requestor !=
                m_requestor)
            return false;
        saved = true;
        m_loop.quit();
        return true;
    }
    bool saved = false;

private:
    xcb_window_t m_requestor;
    // Held by reference, so the loop must outlive the filter; handOverClipboard() declares the
    // loop first for that.
    QEventLoop &m_loop;
};

} // namespace

void handOverClipboard(std::chrono::milliseconds wait)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 ||
        !(clipboard->ownsClipboard() || clipboard->ownsSelection()))
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t manager = atomNamed(connection, "CLIPBOARD_MANAGER");
    if (manager == XCB_ATOM_NONE || ownerOf(connection, manager) == XCB_NONE)
        return;

    // Asked as Qt asks, from a window of its own, which the manager reads the contents for.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t requestor = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, requestor, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(connection, requestor, manager, atomNamed(connection, "SAVE_TARGETS"),
                          atomNamed(connection, "_PUGNARO_SAVED"), XCB_CURRENT_TIME);
    // xcb only queues requests; without the flush the manager might not hear of this one before
    // the wait is over.
    xcb_flush(connection);

    // The loop serves the manager's requests for the contents meanwhile.
    QEventLoop loop;
    SavedFilter filter(requestor, loop);
    QAbstractEventDispatcher::instance()->installNativeEventFilter(&filter);
    // With the loop as its context, a shot still pending when the answer comes first is dropped
    // along with the loop.
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
    QAbstractEventDispatcher::instance()->removeNativeEventFilter(&filter);
    xcb_destroy_window(connection, requestor);
    xcb_flush(connection);

    // A manager that saved it answers Qt's own hand-over at once; one that did not gets nothing.
    if (!filter.saved) {
        // Giving up both selections leaves Qt nothing to offer a manager at shutdown, and so
        // nothing to wait for.
        clipboard->clear(QClipboard::Clipboard);
        clipboard->clear(QClipboard::Selection);
    }
}

} // namespace appearance
