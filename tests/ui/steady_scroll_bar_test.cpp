// SPDX-License-Identifier: BSD-2-Clause
// The view's scroll bar: drawn as a plain scroll bar is, and repainted whenever its slider
// moves, though not for changes that leave the slider where it was.

#include "ui/widgets/steady_scroll_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

namespace gps::test {
namespace {

using ui::SteadyScrollBar;

QImage Painted(QWidget& w) {
  return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(SteadyScrollBarTest, LooksLikeAPlainScrollBar) {
  struct Case {
    int height, maximum, page, value;
  };
  // Short and tall bars (the tall one is drawn in several bands), slider at either end and
  // between, and a bar with nothing to scroll.
  for (const Case& c :
       {Case{188, 0, 11, 0}, Case{188, 40, 11, 0}, Case{188, 40, 11, 17}, Case{188, 4000, 11, 4000},
        Case{700, 300, 30, 150}, Case{700, 300, 30, 300}}) {
    SCOPED_TRACE(testing::Message() << c.height << " " << c.maximum << " " << c.value);
    SteadyScrollBar steady(Qt::Vertical);
    QScrollBar plain(Qt::Vertical);
    for (QScrollBar* bar : {static_cast<QScrollBar*>(&steady), &plain}) {
      bar->resize(14, c.height);
      bar->setRange(0, c.maximum);
      bar->setPageStep(c.page);
      bar->setValue(c.value);
    }
    EXPECT_EQ(Painted(steady), Painted(plain));
    steady.setEnabled(false);
    plain.setEnabled(false);
    EXPECT_EQ(Painted(steady), Painted(plain));
  }
}

// Counts the paints the bar asks for.
class CountingBar : public SteadyScrollBar {
 public:
  CountingBar() : SteadyScrollBar(Qt::Vertical) {}
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    SteadyScrollBar::paintEvent(event);
  }
};

TEST(SteadyScrollBarTest, RepaintsWhenTheSliderMovesAndOnlyThen) {
  CountingBar bar;
  bar.resize(14, 188);
  bar.setPageStep(11);
  bar.setRange(0, 10000);
  bar.setValue(10000);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QTest::qWait(50);  // the first paints

  // The slider is as short as it gets and at the end: growing by a row moves nothing.
  bar.paints = 0;
  bar.SetRangeAndValue(0, 10001, 10001);
  QApplication::processEvents();
  EXPECT_EQ(bar.paints, 0);

  // Away from the end: the slider moves, and the bar shows it.
  bar.setValue(0);
  QApplication::processEvents();
  EXPECT_GT(bar.paints, 0);
}

}  // namespace
}  // namespace gps::test
