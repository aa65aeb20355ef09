// SPDX-License-Identifier: BSD-2-Clause
// A figure's label that changes every second: the layout around it hears of a new text only
// when the text needs another height, where a plain label makes it lay out every time.

#include "ui/widgets/steady_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace gps::test {
namespace {

// Counts the layout requests that reach a widget.
class LayoutRequests : public QObject {
 public:
  explicit LayoutRequests(QWidget& widget) { widget.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) ++count;
    return false;
  }
};

// A box 200 pixels wide with the label in its layout showing the first text, shown and laid
// out; then each text after it in turn: how many of them made the box lay out again.
template <typename SetText>
int NewLayouts(QWidget& label, const SetText& set, const QStringList& texts) {
  QWidget box;
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(&label);
  set(texts.front());
  box.resize(200, 120);
  box.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
  QApplication::processEvents();
  LayoutRequests requests(box);
  int changed = 0;
  for (const QString& text : texts.mid(1)) {
    const int before = requests.count;
    set(text);
    QApplication::processEvents();
    changed += requests.count > before ? 1 : 0;
  }
  layout->removeWidget(&label);
  label.setParent(nullptr);
  return changed;
}

TEST(SteadyLabel, LaysOutAgainOnlyForAnotherHeight) {
  const QStringList seconds = {QStringLiteral("1 с, эпох: 1"), QStringLiteral("2 с, эпох: 2"),
                               QStringLiteral("3 с, эпох: 3")};
  ui::SteadyLabel steady;
  EXPECT_EQ(NewLayouts(
                steady, [&](const QString& t) { steady.SetText(t); }, seconds),
            0);
  QLabel plain;
  plain.setWordWrap(true);
  EXPECT_EQ(NewLayouts(
                plain, [&](const QString& t) { plain.setText(t); }, seconds),
            2);

  // A text that wraps onto more lines gets the room it needs, and back.
  const QString longer = QStringLiteral(
      "Сеанс слишком короткий для оценки антенны (3 с; нужно не меньше 5 мин), и так далее.");
  ui::SteadyLabel wrapping;
  EXPECT_EQ(NewLayouts(wrapping, [&](const QString& t) { wrapping.SetText(t); },
                       {seconds[0], longer, seconds[1]}),
            2);
  EXPECT_EQ(wrapping.Text(), seconds[1]);
  EXPECT_EQ(wrapping.Label()->text(), seconds[1]);
}

}  // namespace
}  // namespace gps::test
