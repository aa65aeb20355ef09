// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Reaches a window's control by its object name, as named in the window's design (gps1.ui).

#include <QObject>
#include <QString>

namespace gps::test {

// The child of window named name, or nullptr when it has none of type T.
template <class T>
T* Find(const QObject& window, const char* name) {
  return window.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace gps::test
