// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The style the window is drawn in: the application's own, except for what Fusion draws from
// PNG images. Reading one image through Qt's image reader loads every image-format plugin
// installed, which costs a few milliseconds and a few hundred kilobytes at start-up; the group
// box frame and the menu bar's extension arrow are drawn here instead, looking the same.

class QStyle;

namespace gps::ui {

// Wraps the application's current style (the platform's, or one chosen with -style); call
// once, after the application object exists and before the first window is built.
void UseFormStyle();

// The wrapping style itself, over base (which it takes), for tests.
QStyle* NewFormStyle(QStyle* base);

}  // namespace gps::ui
