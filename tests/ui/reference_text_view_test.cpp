// SPDX-License-Identifier: BSD-2-Clause
// The reference-text view on its own: its lines wrap at its width and follow its font, and a
// screen reader reads the same text, finding each character where it is drawn.

#include "ui/widgets/reference_text_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QTest>

namespace gps::test {
namespace {

using ui::ReferenceTextView;

const QStringList kLines = {
    QStringLiteral("GPGGA — данные о последнем определении местоположения"),
    QStringLiteral("GPGLL — координаты"),
    QStringLiteral("GPRMB — pекомендуемый минимум навигационных данных для достижения"),
};

QFont PixelFont(int pixels) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(pixels);
  return f;
}

// The rows the characters of a line are drawn on, top to bottom.
std::vector<int> RowTops(const ReferenceTextView& view, int from, int to) {
  std::vector<int> tops;
  for (int i = from; i < to; ++i) {
    const int top = view.CharacterRect(i).top();
    if (tops.empty() || tops.back() != top) tops.push_back(top);
  }
  return tops;
}

TEST(ReferenceTextView, LinesWrapAtTheViewsWidthOneFontHeightApart) {
  ReferenceTextView view;
  view.setFont(PixelFont(9));
  view.resize(160, 190);
  view.SetLines(kLines);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_EQ(view.toPlainText(), kLines.join(QLatin1Char('\n')));

  const int height = QFontMetrics(view.font()).height();
  const int firstEnd = static_cast<int>(kLines[0].size());
  const std::vector<int> first = RowTops(view, 0, firstEnd);
  ASSERT_GE(first.size(), 2u);  // too long for 160 pixels
  for (std::size_t r = 1; r < first.size(); ++r) EXPECT_EQ(first[r] - first[r - 1], height);
  for (int i = 0; i < view.toPlainText().size(); ++i) {
    if (view.toPlainText()[i] == QLatin1Char(' ')) continue;  // spaces may hang past the edge
    const QRect r = view.CharacterRect(i);
    EXPECT_TRUE(view.contentsRect().contains(r.topLeft()) &&
                r.right() <= view.contentsRect().right())
        << i;
  }
  // The next line starts on the row below the first line's last.
  EXPECT_EQ(view.CharacterRect(firstEnd + 1).top(), first.back() + height);

  // A larger font, or a wider view, lays the lines out anew.
  view.setFont(PixelFont(14));
  EXPECT_EQ(RowTops(view, 0, 2).size(), 1u);
  EXPECT_GT(RowTops(view, 0, firstEnd).size(), first.size());
  view.setFont(PixelFont(9));
  view.resize(600, 190);
  EXPECT_EQ(RowTops(view, 0, firstEnd).size(), 1u);
}

TEST(ReferenceTextView, ScreenReadersReadTheTextAndFindEachCharacter) {
  ReferenceTextView view;
  view.setFont(PixelFont(9));
  view.resize(160, 190);
  view.SetLines(kLines);
  view.setEnabled(false);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(access, nullptr);
  QAccessibleTextInterface* text = access->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(access->state().readOnly);
  EXPECT_TRUE(access->state().multiLine);
  EXPECT_EQ(text->characterCount(), view.toPlainText().size());
  EXPECT_EQ(text->text(0, text->characterCount()), view.toPlainText());
  EXPECT_EQ(access->text(QAccessible::Value), view.toPlainText());
  for (int i = 0; i < text->characterCount(); i += 7) {
    if (view.toPlainText()[i] == QLatin1Char('\n')) continue;
    const QRect r = text->characterRect(i);
    ASSERT_FALSE(r.isEmpty()) << i;
    EXPECT_EQ(text->offsetAtPoint(QPoint(r.left(), r.center().y())), i) << i;
  }
}

}  // namespace
}  // namespace gps::test
