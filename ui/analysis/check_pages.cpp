// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/check_pages.h"

#include <QHeaderView>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "core/checksum_explain.h"
#include "core/nmea_sentence.h"
#include "core/nmea_tables.h"
#include "core/receiver_passport.h"
#include "core/sentence_checks.h"
#include "ui/analysis/check_findings_model.h"
#include "ui/analysis/check_words.h"
#include "ui/analysis/checksum_steps_model.h"
#include "ui/analysis/passport_model.h"

namespace gps::ui {
namespace {

QTableView* MakeTable(QAbstractItemModel* model, const QString& name) {
  auto* view = new QTableView;
  view->setModel(model);
  view->setAccessibleName(name);
  view->setTabKeyNavigation(false);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setWordWrap(false);
  view->horizontalHeader()->setStretchLastSection(true);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->verticalHeader()->hide();
  return view;
}

QLabel* MakeLabel(const QString& name) {
  auto* label = new QLabel;
  label->setAccessibleName(name);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The bytes a check may read: the complete ones, and after them up to the last line end.
std::size_t CheckedEnd(std::span<const uint8_t> bytes, std::size_t complete) {
  if (bytes.size() <= complete) return bytes.size();
  const auto tail = bytes.subspan(complete);
  const auto last =
      std::find_if(tail.rbegin(), tail.rend(), [](uint8_t b) { return b == '\n' || b == '\r'; });
  return complete + static_cast<std::size_t>(tail.rend() - last);
}

QString Latin(std::string_view s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

CheckPages::CheckPages(SentenceChoice choose) : choose_(std::move(choose)) {
  findings_ = new CheckFindingsModel;
  steps_ = new ChecksumStepsModel;
  passport_ = new PassportModel;
  pages_ = {Page{MakeChecksumPage(), QStringLiteral("Контрольная сумма")},
            Page{MakeChecksPage(), QStringLiteral("Проверки")},
            Page{MakePassportPage(), QStringLiteral("Паспорт")}};
  // The models live as long as their pages.
  steps_->setParent(pages_[0].widget);
  findings_->setParent(pages_[1].widget);
  passport_->setParent(pages_[2].widget);
  ClearSentence();
}

QWidget* CheckPages::MakeChecksumPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("checksumPage"));
  auto* layout = new QVBoxLayout(page);
  sentence_ = MakeLabel(QStringLiteral("Предложение, чья сумма считается"));
  stepsView_ = MakeTable(steps_, QStringLiteral("Сумма по знакам"));
  stepsView_->setObjectName(QStringLiteral("checksumSteps"));
  result_ = MakeLabel(QStringLiteral("Итог контрольной суммы"));
  result_->setObjectName(QStringLiteral("checksumResult"));
  layout->addWidget(sentence_);
  layout->addWidget(stepsView_, 1);
  layout->addWidget(result_);
  return page;
}

QWidget* CheckPages::MakeChecksPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("checksPage"));
  auto* layout = new QVBoxLayout(page);
  findingsCount_ = MakeLabel(QStringLiteral("Число находок"));
  findingsView_ = MakeTable(findings_, QStringLiteral("Находки проверок"));
  findingsView_->setObjectName(QStringLiteral("checkFindings"));
  QHeaderView* header = findingsView_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  for (const int column :
       {CheckFindingsModel::kLine, CheckFindingsModel::kSeverity, CheckFindingsModel::kRelated}) {
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  header->resizeSection(CheckFindingsModel::kRule,
                        findingsView_->fontMetrics().horizontalAdvance(
                            QStringLiteral("GGA и RMC одной секунды расходятся")) +
                            16);
  auto* hint = MakeLabel(QStringLiteral("Подсказка"));
  hint->setText(QStringLiteral(
      "Enter или двойной щелчок по находке показывает её предложение на странице «Предложения»."));
  layout->addWidget(findingsCount_);
  layout->addWidget(findingsView_, 1);
  layout->addWidget(hint);
  QObject::connect(findingsView_, &QAbstractItemView::activated, page,
                   [this](const QModelIndex& index) {
                     if (const nmea::Finding* f = findings_->At(index.row())) choose_(f->at.offset);
                   });
  return page;
}

QWidget* CheckPages::MakePassportPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("passportPage"));
  auto* layout = new QVBoxLayout(page);
  passportView_ = MakeTable(passport_, QStringLiteral("Паспорт приёмника"));
  passportView_->setObjectName(QStringLiteral("passport"));
  passportView_->horizontalHeader()->resizeSection(
      PassportModel::kProperty, passportView_->fontMetrics().horizontalAdvance(
                                    QStringLiteral("Загрузка линии при 115200 бод")) +
                                    16);
  layout->addWidget(passportView_);
  return page;
}

