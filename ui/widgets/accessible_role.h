// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Screen-reader access to widgets Qt reads as a plain client area ("filler" to a screen reader):
// the accessibility factory of such a kind of widget gives Qt's own widget interface with a
// role of its own, and each factory is installed once, by the first widget of its kind.

#include <QAccessible>
#include <QAccessibleWidget>

namespace gps::ui {

// Installs factory with Qt the first time it is called for that factory.
template <QAccessible::InterfaceFactory factory>
void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

// A widget of class W, or of one derived from it, read with role. By dynamic_cast: W need not
// declare Q_OBJECT.
template <class W, QAccessible::Role role>
QAccessibleInterface* AccessibleRoleFactory(const QString& /*className*/, QObject* object) {
  auto* widget = dynamic_cast<W*>(object);
  return widget != nullptr ? new QAccessibleWidget(widget, role) : nullptr;
}

template <class W, QAccessible::Role role>
void InstallAccessibleRole() {
  InstallAccessibleFactory<&AccessibleRoleFactory<W, role>>();
}

}  // namespace gps::ui
