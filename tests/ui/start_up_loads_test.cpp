// Showing the window, as the program starts it, loads no image-format or icon-engine plugin
// and no SVG library: they cost start-up time and memory and draw nothing the window needs.
// One test per process (the test runner starts each on its own), so nothing else loaded them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <fstream>
#include <string>

#include "capture_store.h"
#include "capture_window.h"
#include "form_style.h"
#include "port_map.h"
#include "window_icon.h"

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
