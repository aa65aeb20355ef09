// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The "Спутники" page: the latest epoch's fix at a glance (mode, time, position, DOP) above
// the sky plot, with the table of its satellites beside it and the picture's save button.

#include <QString>
#include <QWidget>

#include "core/sky_view.h"
#include "ui/pictures/picture_files.h"

class QLabel;
class QTableView;

namespace gps::ui {

class SkyPlotView;
class SkySatelliteModel;

// "3D", "2D" or "нет решения" as the GSA says; without a GSA as far as the GGA tells.
QString FixModeText(const EpochFix& fix);
// "09:38:02 UTC", tenths and hundredths when the receiver sends them.
QString EpochTimeText(const EpochFix& fix);
// "52,2190650° с. ш., 21,0108517° в. д., высота 137,2 м".
QString PositionText(const EpochFix& fix);
// "PDOP 1,6 · HDOP 0,9 · VDOP 1,3"; a DOP not sent is a dash.
QString DopText(const EpochFix& fix);

class SkyPage : public QWidget {
 public:
  // The page shows plot and saves it through report.
  SkyPage(SkyPlotView* plot, const SaveFailureReport& report, QWidget* parent = nullptr);

  void ShowEpoch(const EpochFix& fix);
  void ShowSatellites(const SkyView& view);

  QTableView& Table() const { return *table_; }

 private:
  QLabel* mode_;
  QLabel* time_;
  QLabel* position_;
  QLabel* dops_;
  QTableView* table_;
  SkySatelliteModel* model_;
};

}  // namespace gps::ui
