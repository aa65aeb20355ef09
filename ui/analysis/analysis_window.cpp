// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/analysis_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "core/nmea_decode.h"
#include "ui/analysis/decoded_fields_model.h"
#include "ui/analysis/kind_summary_model.h"
#include "ui/analysis/plain_text_delegate.h"
#include "ui/analysis/problem_words.h"
#include "ui/analysis/sentence_filter.h"
#include "ui/analysis/sentence_list_model.h"
#include "ui/analysis/session_page.h"
#include "ui/support/error_box.h"
#include "ui/support/window_palette.h"
#include "ui/widgets/accessible_role.h"
#include "ui/widgets/steady_scroll_bar.h"
#include "ui_analysis_window.h"

namespace gps::ui {
namespace {

void NameForScreenReaders(const Ui::AnalysisWindow& ui) {
  ui.kindTable->setAccessibleName(QStringLiteral("Виды предложений"));
  ui.kindFilter->setAccessibleName(QStringLiteral("Вид предложений в списке"));
  ui.faultyOnly->setAccessibleName(QStringLiteral("Только с ошибкой контрольной суммы"));
  ui.sentenceCount->setAccessibleName(QStringLiteral("Число предложений"));
  ui.sentenceTable->setAccessibleName(QStringLiteral("Список предложений"));
  ui.sentenceTitle->setAccessibleName(QStringLiteral("Выбранное предложение"));
  ui.fieldTable->setAccessibleName(QStringLiteral("Поля выбранного предложения"));
  ui.checksumDetails->setAccessibleName(QStringLiteral("Контрольная сумма выбранного предложения"));
  ui.closeButton->setAccessibleName(QStringLiteral("Закрыть"));
}

// Rows one line high. The columns are sized by mode and the last by lastMode; the last also
// takes the width left over (stretchLastSection), whatever its mode.
void FitColumns(QTableView* view, QHeaderView::ResizeMode mode, QHeaderView::ResizeMode lastMode) {
  view->horizontalHeader()->setStretchLastSection(true);
  view->horizontalHeader()->setSectionResizeMode(mode);
  view->horizontalHeader()->setSectionResizeMode(view->model()->columnCount() - 1, lastMode);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
}

// The count changes with every update of a live capture. At the size of its widest text it
// leaves the layout alone: a new size hint would lay the window out again, and the page tabs
// repaint the whole window on every layout request. A store of 100000 bytes holds fewer than
// 100000 sentences. Its text to the right.
void FitCountLabel(QLabel* label) {
  label->setText(QStringLiteral("Показано 00000 из 00000"));
  label->setFixedSize(label->sizeHint());
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// A scroll bar, which changes with every update of a live capture, fills its own background
// (its style paints all of it). Qt otherwise paints every widget beneath it first, up to the
// window: the group box with its title, the page tabs' frame.
void KeepRepaintsInside(QAbstractScrollArea* area) {
  area->verticalScrollBar()->setAutoFillBackground(true);
  area->horizontalScrollBar()->setAutoFillBackground(true);
}

// The rows each pane shows at the opening size, where the screen has room for them: the kinds
// most receivers send, some sentences, every field of a GGA with its address and checksum.
constexpr int kKindRows = 6;
constexpr int kSentenceRows = 6;
constexpr int kFieldRows = 16;

// The height a table takes to show rows rows below its header.
int TableHeight(const QTableView* view, int rows) {
  return view->horizontalHeader()->sizeHint().height() +
         rows * view->verticalHeader()->defaultSectionSize() + 2 * view->frameWidth();
}

// The height of a pane whose table shows rows rows: the rest of the pane as it asks for it.
int PaneHeight(const QWidget* pane, const QTableView* view, int rows) {
  return pane->sizeHint().height() - view->sizeHint().height() + TableHeight(view, rows);
}

QString ChecksumDetails(const nmea::Sentence& s) {
  switch (s.checksum) {
    case nmea::ChecksumState::Good:
      return QStringLiteral("Контрольная сумма верна: %1.")
          .arg(QString::fromStdString(nmea::HexByte(s.expected)));
    case nmea::ChecksumState::Bad:
      return QStringLiteral("Контрольная сумма неверна: ожидалось %1, получено %2.")
          .arg(QString::fromStdString(nmea::HexByte(s.expected)),
               s.found.empty()
                   ? QStringLiteral("ничего")
                   : QString::fromLatin1(s.found.data(), static_cast<qsizetype>(s.found.size())));
    case nmea::ChecksumState::Missing:
      break;
  }
  return QStringLiteral("Контрольной суммы нет: ожидалось «*%1».")
      .arg(QString::fromStdString(nmea::HexByte(s.expected)));
}

}  // namespace

AnalysisWindow::AnalysisWindow(StoreAccess access, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(std::make_unique<Ui::AnalysisWindow>()),
      access_(std::move(access)),
      pictures_([this](const QString& reason) { ShowMessageBox(this, ErrorBoxRequest(reason)); }),
      checks_([this](std::size_t offset) { ChooseSentenceAt(offset); }) {
  // Qt reads a plain widget as a client area also when it is a window of its own; this one is a
  // window, named by its title.
  InstallAccessibleRole<AnalysisWindow, QAccessible::Window>();
  ui_->setupUi(this);
  ApplyWindowPalette(*this);
  NameForScreenReaders(*ui_);

  kinds_ = new KindSummaryModel(mirror_, this);
  sentences_ = new SentenceListModel(mirror_, this);
  filter_ = new SentenceFilter(this);
  filter_->setSourceModel(sentences_);
  fields_ = new DecodedFieldsModel(this);
  ui_->kindTable->setModel(kinds_);
  ui_->sentenceTable->setModel(filter_);
  ui_->fieldTable->setModel(fields_);
  // The kinds' columns are fitted when a kind is added (AddNewKinds), not measured row by row
  // on every update of the counts, which stay narrower than their titles. Thousands of
  // sentences: their text column stretches instead of being measured row by row. The few
  // fields are measured.
  FitColumns(ui_->kindTable, QHeaderView::Interactive, QHeaderView::Stretch);
  FitColumns(ui_->sentenceTable, QHeaderView::Interactive, QHeaderView::Interactive);
  FitColumns(ui_->fieldTable, QHeaderView::ResizeToContents, QHeaderView::Stretch);
  for (QTableView* view :
       {ui_->kindTable, static_cast<QTableView*>(ui_->sentenceTable), ui_->fieldTable}) {
    view->setItemDelegate(new PlainTextDelegate(view));
    view->setShowGrid(false);  // the delegate draws it
  }
  // The kinds are not numbered (a row number there would only be repainted with each count).
  ui_->kindTable->verticalHeader()->hide();
  // The header shows none of the counts, but with its last column stretched it lays itself out
  // and repaints on every change of them.
  disconnect(kinds_, &QAbstractItemModel::dataChanged, ui_->kindTable->horizontalHeader(), nullptr);
  // The kind's column also holds the word that marks a sentence sent to the receiver, with the
  // delegate's margins either side of it and the grid line.
  const QFontMetrics metrics = ui_->sentenceTable->fontMetrics();
  const int sentWord =
      metrics.horizontalAdvance(QStringLiteral("отправлено")) + 1 +
      2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui_->sentenceTable) + 1);
  for (int column :
       {SentenceListModel::kOffset, SentenceListModel::kKind, SentenceListModel::kChecksum}) {
    // Wide enough for the header, and for an icon beside the checksum's word.
    QHeaderView* header = ui_->sentenceTable->horizontalHeader();
    int widest = metrics.horizontalAdvance(QStringLiteral("PGRMEW"));
    if (column == SentenceListModel::kKind) widest = std::max(widest, sentWord);
    header->resizeSection(column, std::max(header->sectionSizeHint(column), widest) +
                                      ui_->sentenceTable->iconSize().width() + 8);
  }
  ui_->splitter->setStretchFactor(0, 1);
  ui_->splitter->setStretchFactor(1, 3);
  ui_->splitter->setStretchFactor(2, 2);
  ui_->kindFilter->addItem(QStringLiteral("все виды"), SentenceFilter::kAnyKind);
  FitCountLabel(ui_->sentenceCount);
  KeepRepaintsInside(ui_->sentenceTable);
  // The kinds' bar changes as kinds come in; drawn in bands, its tall groove is not handed to
  // Qt's thread pool (as the sentence list's own bar is not).
  ui_->kindTable->setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, ui_->kindTable));
  KeepRepaintsInside(ui_->kindTable);
  AddPicturePages();
  FitPanes();

  connect(ui_->kindFilter, &QComboBox::currentIndexChanged, this,
          [this] { filter_->SetKind(ui_->kindFilter->currentData().toInt()); });
  connect(ui_->faultyOnly, &QCheckBox::toggled, filter_, &SentenceFilter::SetFaultyOnly);
  connect(filter_, &QAbstractItemModel::rowsInserted, this, &AnalysisWindow::ShowCount);
  connect(filter_, &QAbstractItemModel::rowsRemoved, this, &AnalysisWindow::ShowCount);
  connect(filter_, &QAbstractItemModel::modelReset, this, &AnalysisWindow::ShowCount);
  connect(filter_, &QAbstractItemModel::layoutChanged, this, &AnalysisWindow::ShowCount);
  connect(ui_->sentenceTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &AnalysisWindow::ShowSelected);
  connect(ui_->kindTable, &QAbstractItemView::activated, this, &AnalysisWindow::FilterByKindRow);
  connect(ui_->closeButton, &QPushButton::clicked, this, &QWidget::close);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &QWidget::close);

  refreshDue_ = new QTimer(this);
  refreshDue_->setSingleShot(true);
  connect(refreshDue_, &QTimer::timeout, this, &AnalysisWindow::Refresh);
  ShowCount();
  ShowSelected();
}

