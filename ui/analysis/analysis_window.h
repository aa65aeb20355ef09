// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The analysis window: every sentence of the capture checked and decoded, beside the main
// window and over the same store. While shown it is told when the store changes and then takes
// what the store gained, at most four times a second, appending only the new sentences; with
// nothing arriving it does nothing.

#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/capture_store.h"
#include "core/session_stats.h"
#include "ui/analysis/capture_mirror.h"
#include "ui/analysis/check_pages.h"
#include "ui/pictures/picture_pages.h"

namespace Ui {
class AnalysisWindow;
}

namespace gps::ui {

class DecodedFieldsModel;
class KindSummaryModel;
class SentenceFilter;
class SentenceListModel;
class SessionPage;

class AnalysisWindow : public QWidget {
  Q_OBJECT
 public:
  // What the window reads while the capture reader leaves the store alone.
  using StoreLook = std::function<void(const CaptureStore& store)>;
  // Runs the look on the store under the reader's hold.
  using StoreAccess = std::function<void(const StoreLook&)>;
  static constexpr int kUpdateIntervalMs = 250;
  // What the page "Наблюдение" shows: the session's figures, and where a surveyed point the
  // user types there goes.
  struct SessionAccess {
    std::function<SessionStats()> stats;
    std::function<void(std::optional<ReferencePoint>)> reference;
  };
  // The session page shows its figures at most once a second while data arrives.
  static constexpr int kSessionIntervalMs = 1000;

  explicit AnalysisWindow(StoreAccess access, QWidget* parent = nullptr);
  ~AnalysisWindow() override;
  // Adds the page "Наблюдение" over the session.
  void SetSession(SessionAccess session);
  // The sentences sent to the receiver, shown in their places on "Предложения" and counted
  // nowhere; read with the store's looks (sent outlives the window).
  void SetSent(const SentSentences* sent);

 public slots:
  // The store changed (bytes arrived, a file was loaded, a fresh capture began): while shown,
  // the window takes it soon, at most kUpdateIntervalMs after its last look. Touches no
  // store, so that the caller may hold it.
  void StoreChanged();
  // Takes what the store gained since the last look; a fresh capture replaces everything.
  // While "Наблюдение" is shown, only its figures: the copy of the store waits until another
  // page is shown.
  void Refresh();
  // Takes what the store gained, then selects on "Предложения" the sentence whose "$" is at
  // captureOffset (counted as CaptureStore::Begin counts), when the window still holds it.
  void ShowSentenceAt(uint64_t captureOffset);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Takes what the store gained since the last look into the copy and the pages that read it.
  void TakeStore();
  // Whether "Наблюдение" is the page shown.
  bool SessionInView() const;
  // The mirror starts over, between the models' begin and end of their reset.
  void Restart();
  // The mirror drops its oldest bytes, as the store did: their rows go from the models, the
  // pictures forget their fixes; the selection and the kind chosen stay while held.
  void DropFront();
  void RefillKindFilter();
  void ReadChecks();
  void AddPicturePages();
  // Opens at the size at which each pane shows its content, as far as the screen allows.
  void FitPanes();
  void AddNewKinds();
  // Hands what the copy holds to the picture or check page in view, if one is.
  void ShowCurrentPage();
  void ShowCount();
  void ShowSelected();
  // A sentence sent to the receiver, chosen in the list: its fields as the receiver reads them.
  void ShowSent(const CaptureMirror::SentRow& sent);
  void FilterByKindRow(const QModelIndex& index);
  // A finding chosen on "Проверки": its sentence selected on "Предложения".
  void ChooseSentenceAt(std::size_t offset);

  std::unique_ptr<Ui::AnalysisWindow> ui_;
  StoreAccess access_;
  const SentSentences* sent_ = nullptr;
  CaptureMirror mirror_;
  KindSummaryModel* kinds_ = nullptr;
  SentenceListModel* sentences_ = nullptr;
  SentenceFilter* filter_ = nullptr;
  DecodedFieldsModel* fields_ = nullptr;
  QTabWidget* pages_ = nullptr;
  // "Спутники", "Положение" and "Во времени", pages beside the sentences, fed from the mirror.
  PicturePages pictures_;
  // "Контрольная сумма", "Проверки" and "Паспорт", after the pictures.
  CheckPages checks_;
  // Runs only between a change of the store and the look it asks for.
  QTimer* refreshDue_ = nullptr;
  QElapsedTimer sinceRefresh_;
  int kindsInFilter_ = 0;
  // "Наблюдение", when the window has a session.
  SessionAccess session_;
  SessionPage* sessionPage_ = nullptr;
  QElapsedTimer sinceSession_;
  // Shows the session's figures when its page is in view: now when `now`, else once a second.
  void ShowSession(bool now);
};

}  // namespace gps::ui
