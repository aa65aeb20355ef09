// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A label that works as a link: the contact panel's e-mail address and web site.

#include <QLabel>
#include <QString>

class QEnterEvent;
class QKeyEvent;
class QPaintEvent;

namespace gps::ui {

// A label that reports clicks, mouse moves over it and the mouse leaving it. The keyboard
// reaches it with Tab and follows it with Enter or Space; screen readers see a link that can
// be pressed.
class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit LinkLabel(QWidget* parent = nullptr);
  explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void clicked();
  void mouseMoved();
  void mouseLeft();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pressed_ = false;
};

// The hover look of a link: underlined and blue; otherwise not underlined and black.
void SetLinkHover(QLabel* label, bool hover);

}  // namespace gps::ui
