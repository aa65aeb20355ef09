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
                .arg(*verdict.strongestFourDbHz, 0, 'f', 1)
                .arg(verdict.threeD ? QStringLiteral("3D-решение") : QStringLiteral("решение"))
                .arg(verdict.fixSharePercent, 0, 'f', 1)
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
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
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
  left->addWidget(figures);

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
  left->addWidget(satellites_, 1);
  layout->addLayout(left, 2);

  plot_ = new SessionPlotView(this);
  layout->addWidget(plot_, 3);

  connect(reference_, &QLineEdit::editingFinished, this, &SessionPage::ReadReference);
  Show(SessionStats{});
}

QLabel* SessionPage::AddFigure(QFormLayout* form, const QString& name) {
  auto* value = new QLabel(this);
  value->setWordWrap(false);
  value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  value->setAccessibleName(name);
  auto* label = new QLabel(name + QLatin1Char(':'), this);
  label->setBuddy(value);
  form->addRow(label, value);
  return value;
}

QString SessionPage::FigureText(const QString& accessibleName) const {
  for (const QLabel* label : findChildren<QLabel*>()) {
    if (label->accessibleName() == accessibleName) return label->text();
  }
  return {};
}

void SessionPage::ReadReference() {
  const QString text = reference_->text().trimmed();
  const std::optional<ReferencePoint> point = ParseReferencePoint(text.toStdString());
  // Text that is no point is shown as such and counts as none.
  bias_->setText(!text.isEmpty() && !point
                     ? QStringLiteral("не понять «%1»: нужно «широта, "
                                      "долгота» или «широта, долгота, высота»")
                           .arg(text)
                     : bias_->text());
  if (changed_) changed_(point);
}

void SessionPage::Show(const SessionStats& s, bool all) {
  duration_->setText(
      QStringLiteral("%1, эпох: %2").arg(SessionSpanText(s.durationS)).arg(s.epochs));
  ttff_->setText(
      QStringLiteral("через %1, 3D — через %2").arg(Seconds(s.ttffS), Seconds(s.ttff3dS)));
  availability_->setText(s.epochs == 0
                             ? QStringLiteral("—")
                             : QStringLiteral("%1 %").arg(s.AvailabilityPercent(), 0, 'f', 1));
  QString outages = QString::number(s.outageCount);
  if (!s.outages.empty()) {
    const Outage& last = s.outages.back();
    outages += QStringLiteral(", последний с %1 %2")
                   .arg(Utc(last.start), last.end ? QStringLiteral("по ") + Utc(*last.end)
                                                  : QStringLiteral("до сих пор"));
  }
  outages_->setText(outages);
  if (s.mean) {
    mean_->setText(QStringLiteral("%1, %2%3")
                       .arg(s.mean->latitude, 0, 'f', 7)
                       .arg(s.mean->longitude, 0, 'f', 7)
                       .arg(s.meanAltitude
                                ? QStringLiteral(", %1 м").arg(*s.meanAltitude, 0, 'f', 1)
                                : QString()));
    spread_->setText(QStringLiteral("CEP50 %1 м, CEP95 %2 м, 2DRMS %3 м")
                         .arg(s.cep50M, 0, 'f', 2)
                         .arg(s.cep95M, 0, 'f', 2)
                         .arg(s.drms2M, 0, 'f', 2));
  } else {
    mean_->setText(QStringLiteral("нет решения"));
    spread_->setText(QStringLiteral("—"));
  }
  if (s.reference) {
    const ReferenceStats& r = *s.reference;
    bias_->setText(QStringLiteral("на восток %1 м, на север %2 м, вверх %3; CEP50 %4 м")
                       .arg(r.eastM, 0, 'f', 2)
                       .arg(r.northM, 0, 'f', 2)
                       .arg(r.upM ? QStringLiteral("%1 м").arg(*r.upM, 0, 'f', 2)
                                  : QStringLiteral("неизвестно"))
                       .arg(r.cep50M, 0, 'f', 2));
  } else if (reference_->text().trimmed().isEmpty()) {
    bias_->setText(QStringLiteral("опорная точка не задана"));
  }
  const std::optional<double> cnr = s.MeanStrongestFour();
  signal_->setText(
      cnr ? QStringLiteral("четыре сильнейших в среднем %1 дБ·Гц; спутников: %2")
                .arg(*cnr, 0, 'f', 1)
                .arg(s.satellites.size())
          : QStringLiteral("уровни не сообщались; спутников: %1").arg(s.satellites.size()));
  verdict_->setText(VerdictWords(s.verdict, s.durationS));
  model_->Set(s.satellites);
  if (all || !sincePlot_.isValid() || sincePlot_.elapsed() >= kPlotIntervalMs) {
    sincePlot_.start();
    plot_->Set(s);
  }
}

}  // namespace gps::ui
