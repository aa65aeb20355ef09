// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Every indexed sentence of the capture in order: capture offset, kind, checksum state, text;
// and in their places the sentences sent to the receiver, of the kind "отправлено", in a colour
// of their own. Reads the mirror's index on demand; rows are appended, the first ones removed
// as the oldest bytes go, or all replaced on a restart.

#include "ui/analysis/mirror_table_model.h"

namespace gps::ui {

class SentenceListModel : public MirrorTableModel {
  Q_OBJECT
 public:
  enum Column { kOffset, kKind, kChecksum, kText, kColumns };
  enum Role { KindRole = Qt::UserRole + 1, FaultyRole, SentRole };
  // The kind of a sent row: none of the capture's.
  static constexpr int kSentKind = -2;

  SentenceListModel(const CaptureMirror& mirror, QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  int MirrorRows() const override;
};

}  // namespace gps::ui
