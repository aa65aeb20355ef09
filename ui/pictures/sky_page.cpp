// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/sky_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "ui/pictures/picture_marks.h"
#include "ui/pictures/picture_view.h"
#include "ui/pictures/sky_satellite_model.h"

namespace gps::ui {

namespace {

const QString kDash = QStringLiteral("—");

QString Dop(const char* name, const std::optional<double>& value) {
  return QLatin1String(name) + QLatin1Char(' ') + (value ? Number(*value, 1) : kDash);
}

// A value label: its text selectable, read by a screen reader under its name. It keeps the
// size of its widest text, so that a new value of a live capture does not lay the window out
// again (a layout request repaints the whole window below the page tabs).
QLabel* ValueLabel(const QString& name, const QString& widest, QWidget* parent) {
  auto* label = new QLabel(widest, parent);
  label->setAccessibleName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setFixedSize(label->sizeHint());
  return label;
}

}  // namespace

QString FixModeText(const EpochFix& fix) {
  if (fix.mode) {
    if (*fix.mode == 3) return QStringLiteral("3D");
    if (*fix.mode == 2) return QStringLiteral("2D");
    return QStringLiteral("нет решения");
  }
  if (fix.quality == 0) return QStringLiteral("нет решения");
  if (fix.quality || fix.latitude) return QStringLiteral("есть (2D или 3D — нет GSA)");
  return QStringLiteral("нет данных");
}

QString EpochTimeText(const EpochFix& fix) {
  if (!fix.timeOfDayMs) return kDash;
  const int64_t ms = *fix.timeOfDayMs;
  QString text = QStringLiteral("%1:%2:%3")
                     .arg(ms / 3'600'000, 2, 10, QLatin1Char('0'))
                     .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
                     .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
  if (ms % 1000 != 0) {
    QString part = QStringLiteral("%1").arg(ms % 1000, 3, 10, QLatin1Char('0'));
    while (part.endsWith(QLatin1Char('0'))) part.chop(1);
    text += QLatin1Char(',') + part;
  }
  return text + QStringLiteral(" UTC");
}

QString PositionText(const EpochFix& fix) {
  if (!fix.latitude || !fix.longitude) return QStringLiteral("нет");
  QString text = Number(std::abs(*fix.latitude), 7) +
                 (*fix.latitude < 0 ? QStringLiteral("° ю. ш., ") : QStringLiteral("° с. ш., ")) +
                 Number(std::abs(*fix.longitude), 7) +
                 (*fix.longitude < 0 ? QStringLiteral("° з. д.") : QStringLiteral("° в. д."));
  if (fix.altitude) text += QStringLiteral(", высота ") + Number(*fix.altitude, 1) + " м";
  return text;
}

QString DopText(const EpochFix& fix) {
  return Dop("PDOP", fix.pdop) + QStringLiteral(" · ") + Dop("HDOP", fix.hdop) +
         QStringLiteral(" · ") + Dop("VDOP", fix.vdop);
}

SkyPage::SkyPage(SkyPlotView* plot, const SaveFailureReport& report, QWidget* parent)
    : QWidget(parent),
      mode_(ValueLabel(QStringLiteral("Решение"), QStringLiteral("есть (2D или 3D — нет GSA)"),
                       this)),
      time_(ValueLabel(QStringLiteral("Время эпохи"), QStringLiteral("00:00:00,000 UTC"), this)),
      position_(ValueLabel(QStringLiteral("Положение"),
                           QStringLiteral("000,0000000° ю. ш., 000,0000000° з. д., высота "
                                          "−00000,0 м"),
                           this)),
      dops_(ValueLabel(QStringLiteral("Снижение точности"),
                       QStringLiteral("PDOP 00,0 · HDOP 00,0 · VDOP 00,0"), this)),
      table_(new QTableView(this)),
      model_(new SkySatelliteModel(this)) {
  setAccessibleName(QStringLiteral("Спутники"));
  auto* layout = new QVBoxLayout(this);
  auto* glance = new QFormLayout;
  glance->addRow(QStringLiteral("Решение:"), mode_);
  glance->addRow(QStringLiteral("Время эпохи:"), time_);
  glance->addRow(QStringLiteral("Положение:"), position_);
  glance->addRow(QStringLiteral("DOP:"), dops_);
  layout->addLayout(glance);

  table_->setModel(model_);
  table_->setAccessibleName(QStringLiteral("Спутники в обзоре"));
  table_->setTabKeyNavigation(false);  // Tab leaves the table
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  // The headers set the widths: every value is narrower than its column's title but for the
  // system's name and the number, which stay with their satellite. So the columns are fitted
  // when other satellites come, not measured again with every new value.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setStretchLastSection(true);

  // Wide enough for every column with its title and its widest values, measured on a row of
  // each system, and for the scroll bar of a crowded sky.
  std::vector<SkySatellite> widest;
  for (int system = 0; system < kGnssSystemCount; ++system) {
    SkySatellite s;
    s.system = static_cast<GnssSystem>(system);
    s.prn = 463;
    s.elevation = 90;
    s.azimuth = 359;
    s.snr = 99;
    widest.push_back(s);
  }
  model_->Show(widest);
  table_->resizeColumnsToContents();
  int columns = 0;
  for (int c = 0; c < SkySatelliteModel::kColumnCount; ++c) columns += table_->columnWidth(c);
  model_->Show({});
  table_->setMinimumWidth(columns + 2 * table_->frameWidth() +
                          table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
  table_->resizeColumnsToContents();
  connect(model_, &QAbstractItemModel::modelReset, table_, &QTableView::resizeColumnsToContents);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setChildrenCollapsible(false);
  split->addWidget(plot);
  split->addWidget(table_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split, 1);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* save = new QPushButton(QStringLiteral("Сохранить изображение..."), this);
  save->setAccessibleName(QStringLiteral("Сохранить изображение"));
  save->setAccessibleDescription(
      QStringLiteral("Записывает картинку «Спутники» в файл PNG или SVG"));
  row->addWidget(save);
  layout->addLayout(row);
  connect(save, &QPushButton::clicked, this,
          [this, plot, report] { SavePictureAs(this, *plot, report); });
  setTabOrder(plot, table_);
  setTabOrder(table_, save);
  ShowEpoch({});
}

void SkyPage::ShowEpoch(const EpochFix& fix) {
  // Unchanged texts are not set again: a new text lays the page out anew.
  const auto set = [](QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
  };
  set(mode_, FixModeText(fix));
  set(time_, EpochTimeText(fix));
  set(position_, PositionText(fix));
  set(dops_, DopText(fix));
}

void SkyPage::ShowSatellites(const SkyView& view) {
  model_->Show(view.satellites);
}

}  // namespace gps::ui
