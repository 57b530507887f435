// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/window_gone.h"

#include <QCoreApplication>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
// Defined only when the xcb header is found at compile time; without it the filter never acts.
#define MIRAFELD_HAVE_XCB 1
#endif

bool WindowDestroyWatch::nativeEventFilter(const QByteArray& type, void* message,
                                           qintptr* /*result*/)
{
#ifdef MIRAFELD_HAVE_XCB
    // Only xcb events count, and only while the watched widget still exists, since the QPointer
    // becomes null once the widget is deleted.
    if (type != "xcb_generic_event_t" || window_ == nullptr) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit of response_type marks an event sent by another client; masking it off treats
    // such an event like one from the server.
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // Qt lets go of the id before it destroys a native window itself.
    if (window_->internalWinId() == 0 || destroyed->window != window_->internalWinId()) {
        return false;
    }
    QCoreApplication::quit();
#else
    (void)type;
    (void)message;
#endif
    // False even after quitting, so Qt still handles the event itself.
    return false;
}
