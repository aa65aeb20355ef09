// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/session_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "ui/analysis/session_satellite_model.h"
#include "ui/pictures/session_plot.h"
#include "ui/support/decimal_text.h"
#include "ui/widgets/steady_label.h"

namespace gps::ui {

namespace {

QString Seconds(const std::optional<double>& s) {
  return s ? SessionSpanText(*s) : QStringLiteral("не было");
}

QString Utc(const SessionUtc& utc) {
  const int64_t ms = utc.timeOfDayMs;
  return QStringLiteral("%1:%2:%3")
      .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
      .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
      .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString VerdictWords(const SessionVerdict& verdict, double durationS) {
  const QString figures =
      verdict.strongestFourDbHz
          ? QStringLiteral("четыре сильнейших спутника в среднем %1 дБ·Гц, %2 в %3 % эпох")
                .arg(DecimalQText(*verdict.strongestFourDbHz, 1))
                .arg(verdict.threeD ? QStringLiteral("3D-решение") : QStringLiteral("решение"))
                .arg(DecimalQText(verdict.fixSharePercent, 1))
          : QString();
  switch (verdict.grade) {
    case VerdictGrade::TooShort:
      return QStringLiteral(
                 "Сеанс слишком короткий для оценки антенны (%1; нужно не меньше 5 мин).")
          .arg(SessionSpanText(durationS));
    case VerdictGrade::NoSignals:
      return QStringLiteral(
          "Оценить антенну нельзя: приёмник не сообщал уровни сигналов четырёх спутников сразу.");
    case VerdictGrade::Good:
      return QStringLiteral("Хорошо: ") + figures + QLatin1Char('.');
    case VerdictGrade::Fair:
      return QStringLiteral("Удовлетворительно: ") + figures + QLatin1Char('.');
    case VerdictGrade::Poor:
      return QStringLiteral("Плохо: ") + figures + QLatin1Char('.');
  }
  return {};
}

SessionPage::SessionPage(ReferenceChanged changed, QWidget* parent)
    : QWidget(parent), changed_(std::move(changed)) {
  // The figures beside the picture, the satellites below both.
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* figures = new QGroupBox(QStringLiteral("Сеанс"), this);
  auto* form = new QFormLayout(figures);
  duration_ = AddFigure(form, QStringLiteral("Длительность"));
  ttff_ = AddFigure(form, QStringLiteral("Первое решение"));
  availability_ = AddFigure(form, QStringLiteral("Решение в эпохах"));
  outages_ = AddFigure(form, QStringLiteral("Перерывы решения"));
  mean_ = AddFigure(form, QStringLiteral("Среднее положение"));
  spread_ = AddFigure(form, QStringLiteral("Разброс"));
  reference_ = new QLineEdit(figures);
  reference_->setPlaceholderText(QStringLiteral("широта, долгота[, высота]"));
  reference_->setAccessibleName(QStringLiteral("Опорная точка"));
  reference_->setToolTip(QStringLiteral(
      "Известное положение антенны в десятичных градусах и метрах, например 55.75, 37.62, 150"));
  form->addRow(QStringLiteral("&Опорная точка:"), reference_);
  bias_ = AddFigure(form, QStringLiteral("Смещение от опорной точки"));
  signal_ = AddFigure(form, QStringLiteral("Сигналы"));
  verdict_ = AddFigure(form, QStringLiteral("Оценка антенны"));
  top->addWidget(figures, 2);
  plot_ = new SessionPlotView(this);
  top->addWidget(plot_, 3);
  layout->addLayout(top, 3);

  model_ = new SessionSatelliteModel(this);
  satellites_ = new QTableView(this);
  satellites_->setModel(model_);
  satellites_->setAccessibleName(QStringLiteral("Спутники сеанса"));
  satellites_->setSelectionBehavior(QAbstractItemView::SelectRows);
  satellites_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  satellites_->setTabKeyNavigation(false);  // Tab leaves the table; arrows move inside it
  satellites_->verticalHeader()->hide();
  // Fitted when the satellites change, not with every new figure: fitting to the contents
  // measures every cell's text.
  satellites_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  connect(model_, &QAbstractItemModel::modelReset, satellites_,
          &QTableView::resizeColumnsToContents);
  layout->addWidget(satellites_, 2);

  connect(reference_, &QLineEdit::editingFinished, this, &SessionPage::ReadReference);
  Show(SessionStats{});
  satellites_->resizeColumnsToContents();
}

SteadyLabel* SessionPage::AddFigure(QFormLayout* form, const QString& name) {
  // The figures change every second: their new texts lay the page out again only when they
  // need another height.
  auto* value = new SteadyLabel(this);
  value->Label()->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A screen reader reads the value as the label's text, named by the label beside it.
  auto* label = new QLabel(name + QLatin1Char(':'), this);
  label->setBuddy(value->Label());
  form->addRow(label, value);
  figures_.emplace_back(name, value);
  return value;
}

QString SessionPage::FigureText(const QString& name) const {
  for (const auto& [figure, value] : figures_) {
    if (figure == name) return value->Text();
  }
  return {};
}

void SessionPage::ReadReference() {
  const QString text = reference_->text().trimmed();
  const std::optional<ReferencePoint> point = ParseReferencePoint(text.toStdString());
  // Text that is no point is shown as such and counts as none.
  bias_->SetText(!text.isEmpty() && !point
                     ? QStringLiteral("не понять «%1»: нужно «широта, "
                                      "долгота» или «широта, долгота, высота»")
                           .arg(text)
                     : bias_->Text());
  if (changed_) changed_(point);
}

void SessionPage::Show(const SessionStats& s, bool all) {
  duration_->SetText(
      QStringLiteral("%1, эпох: %2").arg(SessionSpanText(s.durationS)).arg(s.epochs));
  ttff_->SetText(
      QStringLiteral("через %1, 3D — через %2").arg(Seconds(s.ttffS), Seconds(s.ttff3dS)));
  availability_->SetText(
      s.epochs == 0 ? QStringLiteral("—")
                    : QStringLiteral("%1 %").arg(DecimalQText(s.AvailabilityPercent(), 1)));
  QString outages = QString::number(s.outageCount);
  if (!s.outages.empty()) {
    const Outage& last = s.outages.back();
    outages += QStringLiteral(", последний с %1 %2")
                   .arg(Utc(last.start), last.end ? QStringLiteral("по ") + Utc(*last.end)
                                                  : QStringLiteral("до сих пор"));
  }
  outages_->SetText(outages);
  if (s.mean) {
    mean_->SetText(QStringLiteral("%1, %2%3")
                       .arg(DecimalQText(s.mean->latitude, 7))
                       .arg(DecimalQText(s.mean->longitude, 7))
                       .arg(s.meanAltitude
                                ? QStringLiteral(", %1 м").arg(DecimalQText(*s.meanAltitude, 1))
                                : QString()));
    spread_->SetText(QStringLiteral("CEP50 %1 м, CEP95 %2 м, 2DRMS %3 м")
                         .arg(DecimalQText(s.cep50M, 2))
                         .arg(DecimalQText(s.cep95M, 2))
                         .arg(DecimalQText(s.drms2M, 2)));
  } else {
    mean_->SetText(QStringLiteral("нет решения"));
    spread_->SetText(QStringLiteral("—"));
  }
  if (s.reference) {
    const ReferenceStats& r = *s.reference;
    bias_->SetText(QStringLiteral("на восток %1 м, на север %2 м, вверх %3; CEP50 %4 м")
                       .arg(DecimalQText(r.eastM, 2))
                       .arg(DecimalQText(r.northM, 2))
                       .arg(r.upM ? QStringLiteral("%1 м").arg(DecimalQText(*r.upM, 2))
                                  : QStringLiteral("неизвестно"))
                       .arg(DecimalQText(r.cep50M, 2)));
  } else if (reference_->text().trimmed().isEmpty()) {
    bias_->SetText(QStringLiteral("опорная точка не задана"));
  }
  const std::optional<double> cnr = s.MeanStrongestFour();
  signal_->SetText(
      cnr ? QStringLiteral("четыре сильнейших в среднем %1 дБ·Гц; спутников: %2")
                .arg(DecimalQText(*cnr, 1))
                .arg(s.satellites.size())
          : QStringLiteral("уровни не сообщались; спутников: %1").arg(s.satellites.size()));
  verdict_->SetText(VerdictWords(s.verdict, s.durationS));
  model_->Set(s.satellites);
  if (all || !sincePlot_.isValid() || sincePlot_.elapsed() >= kPlotIntervalMs) {
    sincePlot_.start();
    plot_->Set(s);
  }
}

}  // namespace gps::ui
