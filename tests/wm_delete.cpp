// SPDX-License-Identifier: GPL-3.0-or-later
// Sends a window the WM_DELETE_WINDOW message that a window manager sends when the player closes
// it, and waits until the X server has taken it in: the server drops a request whose client has
// hung up before it was read, so a sender that leaves at once loses the message now and then.
// Usage: wm_delete WINDOW_ID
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

} // namespace

int main(int argc, char **argv)
{
    char *end = nullptr;
    const unsigned long window = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
    if (window == 0 || *end != '\0') {
        std::fprintf(stderr, "usage: wm_delete WINDOW_ID\n");
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "wm_delete: cannot reach the X server\n");
        return 1;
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
    xcb_disconnect(connection);
    if (error) {
        std::fprintf(stderr, "wm_delete: the X server refused it (error %d)\n",
                     int(error->error_code));
        return 1;
    }
    return 0;
}