AnalysisWindow::~AnalysisWindow() = default;

void AnalysisWindow::AddPicturePages() {
  // The sentences become the first page; Ctrl+Tab, or Alt+1 to Alt+4, goes from page to page.
  auto* pages = pages_ = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pages"));
  pages->setAccessibleName(QStringLiteral("Страницы анализа"));
  pages->tabBar()->setAccessibleName(QStringLiteral("Страницы анализа"));
  delete ui_->mainLayout->replaceWidget(ui_->splitter, pages);
  pages->addTab(ui_->splitter, QStringLiteral("Предложения"));
  for (const PicturePages::Page& page : pictures_.Pages()) pages->addTab(page.widget, page.title);
  for (const CheckPages::Page& page : checks_.Pages()) pages->addTab(page.widget, page.title);
  // With more tabs than the bar's width holds, its scroll buttons would be Tab stops of their
  // own; the keys turn the pages instead (arrows on the bar, Ctrl+Tab, Alt+digit).
  for (auto* button : pages->tabBar()->findChildren<QToolButton*>()) {
    button->setFocusPolicy(Qt::NoFocus);
  }
  // The page tabs are the first stop of Tab, before the sentences' controls.
  setTabOrder(pages->tabBar(), ui_->kindTable);
  for (int i = 0; i < pages->count(); ++i) {
    connect(new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)), this),
            &QShortcut::activated, pages, [pages, i] { pages->setCurrentIndex(i); });
  }
  // The tab widget hears Ctrl+Tab only from controls that pass it on, and a combo box takes it
  // as a letter to search for: as shortcuts, the keys turn pages wherever the focus is.
  const auto turn = [this, pages](QKeyCombination keys, int step) {
    connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, pages, [pages, step] {
      pages->setCurrentIndex((pages->currentIndex() + step + pages->count()) % pages->count());
    });
  };
  turn(Qt::CTRL | Qt::Key_Tab, 1);
  turn(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1);
  // A page that reads the copy of the store, in view again after "Наблюдение", catches up.
  connect(pages, &QTabWidget::currentChanged, this, [this] {
    if (!SessionInView()) TakeStore();
  });
  connect(pages, &QTabWidget::currentChanged, this, &AnalysisWindow::ShowCurrentPage);
}

