#include "keyboard_access.h"

#include <QAction>
#include <QKeySequence>
#include <QListWidget>

#include "capture_window.h"
#include "link_label.h"
#include "string_grid.h"

namespace gps::ui {

void SetUpKeyboard(CaptureWindow& form) {
  // Item tables take Tab for moving between their cells by default, which traps the focus.
  form.StringGrid1->setTabKeyNavigation(false);
  QWidget::setTabOrder(form.ListBox2, form.Label5);
  QWidget::setTabOrder(form.Label5, form.Label6);
  // Spelled out: the platform's standard "Quit" has no key on some systems.
  form.GPS1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  form.N2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

}  // namespace gps::ui
