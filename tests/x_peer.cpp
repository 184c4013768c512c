// SPDX-License-Identifier: GPL-3.0-or-later
// The other X clients a player's desktop has, for the tests of the game on an X server:
//
//   x_peer delete WINDOW_ID          sends a window the WM_DELETE_WINDOW message that a window
//                                    manager sends when the player closes it, and waits until
//                                    the X server has taken it in: the server drops a request
//                                    whose client has hung up before it was read, so a sender
//                                    that leaves at once loses the message now and then
//   x_peer clipboard-owner           prints the window that owns the clipboard, 0 for none
//   x_peer clipboard-manager KIND    owns CLIPBOARD_MANAGER until killed, and prints "ready" once
//                                    it does: "stuck" never answers a program that hands it the
//                                    clipboard, "answering" says at once that it took it
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Free
{
    void operator()(void *pointer) const { std::free(pointer); }
};

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int sendDelete(xcb_connection_t *connection, const char *windowId)
{
    char *end = nullptr;
    const unsigned long window = std::strtoul(windowId, &end, 0);
    if (window == 0 || *end != '\0') {
        std::fprintf(stderr, "x_peer: not a window id: %s\n", windowId);
        return 2;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = atomNamed(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atomNamed(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // To the client that made the window, as a window manager sends it; checked, which waits.
    const std::unique_ptr<xcb_generic_error_t, Free> error(xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, xcb_window_t(window),
                                           XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char *>(&message))));
    if (error) {
        std::fprintf(stderr, "x_peer: the X server refused it (error %d)\n",
                     int(error->error_code));
        return 1;
    }
    return 0;
}

int printClipboardOwner(xcb_connection_t *connection)
{
    const std::unique_ptr<xcb_get_selection_owner_reply_t, Free> reply(
        xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atomNamed(connection, "CLIPBOARD")),
            nullptr));
    std::printf("%u\n", reply ? unsigned(reply->owner) : 0U);
    return 0;
}

int beClipboardManager(xcb_connection_t *connection, bool answers)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, window, atomNamed(connection, "CLIPBOARD_MANAGER"),
                            XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        const std::unique_ptr<xcb_generic_event_t, Free> owned(event);
        if (!answers || (event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            continue;
        const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(event);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = request->property;
        xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
        xcb_flush(connection);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const char *command = argc >= 2 ? argv[1] : "";
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "x_peer: cannot reach the X server\n");
        return 1;
    }
    int status = 2;
    if (argc == 3 && std::strcmp(command, "delete") == 0)
        status = sendDelete(connection, argv[2]);
    else if (argc == 2 && std::strcmp(command, "clipboard-owner") == 0)
        status = printClipboardOwner(connection);
    else if (argc == 3 && std::strcmp(command, "clipboard-manager") == 0)
        status = beClipboardManager(connection, std::strcmp(argv[2], "answering") == 0);
    else
        std::fprintf(stderr, "usage: x_peer delete WINDOW_ID | clipboard-owner | "
                             "clipboard-manager stuck|answering\n");
    xcb_disconnect(connection);
    return status;
}