void AnalysisWindow::FitPanes() {
  const QList<int> panes = {PaneHeight(ui_->kindBox, ui_->kindTable, kKindRows),
                            PaneHeight(ui_->sentenceBox, ui_->sentenceTable, kSentenceRows),
                            PaneHeight(ui_->fieldBox, ui_->fieldTable, kFieldRows)};
  int wanted = ui_->splitter->handleWidth() * 2;
  for (int pane : panes) wanted += pane;
  // The window around the panes (page tabs, close button, margins) as its layout lays it out.
  layout()->activate();
  QSize size(width(), height() - ui_->splitter->height() + wanted);
  // No taller or wider than the screen leaves room for, with the window's frame.
  if (const QScreen* screen = this->screen()) {
    size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
  }
  resize(size);
  layout()->activate();
  ui_->splitter->setSizes(panes);
}

void AnalysisWindow::SetSession(SessionAccess session) {
  session_ = std::move(session);
  QTabWidget* pages = pages_;
  sessionPage_ = new SessionPage(session_.reference ? [this](std::optional<ReferencePoint> point) {
    session_.reference(point);
    ShowSession(true);
  } : SessionPage::ReferenceChanged{}, pages);
  const int index = pages->addTab(sessionPage_, QStringLiteral("Наблюдение"));
  connect(new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + index)), this),
          &QShortcut::activated, pages, [pages, index] { pages->setCurrentIndex(index); });
  connect(pages, &QTabWidget::currentChanged, this, [this] { ShowSession(true); });
}

