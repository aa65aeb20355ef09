#pragma once
// Hands tasks from any thread to the UI thread.

#include "port_reader.h"

class QObject;

namespace gps::ui {

// A poster that queues each task, in order, on the UI thread's event loop on behalf of
// context; tasks still queued when context is destroyed are dropped.
UiPost UiThreadPoster(QObject* context);

}  // namespace gps::ui
