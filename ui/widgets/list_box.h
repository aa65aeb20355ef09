// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// List boxes whose lines all have one fixed height.

#include <QListWidget>

namespace gps::ui {

// Gives every line of list the given height.
void SetItemHeight(QListWidget* list, int itemHeight);

}  // namespace gps::ui