void AnalysisWindow::SetSent(const SentSentences* sent) {
  sent_ = sent;
  if (isVisible()) Refresh();
}

void AnalysisWindow::ShowSession(bool now) {
  if (sessionPage_ == nullptr || !session_.stats || !sessionPage_->isVisible()) return;
  if (!now && sinceSession_.isValid() && sinceSession_.elapsed() < kSessionIntervalMs) return;
  sinceSession_.start();
  sessionPage_->Show(session_.stats(), now);
}

void AnalysisWindow::StoreChanged() {
  if (!isVisible() || refreshDue_->isActive()) return;
  // "Наблюдение" shows its figures once a second.
  const int interval = SessionInView() ? kSessionIntervalMs : kUpdateIntervalMs;
  const qint64 since = sinceRefresh_.isValid() ? sinceRefresh_.elapsed() : interval;
  refreshDue_->start(static_cast<int>(std::max<qint64>(0, interval - since)));
}

bool AnalysisWindow::SessionInView() const {
  // A tab widget hides every page but its current one.
  return sessionPage_ != nullptr && !sessionPage_->isHidden();
}

void AnalysisWindow::Refresh() {
  refreshDue_->stop();
  sinceRefresh_.start();
  // "Наблюдение" reads the session, not the copy of the store: while it is in view the copy
  // waits, and takes what the store gained when another page comes into view.
  if (SessionInView()) {
    ShowSession(false);
    return;
  }
  TakeStore();
}

void AnalysisWindow::TakeStore() {
  CaptureMirror::Change change = CaptureMirror::Change::kNone;
  access_([&](const CaptureStore& store) { change = mirror_.TakeFrom(store, sent_); });
  if (change == CaptureMirror::Change::kNone) return;
  ShowSession(false);
  if (change == CaptureMirror::Change::kRestarted) {
    Restart();
    return;
  }
  if (change == CaptureMirror::Change::kDropped) DropFront();
  mirror_.Apply();
  pictures_.Read(mirror_.Bytes(), mirror_.Complete());
  ShowCurrentPage();
  // Follow the end only when the user is there; otherwise rows arrive below the view.
  QScrollBar* bar = ui_->sentenceTable->verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  kinds_->Sync();
  ui_->sentenceTable->Append([this] { sentences_->Sync(); }, atEnd);
  AddNewKinds();
}

void AnalysisWindow::DropFront() {
  const CaptureMirror::FrontDrop drop = mirror_.WhatDropTakes();
  const auto rows = static_cast<int>(drop.rows);
  // A selected sentence that goes leaves nothing selected, as after a fresh capture.
  const QModelIndex current = filter_->mapToSource(ui_->sentenceTable->currentIndex());
  if (current.isValid() && current.row() < rows) ui_->sentenceTable->selectionModel()->clear();
  ui_->sentenceTable->DropFront([&] {
    // A kind none of whose sentences is left goes, and the kinds after it are numbered anew:
    // the few kinds are shown afresh.
    if (drop.kindsGo) kinds_->BeginRestart();
    sentences_->BeginDropFront(rows);
    mirror_.DropFront();
    sentences_->EndDropFront();
    if (drop.kindsGo) kinds_->EndRestart();
  });
  pictures_.DropFront(drop.bytes);
  checks_.Stale();
  if (drop.kindsGo) RefillKindFilter();
  // The selected sentence's line is counted in what the window holds, which now begins later.
  ShowSelected();
}

