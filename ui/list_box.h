#pragma once
// List boxes whose lines all have one fixed height.

#include <QListWidget>

namespace gps::ui {

QListWidget* NewListBox(int itemHeight, QWidget* parent);

}  // namespace gps::ui
