// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/replay_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "core/replay_schedule.h"
#include "sources/replay_source.h"

namespace gps::ui {

namespace {

constexpr int kSpeeds[] = {1, 2, 5, 10, 20, kReplayAsFast};

QString PositionText(const ReplayPosition& p) {
  const int64_t seconds = p.recordingUs / 1'000'000;
  const int percent =
      // Nothing opened yet (or an empty recording): nothing played.
      p.size == 0 ? 0 : static_cast<int>(std::min<uint64_t>(100, p.delivered * 100 / p.size));
  return QStringLiteral("%1:%2:%3 (%4 %)")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'))
      .arg(percent);
}

// A value label reads as its caption and its value: a screen reader then says both, and the
// name changes only with the value.
void SetValue(QLabel& label, const QString& caption, const QString& value) {
  const QString name = value.isEmpty() ? QString() : caption + value;
  if (label.text() != value) label.setText(value);
  if (label.accessibleName() != name) label.setAccessibleName(name);
}

}  // namespace

QString ReplayNoticeText(unsigned notices) {
  QStringList parts;
  if (notices & unsigned(ReplayNotice::TimeWentBack)) parts << QStringLiteral("время шло назад");
  if (notices & unsigned(ReplayNotice::LongSilence)) parts << QStringLiteral("пропуск более 10 с");
  if (notices & unsigned(ReplayNotice::TimeStands)) parts << QStringLiteral("время стояло");
  if (parts.isEmpty()) return {};
  return QStringLiteral("где ") + parts.join(QStringLiteral(", ")) +
         QStringLiteral(", запись шла со скоростью линии.");
}

ReplayControl::ReplayControl(QWidget* parent)
    : QDialog(parent),
      speed_(new QComboBox(this)),
      step_(new QPushButton(QStringLiteral("Шаг"), this)),
      play_(new QPushButton(QStringLiteral("Дальше"), this)),
      loop_(new QCheckBox(QStringLiteral("По кругу"), this)),
      position_(new QLabel(this)),
      notice_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Воспроизведение записи"));
  setModal(false);
  for (const int s : kSpeeds) {
    speed_->addItem(
        s == kReplayAsFast ? QStringLiteral("как можно быстрее") : QStringLiteral("×%1").arg(s), s);
  }
  speed_->setAccessibleName(QStringLiteral("Скорость воспроизведения"));
  step_->setAccessibleName(QStringLiteral("Шаг: следующая секунда записи, затем пауза"));
  play_->setAccessibleName(QStringLiteral("Дальше: воспроизводить после паузы"));
  loop_->setAccessibleName(QStringLiteral("Воспроизводить по кругу"));
  notice_->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Скорость:"), speed_);
  form->addRow(QStringLiteral("Место:"), position_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(step_);
  buttons->addWidget(play_);
  buttons->addWidget(loop_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(notice_);

  connect(speed_, &QComboBox::activated, this, [this](int index) {
    if (replay_ != nullptr) replay_->SetSpeed(speed_->itemData(index).toInt());
  });
  connect(step_, &QPushButton::clicked, this, [this] {
    if (replay_ != nullptr) replay_->Step();
    Refresh();
  });
  connect(play_, &QPushButton::clicked, this, [this] {
    if (replay_ != nullptr) replay_->Play();
    Refresh();
  });
  connect(loop_, &QCheckBox::toggled, this, [this](bool on) {
    if (replay_ != nullptr) replay_->SetLoop(on);
  });
  Refresh();
}

void ReplayControl::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!placed_) PlaceBesideParent();
  Refresh();
}

void ReplayControl::PlaceBesideParent() {
  placed_ = true;
  const QWidget* parent = parentWidget();
  const QScreen* screen = this->screen();
  if (parent == nullptr || screen == nullptr) return;
  // Beside the main window, where it hides none of what is played, else below or above it;
  // over it only when the screen leaves no room around it.
  const QRect room = screen->availableGeometry();
  const QRect main = parent->frameGeometry();
  const QSize size = frameGeometry().size();
  const int top =
      std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() - size.height()));
  const int left =
      std::clamp(main.left(), room.left(), std::max(room.left(), room.right() - size.width()));
  if (main.right() + size.width() <= room.right()) {
    move(main.right() + 1, top);
  } else if (main.left() - size.width() >= room.left()) {
    move(main.left() - size.width(), top);
  } else if (main.bottom() + size.height() <= room.bottom()) {
    move(left, main.bottom() + 1);
  } else if (main.top() - size.height() >= room.top()) {
    move(left, main.top() - size.height());
  }
}

void ReplayControl::Use(ReplaySource* replay) {
  replay_ = replay;
  Refresh();
}

void ReplayControl::Refresh() {
  setEnabled(replay_ != nullptr);
  if (replay_ == nullptr) return;
  const ReplayPosition p = replay_->Position();
  setWindowTitle(QStringLiteral("Воспроизведение записи — ") +
                 QFileInfo(QString::fromStdString(replay_->Path())).fileName());
  const int index = speed_->findData(p.speed);
  if (index >= 0 && index != speed_->currentIndex()) speed_->setCurrentIndex(index);
  SetValue(*position_, QStringLiteral("Место в записи: "),
           PositionText(p) + (p.ended    ? QStringLiteral(", конец")
                              : p.paused ? QStringLiteral(", пауза")
                                         : QString()));
  play_->setEnabled(p.paused);
  if (loop_->isChecked() != p.loop) loop_->setChecked(p.loop);
  const QString notice = ReplayNoticeText(p.notices);
  SetValue(*notice_, QStringLiteral("Замечание о времени записи: "),
           notice.isEmpty() ? notice : notice.left(1).toUpper() + notice.mid(1));
  notice_->setVisible(!notice_->text().isEmpty());
}

}  // namespace gps::ui
