// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/compare_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <QVBoxLayout>
#include <cstring>

#include "sources/recording_read.h"
#include "ui/analysis/difference_plot.h"
#include "ui/analysis/satellite_difference_model.h"
#include "ui/support/error_box.h"
#include "ui/support/screen_fit.h"
#include "ui/support/window_palette.h"

namespace gps::ui {
namespace {

QString Number(double v, int decimals) {
  return QString::number(v, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString Seconds(const std::optional<double>& s) {
  return s ? Number(*s, 1) + QStringLiteral(" с") : QStringLiteral("не было");
}

QString Ids(const std::vector<std::string>& ids) {
  QStringList list;
  for (const std::string& id : ids) list << QString::fromStdString(id);
  return list.isEmpty() ? QStringLiteral("нет") : list.join(QStringLiteral(", "));
}

QString SummaryText(const CaptureComparison& c, const QString& nameA, const QString& nameB) {
  QStringList lines;
  lines << QStringLiteral("A: %1 — секунд: %2; B: %3 — секунд: %4; общих секунд: %5.")
               .arg(nameA)
               .arg(c.a.epochs)
               .arg(nameB)
               .arg(c.b.epochs)
               .arg(c.commonEpochs);
  lines << QStringLiteral("Время до первого решения: A %1, B %2.")
               .arg(Seconds(c.a.ttffS), Seconds(c.b.ttffS));
  lines << QStringLiteral("Доступность решения: A %1 %, B %2 %.")
               .arg(Number(c.a.AvailabilityPercent(), 1), Number(c.b.AvailabilityPercent(), 1));
  if (c.positionDifferenceMeanM) {
    lines << QStringLiteral(
                 "Расстояние между решениями A и B: в среднем %1 м за %2 с; A "
                 "смещено от B на %3 м к северу и %4 м к востоку.")
                 .arg(Number(*c.positionDifferenceMeanM, 2))
                 .arg(c.positionEpochs)
                 .arg(Number(c.meanNorthM, 2), Number(c.meanEastM, 2));
  } else {
    lines << QStringLiteral("Общих секунд, где решение есть у обоих, нет.");
  }
  lines << QStringLiteral("Слышит только A: %1. Слышит только B: %2.")
               .arg(Ids(c.onlyA), Ids(c.onlyB));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

CompareWindow::CompareWindow(const CaptureComparison& comparison, const QString& nameA,
                             const QString& nameB, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Сравнение записей"));
  setAttribute(Qt::WA_DeleteOnClose);
  ApplyWindowPalette(*this);
  auto* layout = new QVBoxLayout(this);
  summary_ = new QLabel(SummaryText(comparison, nameA, nameB));
  summary_->setObjectName(QStringLiteral("compareSummary"));
  summary_->setAccessibleName(QStringLiteral("Итог сравнения"));
  summary_->setWordWrap(true);
  summary_->setTextFormat(Qt::PlainText);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  model_ = new SatelliteDifferenceModel(this);
  model_->Show(comparison.common);
  satellites_ = new QTableView;
  satellites_->setObjectName(QStringLiteral("compareSatellites"));
  satellites_->setAccessibleName(QStringLiteral("Спутники, которых слышат обе записи"));
  satellites_->setModel(model_);
  satellites_->setTabKeyNavigation(false);
  satellites_->setSelectionBehavior(QAbstractItemView::SelectRows);
  satellites_->setSelectionMode(QAbstractItemView::SingleSelection);
  satellites_->verticalHeader()->hide();
  satellites_->horizontalHeader()->setStretchLastSection(true);
  satellites_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* close = new QPushButton(QStringLiteral("Закрыть"));
  close->setAccessibleName(QStringLiteral("Закрыть"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addWidget(summary_);
  layout->addWidget(satellites_, 1);
  layout->addWidget(new DifferencePlot(comparison), 2);
  layout->addLayout(buttons);
  resize(720, 720);
  FitIntoScreen(*this);
}

void OpenComparison(QWidget* parent, std::span<const uint8_t> capture, const QString& path) {
  CompareEpochReader a, b;
  a.AddBytes({reinterpret_cast<const char*>(capture.data()), capture.size()});
  RecordingReader reader;
  int failure = reader.Open(QFile::encodeName(path).toStdString());
  if (failure == 0) {
    for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
      b.AddBytes({reinterpret_cast<const char*>(piece.data()), piece.size()});
    }
    failure = reader.Error();
  }
  if (failure != 0) {
    ShowMessageBox(parent,
                   ErrorBoxRequest(QStringLiteral("Не удалось прочитать «%1»: %2")
                                       .arg(QDir::toNativeSeparators(path),
                                            QString::fromLocal8Bit(std::strerror(failure)))));
    return;
  }
  const CaptureComparison c = CompareCaptures(a.Finish(), b.Finish());
  auto* window =
      new CompareWindow(c, QStringLiteral("текущая запись"), QFileInfo(path).fileName(), parent);
  window->show();
}

}  // namespace gps::ui
