// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The field grid: the fifteen labelled GGA rows of one decoded sentence.

#include "core/gga_fields.h"

namespace gps::ui {

class StringGrid;

// Shows the row labels in column 0 and the decoded fields in column 1, from the top-left;
// rows the sentence has no field for are left empty.
void ShowFieldTable(StringGrid* grid, const GgaFields& decoded);

}  // namespace gps::ui
