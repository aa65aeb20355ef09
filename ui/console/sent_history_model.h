// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What the console sent, when, and what answered it, newest last. It keeps the latest
// kMaxRows sentences, so a long session at the bench does not make it grow without end.

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <deque>

namespace gps::ui {

class SentHistoryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kTime, kSentence, kAnswer, kColumns };
  static constexpr int kMaxRows = 500;

  explicit SentHistoryModel(QObject* parent = nullptr);

  // A sentence sent at time (its text, "hh:mm:ss.zzz"), waiting for its answer; its number.
  uint64_t Add(const QString& time, const QString& sentence, const QString& answer);
  // The answer of the sentence numbered sent, if it is still kept.
  void SetAnswer(uint64_t sent, const QString& answer);
  // The whole history as text, a line a row, columns split by tabs.
  QString Text() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    uint64_t number;
    QString time;
    QString sentence;
    QString answer;
  };
  std::deque<Row> rows_;
  uint64_t next_ = 1;
};

}  // namespace gps::ui
