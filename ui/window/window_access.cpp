#include "window_access.h"

#include <QLabel>
#include <QLineEdit>

#include "accessible_names.h"
#include "capture_window.h"
#include "file_drop.h"
#include "keyboard_access.h"
#include "label_fit.h"
#include "window_palette.h"

namespace gps::ui {

void MakeWindowAccessible(CaptureWindow& form, std::function<void(const QString& path)> loadFile) {
  ApplyWindowPalette(form);
  NameControls(form);
  SetUpKeyboard(form);
  // A full store ("Размер: 100001") is three pixels wider than the room before the key field.
  new LabelFit(form.Label1, form.Edit1);
  new FileDrop(&form, std::move(loadFile));
}

}  // namespace gps::ui
