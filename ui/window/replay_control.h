// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The small window beside the main one that steers a recording being played as the receiver:
// its speed, "Шаг" (the next second, then a pause), "Дальше" (play on), the loop, and where
// the replay stands (time of the recording, per cent), with what it did where the recording's
// times could not be followed.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace gps {
class ReplaySource;
}

namespace gps::ui {

// What a replay did where the recording's times could not be followed (ReplayNotice bits), in
// words starting in lower case: "где время шло назад, запись шла со скоростью линии."; empty
// for none.
QString ReplayNoticeText(unsigned notices);

class ReplayControl : public QDialog {
  Q_OBJECT
 public:
  // replay outlives the window, or the window is told of another one (Use) first.
  explicit ReplayControl(QWidget* parent);
  void Use(ReplaySource* replay);
  // Shows where the replay stands now; the main window calls it when the replay delivered
  // bytes, at most once a frame, and the window's own commands after they act.
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Once, when first shown: beside the main window if the screen has room.
  void PlaceBesideParent();

  ReplaySource* replay_ = nullptr;
  bool placed_ = false;
  QComboBox* speed_;
  QPushButton* step_;
  QPushButton* play_;
  QCheckBox* loop_;
  QLabel* position_;
  QLabel* notice_;
};

}  // namespace gps::ui