void AnalysisWindow::ReadChecks() {
  // The checks and the passport read the whole copy: only while one of their pages is shown.
  if (checks_.ReadPageShown()) checks_.Read(mirror_.Bytes(), mirror_.Complete());
}

void AnalysisWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

void AnalysisWindow::hideEvent(QHideEvent* event) {
  refreshDue_->stop();
  QWidget::hideEvent(event);
}

void AnalysisWindow::Restart() {
  kinds_->BeginRestart();
  sentences_->BeginRestart();
  mirror_.Apply();
  sentences_->EndRestart();
  kinds_->EndRestart();
  pictures_.Restart();
  pictures_.Read(mirror_.Bytes(), mirror_.Complete());
  checks_.Stale();
  ShowCurrentPage();
  // The kind numbers start over, so does the kind filter.
  ui_->kindFilter->setCurrentIndex(0);
  while (ui_->kindFilter->count() > 1) ui_->kindFilter->removeItem(1);
  kindsInFilter_ = 0;
  AddNewKinds();
  ShowSelected();
}

void AnalysisWindow::ShowCurrentPage() {
  // A picture is worked out when its page is in view or comes into view: several times a
  // second its series costs more than the sentences themselves.
  pictures_.ShowPage(pages_->currentWidget());
  ReadChecks();
}

void AnalysisWindow::RefillKindFilter() {
  // The kind chosen stays chosen while some of its sentences are held.
  const QString chosen =
      ui_->kindFilter->currentIndex() > 0 ? ui_->kindFilter->currentText() : QString();
  {
    const QSignalBlocker quiet(ui_->kindFilter);
    while (ui_->kindFilter->count() > 1) ui_->kindFilter->removeItem(1);
    kindsInFilter_ = 0;
    AddNewKinds();
    ui_->kindFilter->setCurrentIndex(
        chosen.isEmpty() ? 0 : std::max(0, ui_->kindFilter->findText(chosen)));
  }
  filter_->SetKind(ui_->kindFilter->currentData().toInt());
}

void AnalysisWindow::AddNewKinds() {
  const auto& kinds = mirror_.Index().Kinds();
  if (kindsInFilter_ == static_cast<int>(kinds.size())) return;
  for (; kindsInFilter_ < static_cast<int>(kinds.size()); ++kindsInFilter_) {
    ui_->kindFilter->addItem(
        QString::fromStdString(kinds[static_cast<std::size_t>(kindsInFilter_)].kind),
        kindsInFilter_);
  }
  ui_->kindTable->resizeColumnsToContents();
}

void AnalysisWindow::ShowCount() {
  // The receiver's sentences: those sent pass only a filter that lets every kind through.
  const int sent = static_cast<int>(mirror_.SentRows().size());
  const int all = sentences_->rowCount() - sent;
  const int shown = filter_->rowCount() - (filter_->PassesEveryKind() ? sent : 0);
  ui_->sentenceCount->setText(shown == all
                                  ? QStringLiteral("Предложений: %1").arg(all)
                                  : QStringLiteral("Показано %1 из %2").arg(shown).arg(all));
}

void AnalysisWindow::FilterByKindRow(const QModelIndex& index) {
  const int at = ui_->kindFilter->findData(index.row());
  if (at >= 0) ui_->kindFilter->setCurrentIndex(at);
}

