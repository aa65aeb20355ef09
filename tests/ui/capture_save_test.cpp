// SPDX-License-Identifier: BSD-2-Clause
// "Сохранить GPS-файл": a capture written to a file loads back through the file road as it
// was captured; a save that cannot be made leaves nothing behind.

#include <sys/stat.h>

#include <QAction>

#include "file_user.h"
#include "find_control.h"
#include "live_fixture.h"

namespace gps::test {
namespace {

namespace fs = std::filesystem;

class CaptureSaveTest : public LiveFormTest {
 protected:
  void SetUp() override {
    LiveFormTest::SetUp();
    dir = fs::temp_directory_path() / ("gps_save_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
    LiveFormTest::TearDown();
  }
  void SaveAs(const fs::path& path) {
    form->SetSaveFileChooser([path] { return QString::fromStdString(path.string()); });
    Get<QAction>("N5")->trigger();
  }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    return files;
  }
  QStringList Items(gps::ui::CaptureWindow& window) const {
    QStringList items;
    for (int i = 0; i < gps::test::Find<QListWidget>(window, "ListBox1")->count(); ++i) {
      items << gps::test::Find<QListWidget>(window, "ListBox1")
                   ->item(i)
                   ->data(Qt::UserRole)
                   .toString();
    }
    return items;
  }

  fs::path dir;
};

TEST_F(CaptureSaveTest, LiveCaptureSavedLoadsBackWithTheSameBytesCountsAndList) {
  DeviceCommand();
  Start();
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "sirfstarv-nmea.gps");
  Send(bytes);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(bytes.size())));
  Pause();
  Click("Vybor1");

  // Saving over an older file replaces it whole.
  const fs::path file = dir / "capture.gps";
  std::ofstream(file) << std::string(200000, 'x');
  SaveAs(file);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(ReadBytes(file) == bytes) << "the file differs from the capture";
  EXPECT_EQ(Files(), std::vector<fs::path>{file});  // no temporary file left

  CaptureStore again;
  gps::ui::CaptureWindow loaded(again, TestPort());
  loaded.SetFileChooser([&file] { return QString::fromStdString(file.string()); });
  Find<QPushButton>(loaded, "Button3")->click();
  Find<QPushButton>(loaded, "Vybor1")->click();
  EXPECT_EQ(again.Size(), store->Size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), again.Bytes().begin()));
  EXPECT_EQ(again.LineCount(), store->LineCount());
  EXPECT_EQ(Find<QLabel>(loaded, "Label1")->text(), TextOf("Label1"));
  EXPECT_EQ(Find<QLabel>(loaded, "Label3")->text(), TextOf("Label3"));
  EXPECT_EQ(Find<QLabel>(loaded, "Label2")->text(), TextOf("Label2"));
  EXPECT_EQ(Items(loaded), Items(*form));
  EXPECT_GT(Find<QListWidget>(loaded, "ListBox1")->count(), 0);
}

TEST_F(CaptureSaveTest, SaveIntoReadOnlyFolderShowsTheErrorBoxAndLeavesNoFile) {
  LoadByButton(CorpusDir() / "hemi.gps");
  ASSERT_GT(store->Size(), 0);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  {
    FileUser nobody(kNobody);
    SaveAs(dir / "capture.gps");
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(messages[0].text, QStringLiteral("File access denied."));
  EXPECT_TRUE(Files().empty());
}

TEST_F(CaptureSaveTest, CancelledDialogWritesNothing) {
  LoadByButton(CorpusDir() / "hemi.gps");
  form->SetSaveFileChooser([] { return QString(); });
  Get<QAction>("N5")->trigger();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace gps::test
