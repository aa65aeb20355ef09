// SPDX-License-Identifier: BSD-2-Clause
// Showing the window, as the program starts it, loads no image-format or icon-engine plugin
// and no SVG library: they cost start-up time and memory and draw nothing the window needs.
// One test per process (the test runner starts each on its own), so nothing else loaded them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <fstream>
#include <string>

#include "app/window_icon.h"
#include "core/capture_store.h"
#include "port_map.h"
#include "ui/support/form_style.h"
#include "ui/window/capture_window.h"

namespace gps::test {
namespace {

TEST(StartUp, ShowingTheWindowLoadsNoImagePlugin) {
  std::ifstream maps("/proc/self/maps");
  if (!maps) GTEST_SKIP() << "no /proc/self/maps here";
  ui::UseFormStyle();
  QApplication::setWindowIcon(WindowIcon());
  CaptureStore store;
  gps::ui::CaptureWindow form(store, gps::test::TestPort());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.grab();  // every widget painted, the group box too
  for (std::string line; std::getline(maps, line);) {
    EXPECT_EQ(line.find("/imageformats/"), std::string::npos) << line;
    EXPECT_EQ(line.find("/iconengines/"), std::string::npos) << line;
    EXPECT_EQ(line.find("libQt6Svg"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace gps::test