void AnalysisWindow::ShowSelected() {
  const QModelIndex current = filter_->mapToSource(ui_->sentenceTable->currentIndex());
  const auto& all = mirror_.Index().Sentences();
  const auto row = static_cast<std::size_t>(std::max(0, current.row()));
  if (const CaptureMirror::SentRow* sent = current.isValid() ? mirror_.SentOfRow(row) : nullptr) {
    return ShowSent(*sent);
  }
  // No sentence reads as one past the end (value_or: GCC at -O1 takes an unset optional's value
  // for uninitialized otherwise).
  const std::size_t sentence =
      (current.isValid() ? mirror_.SentenceOfRow(row) : std::nullopt).value_or(all.size());
  if (sentence >= all.size()) {
    fields_->Clear();
    ui_->sentenceTitle->setText(QStringLiteral("Выберите предложение в списке."));
    ui_->checksumDetails->clear();
    checks_.ClearSentence();
    return;
  }
  const nmea::IndexedSentence& indexed = all[sentence];
  checks_.ShowSentenceAt(mirror_.Bytes(), static_cast<std::size_t>(indexed.offset),
                         static_cast<std::size_t>(indexed.line));
  const auto s = nmea::ParseSentence(mirror_.Text(indexed));
  if (!s) return;  // the index holds only sentences that parse
  const nmea::DecodedSentence decoded = nmea::Decode(*s);
  fields_->Show(decoded);
  ui_->sentenceTitle->setText(QStringLiteral("%1 — строка %2, смещение %3")
                                  .arg(QString::fromStdString(decoded.title))
                                  .arg(indexed.line)
                                  .arg(mirror_.Begin() + static_cast<uint64_t>(indexed.offset)));
  QString details = ChecksumDetails(*s);
  QStringList others;
  // The checksum's problem is worded in full above.
  for (const nmea::Problem& p : decoded.problems) {
    if (!p.Checksum()) others << ProblemText(p);
  }
  if (!others.isEmpty())
    details +=
        QStringLiteral(" Замечания: ") + others.join(QStringLiteral("; ")) + QLatin1Char('.');
  ui_->checksumDetails->setText(details + checks_.Why());
}

void AnalysisWindow::ShowSent(const CaptureMirror::SentRow& sent) {
  checks_.ClearSentence();
  ui_->checksumDetails->clear();
  const std::string_view line = SentLineText(sent.wire);
  const auto s = nmea::ParseSentence(line);
  if (!s) {
    fields_->Clear();
    ui_->sentenceTitle->setText(
        QStringLiteral("Отправлено приёмнику — смещение %1").arg(mirror_.Begin() + sent.offset));
    return;
  }
  const nmea::DecodedSentence decoded = nmea::Decode(*s);
  fields_->Show(decoded);
  ui_->sentenceTitle->setText(QStringLiteral("Отправлено приёмнику: %1 — смещение %2")
                                  .arg(QString::fromStdString(decoded.title))
                                  .arg(mirror_.Begin() + sent.offset));
  ui_->checksumDetails->setText(ChecksumDetails(*s));
}

void AnalysisWindow::ShowSentenceAt(uint64_t captureOffset) {
  TakeStore();
  if (captureOffset < mirror_.Begin()) return;  // dropped from the store since
  ChooseSentenceAt(static_cast<std::size_t>(captureOffset - mirror_.Begin()));
}

void AnalysisWindow::ChooseSentenceAt(std::size_t offset) {
  const auto& all = mirror_.Index().Sentences();
  const auto at = std::lower_bound(all.begin(), all.end(), offset,
                                   [](const nmea::IndexedSentence& s, std::size_t o) {
                                     return static_cast<std::size_t>(s.offset) < o;
                                   });
  if (at == all.end() || static_cast<std::size_t>(at->offset) != offset) return;
  const QModelIndex source = sentences_->index(
      static_cast<int>(mirror_.RowOfSentence(static_cast<std::size_t>(at - all.begin()))), 0);
  QModelIndex shown = filter_->mapFromSource(source);
  if (!shown.isValid()) {  // hidden by the filters: show every sentence
    ui_->kindFilter->setCurrentIndex(0);
    ui_->faultyOnly->setChecked(false);
    shown = filter_->mapFromSource(source);
  }
  pages_->setCurrentIndex(0);
  ui_->sentenceTable->setCurrentIndex(shown);
  ui_->sentenceTable->scrollTo(shown);
  ui_->sentenceTable->setFocus();
}

}  // namespace gps::ui
