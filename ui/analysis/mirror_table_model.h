// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A table of what the capture mirror indexed, read from the mirror on demand: rows are
// appended as the mirror indexes more, the first ones removed when it drops its oldest bytes,
// or all replaced when it starts over.

#include <QAbstractTableModel>

namespace gps::ui {

class CaptureMirror;

class MirrorTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Shows the rows the mirror gained since the last call.
  void Sync();
  // Around the mirror's starting over: the views let go of every row before the mirror changes
  // (BeginRestart) and show it afresh after (EndRestart).
  void BeginRestart();
  void EndRestart();
  // Around the mirror's dropping its oldest bytes, which takes the first `rows` rows.
  void BeginDropFront(int rows);
  void EndDropFront();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;

 protected:
  MirrorTableModel(const CaptureMirror& mirror, int columns, QObject* parent);

  const CaptureMirror& Mirror() const { return mirror_; }
  // index names a row shown so far.
  bool Shows(const QModelIndex& index) const;

 private:
  // How many rows the mirror has now.
  virtual int MirrorRows() const = 0;
  // Called by Sync with the rows shown before it adds any: a model whose shown rows change in
  // place tells its views here.
  virtual void ShownRowsMayHaveChanged(int rows) { (void)rows; }

  const CaptureMirror& mirror_;
  const int columns_;
  int rows_ = 0;
  int dropping_ = 0;  // between BeginDropFront and EndDropFront
};

}  // namespace gps::ui