void CheckPages::Read(std::span<const uint8_t> bytes, std::size_t complete) {
  const std::size_t end = CheckedEnd(bytes, complete);
  if (end == readBytes_) return;
  readBytes_ = end;
  const auto checked = bytes.first(end);
  findings_->Show(nmea::CheckCapture(checked));
  const int all = findings_->rowCount();
  findingsCount_->setText(
      all == 0
          ? QStringLiteral("Проверки ничего не нашли.")
          : QStringLiteral("Находок: %1, из них ошибок %2.").arg(all).arg(findings_->Errors()));
  passport_->Show(PassportOf(checked));
}

bool CheckPages::ReadPageShown() const {
  // A tab widget hides every page but its current one, also while its window is hidden.
  return !pages_[1].widget->isHidden() || !pages_[2].widget->isHidden();
}

void CheckPages::ShowSentenceAt(std::span<const uint8_t> bytes, std::size_t offset,
                                std::size_t line) {
  if (offset >= bytes.size()) {
    ClearSentence();
    return;
  }
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::size_t end = all.find_first_of("\r\n", offset);
  const std::string_view text =
      all.substr(offset, (end == std::string_view::npos ? all.size() : end) - offset);
  std::size_t minFields = 0;
  nmea::Sentence head;
  if (nmea::ParseSentenceHead(text, head) && !head.Proprietary()) {
    if (const nmea::SentenceTable* table = nmea::FindTable(head.type)) {
      minFields = table->minFields;
    }
  }
  const nmea::ChecksumExplanation e = nmea::ExplainChecksum(text, minFields);
  sentence_->setText(QStringLiteral("Строка %1: %2").arg(line).arg(Latin(e.sentence)));
  steps_->Show(e.steps);
  const QString computed = QString::fromStdString(nmea::HexByte(e.computed));
  QString result;
  if (!e.hasStar) {
    result = QStringLiteral("Сумма (XOR всех знаков между «%1» и концом): %2. Передано: ничего.")
                 .arg(QChar(QLatin1Char(e.sentence.empty() ? '$' : e.sentence.front())), computed);
  } else {
    result = QStringLiteral("Сумма (XOR всех знаков между «%1» и «*»): %2. Передано: %3 — %4.")
                 .arg(QChar(QLatin1Char(e.sentence.front())), computed,
                      e.transmitted.empty() ? QStringLiteral("ничего") : Latin(e.transmitted),
                      e.good ? QStringLiteral("совпадает") : QStringLiteral("не совпадает"));
  }
  QStringList why;
  const QChar lead = QLatin1Char(e.sentence.empty() ? '$' : e.sentence.front());
  for (const nmea::ChecksumDiagnosis d : e.diagnoses) why << DiagnosisWords(d, lead);
  if (!why.isEmpty()) result += QStringLiteral(" Причина: ") + why.join(QStringLiteral("; ")) + '.';
  result_->setText(result);
  why_ = why.isEmpty()
             ? QString()
             : QStringLiteral(" Причина: %1 (по знакам — на странице «Контрольная сумма»).")
                   .arg(why.join(QStringLiteral("; ")));
}

void CheckPages::ClearSentence() {
  sentence_->setText(QStringLiteral("Выберите предложение на странице «Предложения»."));
  steps_->Show({});
  result_->clear();
  why_.clear();
}

}  // namespace gps::ui
