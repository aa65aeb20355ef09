#pragma once
// Every indexed sentence of the capture in order: offset, kind, checksum state, text. Reads
// the mirror's index on demand; rows are only ever appended, or all replaced on a restart.

#include <QAbstractTableModel>

namespace gps::ui {

class CaptureMirror;

class SentenceListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kOffset, kKind, kChecksum, kText, kColumns };
  enum Role { KindRole = Qt::UserRole + 1, FaultyRole };

  SentenceListModel(const CaptureMirror& mirror, QObject* parent = nullptr);

  // Shows the sentences the mirror indexed since the last call.
  void Sync();
  // Shows the mirror afresh after it started over.
  void Restart();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const CaptureMirror& mirror_;
  int rows_ = 0;
};

}  // namespace gps::ui
