// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Screen-reader access to the program's own read-only text view (the raw view): a screen reader
// reads its text as multi-line read-only text and finds each character where it is drawn. A
// view gives toPlainText(), CharacterRect(pos) and PositionAt(point), both in the coordinates
// of the widget Surface() returns; a view with a selection and a cursor overrides those parts.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLatin1String>

#include "ui/widgets/accessible_role.h"

namespace gps::ui {

template <class View>
class TextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TextViewAccessible(View* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Text();
    return QAccessibleWidget::text(t);
  }

  QString text(int start, int end) const override { return Text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Text().size()); }
  QRect characterRect(int offset) const override {
    const QRect r = view()->CharacterRect(offset);
    if (r.isNull()) return {};
    return QRect(Surface()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return static_cast<int>(view()->PositionAt(Surface()->mapFromGlobal(point)));
  }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // No selection and no cursor, unless the view has them.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void scrollToSubstring(int, int) override {}

 protected:
  View* view() const { return static_cast<View*>(widget()); }
  virtual QWidget* Surface() const { return widget(); }

 private:
  QString Text() const { return view()->toPlainText(); }
};

template <class View, class Accessible>
QAccessibleInterface* TextViewAccessibleFactory(const QString& className, QObject* object) {
  if (object != nullptr && object->isWidgetType() &&
      className == QLatin1String(View::staticMetaObject.className())) {
    return new Accessible(static_cast<View*>(object));
  }
  return nullptr;
}

// Installs the factory of the view's accessible interface once per kind of view.
template <class View, class Accessible = TextViewAccessible<View>>
void InstallTextViewAccessibility() {
  InstallAccessibleFactory<&TextViewAccessibleFactory<View, Accessible>>();
}

}  // namespace gps::ui
