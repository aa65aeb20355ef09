// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// "Наблюдение": what the whole session shows, however long it runs and whatever the store
// still holds: time to the first fix, availability and outages, the spread of every fix (also
// about a surveyed point the user types), every satellite's time in view and in use and its
// C/N0, the sky and the signals over time, and a verdict on the antenna.

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/session_stats.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QTableView;

namespace gps::ui {

class SessionPlotView;
class SessionSatelliteModel;
class SteadyLabel;

class SessionPage : public QWidget {
  Q_OBJECT
 public:
  // Told when the user gives a surveyed point, or clears it.
  using ReferenceChanged = std::function<void(std::optional<ReferencePoint>)>;

  explicit SessionPage(ReferenceChanged changed, QWidget* parent = nullptr);
  // The figures and satellites at once; the picture of the whole session, which changes
  // slowly and costs more to paint, at most every kPlotIntervalMs unless `all`.
  void Show(const SessionStats& stats, bool all = true);
  static constexpr int kPlotIntervalMs = 10000;

  // For tests and the accessibility tree.
  QLineEdit* ReferenceEdit() const { return reference_; }
  QTableView* SatelliteTable() const { return satellites_; }
  SessionSatelliteModel* SatelliteModel() const { return model_; }
  SessionPlotView* Plot() const { return plot_; }
  // The value shown beside the figure's name ("Длительность").
  QString FigureText(const QString& name) const;

 private:
  SteadyLabel* AddFigure(QFormLayout* form, const QString& name);
  void ReadReference();

  ReferenceChanged changed_;
  std::vector<std::pair<QString, SteadyLabel*>> figures_;  // each figure's name and value
  SteadyLabel* duration_ = nullptr;
  SteadyLabel* ttff_ = nullptr;
  SteadyLabel* availability_ = nullptr;
  SteadyLabel* outages_ = nullptr;
  SteadyLabel* mean_ = nullptr;
  SteadyLabel* spread_ = nullptr;
  SteadyLabel* bias_ = nullptr;
  SteadyLabel* signal_ = nullptr;
  SteadyLabel* verdict_ = nullptr;
  QLineEdit* reference_ = nullptr;
  QTableView* satellites_ = nullptr;
  SessionSatelliteModel* model_ = nullptr;
  SessionPlotView* plot_ = nullptr;
  QElapsedTimer sincePlot_;
};

// The verdict in the window's words.
QString VerdictWords(const SessionVerdict& verdict, double durationS);

}  // namespace gps::ui
