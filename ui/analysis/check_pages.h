// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The analysis window's pages of checks: "Контрольная сумма" (the selected sentence's checksum
// worked out character by character, with the mistake that explains a wrong one), "Проверки"
// (every finding of core/sentence_checks over the capture, each leading to its sentence) and
// "Паспорт" (what the capture tells of its receiver). Fed from the window's copy of the store
// on the UI thread.

#include <QLabel>
#include <QString>
#include <QTableView>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace gps::ui {

class CheckFindingsModel;
class ChecksumStepsModel;
class PassportModel;

class CheckPages {
 public:
  struct Page {
    QWidget* widget = nullptr;  // owned by whoever the caller gives it to (a tab widget)
    QString title;
  };
  // A finding chosen: the sentence at offset should be shown.
  using SentenceChoice = std::function<void(std::size_t offset)>;

  explicit CheckPages(SentenceChoice choose);
  CheckPages(const CheckPages&) = delete;
  CheckPages& operator=(const CheckPages&) = delete;

  const std::array<Page, 3>& Pages() const { return pages_; }

  // Checks the capture anew: bytes, of which the first complete are whole (a loaded file's
  // last sentence needs no line end); after them only sentences with their line end count.
  void Read(std::span<const uint8_t> bytes, std::size_t complete);
  // The bytes read last changed other than by growing (their front went, a fresh capture): the
  // next Read checks them anew whatever their size.
  void Stale() { readBytes_ = static_cast<std::size_t>(-1); }
  // Whether a page that Read fills is the one its tab widget shows: the checks over the whole
  // capture are worth running only then.
  bool ReadPageShown() const;
  // The checksum of the sentence whose lead is at offset in bytes, worked out.
  void ShowSentenceAt(std::span<const uint8_t> bytes, std::size_t offset, std::size_t line);
  void ClearSentence();
  // For the sentence last worked out: " Причина: ... (по знакам — на странице «Контрольная
  // сумма»)." when its checksum fails and a cause fits; empty otherwise.
  const QString& Why() const { return why_; }

  QTableView& Findings() const { return *findingsView_; }
  QTableView& Steps() const { return *stepsView_; }
  QTableView& Passport() const { return *passportView_; }
  QLabel& ChecksumResult() const { return *result_; }
  CheckFindingsModel& FindingsModel() const { return *findings_; }

 private:
  QWidget* MakeChecksumPage();
  QWidget* MakeChecksPage();
  QWidget* MakePassportPage();

  SentenceChoice choose_;
  std::size_t readBytes_ = static_cast<std::size_t>(-1);
  CheckFindingsModel* findings_ = nullptr;
  ChecksumStepsModel* steps_ = nullptr;
  PassportModel* passport_ = nullptr;
  QLabel* sentence_ = nullptr;
  QLabel* result_ = nullptr;
  QLabel* findingsCount_ = nullptr;
  QTableView* findingsView_ = nullptr;
  QTableView* stepsView_ = nullptr;
  QTableView* passportView_ = nullptr;
  QString why_;
  std::array<Page, 3> pages_;
};

}  // namespace gps::ui
