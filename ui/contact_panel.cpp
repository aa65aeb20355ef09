#include "contact_panel.h"

#include <QEnterEvent>
#include <QMouseEvent>

namespace gps::ui {

LinkLabel::LinkLabel(QWidget* parent) : LinkLabel(QString(), parent) {}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setMouseTracking(true);  // moves over the label arrive without a pressed button
}

void LinkLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  emit mouseMoved();
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event) {
  QLabel::mouseMoveEvent(event);
  emit mouseMoved();
}

void LinkLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  pressed_ = false;
  emit mouseLeft();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A click is a left press and release both on the label.
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit clicked();
}

void SetLinkHover(QLabel* label, bool hover) {
  QFont font = label->font();
  font.setUnderline(hover);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, hover ? QColor(Qt::blue) : QColor(Qt::black));
  label->setPalette(palette);
}

}  // namespace gps::ui
