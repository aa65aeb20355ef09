// SPDX-License-Identifier: BSD-2-Clause
// "Экспорт...": the fixes of the loaded capture written in the chosen format; the date asked
// for a capture without one; a cancelled dialog or a failed write leaves the old file as it was.

#include "ui/export/capture_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <fstream>

#include "core/fix_track.h"
#include "core/utc_text.h"
#include "file_user.h"
#include "form_fixture.h"
#include "ui/export/export_dialogs.h"

namespace gps::test {
namespace {

namespace fs = std::filesystem;

class CaptureExportTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    dir = fs::temp_directory_path() / ("gps_export_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ui::CaptureExport& exporter = form->Exporter();
    exporter.SetTargetChooser([this]() -> std::optional<ui::ExportTarget> {
      ++targetAsked;
      return target;
    });
    exporter.SetDateAsker([this](bool partly) {
      ++dateAsked;
      partlyDated = partly;
      return date;
    });
    exporter.SetReporter([this](const ui::MessageBoxRequest& r) { messages.push_back(r); });
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
    FormTest::TearDown();
  }
  void Export(const fs::path& path, ExportFormat format) {
    target = ui::ExportTarget{QString::fromStdString(path.string()), format};
    Get<QAction>("N6")->trigger();
  }
  // The recording's bytes as the window stores them: all of them, for these small files.
  static std::string Capture(const char* name) {
    const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / name);
    return std::string(bytes.begin(), bytes.end());
  }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    return files;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void PutOldFile(const fs::path& path) { std::ofstream(path) << "old contents\n"; }

  fs::path dir;
  std::optional<ui::ExportTarget> target;
  std::optional<int32_t> date;
  int targetAsked = 0;
  int dateAsked = 0;
  bool partlyDated = false;  // as the window last asked for a date
};

TEST_F(CaptureExportTest, EachFormatWritesTheFixesOfTheStoreAndCountsThem) {
  LoadByButton(CorpusDir() / "telit-he910.gps");
  const FixTrack track = BuildFixTrack(Capture("telit-he910.gps"));
  ASSERT_GT(track.fixes.size(), 100u);
  ASSERT_GT(track.skipped, 0);
  for (const ExportFormat format : {ExportFormat::kGpx, ExportFormat::kKml, ExportFormat::kCsv}) {
    messages.clear();
    const fs::path file = dir / ("track." + std::string(ExportFormatName(format)));
    PutOldFile(file);
    Export(file, format);
    EXPECT_EQ(Read(file), ExportText(format, track)) << file;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_TRUE(
        messages[0].text.contains(QStringLiteral("Записано точек: %1").arg(track.fixes.size())))
        << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral(": %1.").arg(track.skipped)))
        << messages[0].text.toStdString();
  }
  EXPECT_EQ(dateAsked, 0);        // RMC dates
  EXPECT_EQ(Files().size(), 3u);  // no temporary file left
}

TEST_F(CaptureExportTest, ACaptureWithoutDateAsksForIt) {
  LoadByButton(CorpusDir() / "GPSmap-76S.gps");  // only void RMC sentences
  const fs::path file = dir / "track.csv";
  PutOldFile(file);

  date.reset();  // the date dialog cancelled: nothing written
  Export(file, ExportFormat::kCsv);
  EXPECT_EQ(dateAsked, 1);
  EXPECT_FALSE(partlyDated);
  EXPECT_EQ(Read(file), "old contents\n");
  EXPECT_TRUE(messages.empty());

  date = DayNumber(2011, 10, 24);
  Export(file, ExportFormat::kCsv);
  FixTrack track = BuildFixTrack(Capture("GPSmap-76S.gps"));
  ASSERT_FALSE(track.dated);
  DateUndatedFixes(track, *date);
  EXPECT_EQ(Read(file), ExportText(ExportFormat::kCsv, track));
  EXPECT_NE(Read(file).find("\r\n2011-10-24T"), std::string::npos);
}

// Two recordings glued, the second's time earlier: its date does not date the first, whose
// date is asked for, saying that the rest keep theirs.
TEST_F(CaptureExportTest, ADateIsNotCarriedAcrossAJumpOfTime) {
  const fs::path glued = dir / "glued.gps";
  std::ofstream(glued, std::ios::binary)
      << "$GPGGA,220000,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,*7B\r\n"
         "$GPGGA,100000,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,*7A\r\n"
         "$GPRMC,100000,A,4744.697,N,12206.727,W,,,150624,,*04\r\n";
  LoadByButton(glued);
  ASSERT_EQ(BuildFixTrack(Read(glued)).fixes.size(), 2u);
  const fs::path file = dir / "track.csv";
  date = DayNumber(2020, 1, 1);
  Export(file, ExportFormat::kCsv);
  EXPECT_EQ(dateAsked, 1);
  EXPECT_TRUE(partlyDated);
  EXPECT_NE(Read(file).find("\r\n2020-01-01T22:00:00Z,"), std::string::npos) << Read(file);
  EXPECT_NE(Read(file).find("\r\n2024-06-15T10:00:00Z,"), std::string::npos) << Read(file);
}

TEST_F(CaptureExportTest, CancelledTargetWritesNothing) {
  LoadByButton(CorpusDir() / "hemi.gps");
  const fs::path file = dir / "track.gpx";
  PutOldFile(file);
  target.reset();
  Get<QAction>("N6")->trigger();
  EXPECT_EQ(targetAsked, 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Read(file), "old contents\n");
  EXPECT_EQ(Files(), std::vector<fs::path>{file});
}

// The recording loaded is no target, under its own name or a link to it; after the store is
// emptied by the device command it is a file like any other.
TEST_F(CaptureExportTest, TheLoadedRecordingIsNoTarget) {
  const fs::path recording = dir / "walk.gps";
  fs::copy_file(CorpusDir() / "hemi.gps", recording);
  fs::create_symlink(recording, dir / "link.gpx");
  const std::string before = Read(recording);
  LoadByButton(recording);
  for (const fs::path& same : {recording, dir / "link.gpx", dir / "." / "walk.gps"}) {
    messages.clear();
    Export(same, ExportFormat::kGpx);
    ASSERT_EQ(messages.size(), 1u) << same;
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("это загруженный файл записи")))
        << messages[0].text.toStdString();
    EXPECT_EQ(Read(recording), before);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link.gpx"));
  messages.clear();
  Export(dir / "walk.gpx", ExportFormat::kGpx);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
}

TEST_F(CaptureExportTest, ReadOnlyFolderSaysWhyAndKeepsTheOldFile) {
  LoadByButton(CorpusDir() / "hemi.gps");
  const fs::path file = dir / "track.kml";
  PutOldFile(file);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  {
    FileUser nobody(kNobody);
    Export(file, ExportFormat::kKml);
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("нет прав на запись")))
      << messages[0].text.toStdString();
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Прежний файл не изменён")));
  EXPECT_EQ(Read(file), "old contents\n");
  EXPECT_EQ(Files(), std::vector<fs::path>{file});
}

TEST_F(CaptureExportTest, ACaptureWithoutFixesAsksNothing) {
  LoadByButton(CorpusDir() / "holux-gm-210.gps");  // quality 0 throughout
  Get<QAction>("N6")->trigger();
  EXPECT_EQ(targetAsked, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("нет ни одной точки")));
  EXPECT_TRUE(Files().empty());
}

// The date dialog starts empty and offers OK only for a real date.
TEST(ExportDateDialog, EmptyFieldAndOnlyRealDates) {
  std::optional<int32_t> answer;
  bool checked = false;
  QTimer::singleShot(0, [&checked] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("FirstFixDate"));
    ASSERT_NE(field, nullptr);
    QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(field, QStringLiteral("2023-02-29"));
    EXPECT_FALSE(ok->isEnabled());
    field->clear();
    QTest::keyClicks(field, QStringLiteral("2024-02-29"));
    EXPECT_TRUE(ok->isEnabled());
    checked = true;
    ok->click();
  });
  answer = ui::AskFirstFixDate(nullptr);
  EXPECT_TRUE(checked);
  EXPECT_EQ(answer, DayNumber(2024, 2, 29));
}

// A fix sent to the receiver is not one the receiver gave: the export leaves it out.
TEST_F(CaptureExportTest, SentencesSentToTheReceiverStayOutOfTheExport) {
  LoadByButton(CorpusDir() / "telit-he910.gps");
  form->NoteSent("$GPRMC,120000.00,A,5530.0000,N,03730.0000,E,0.0,0.0,040127,,,A*59\r\n");
  form->NoteSent("$GPGGA,120000.00,5530.0000,N,03730.0000,E,1,08,1.0,150.0,M,14.0,M,,*63\r\n");
  const fs::path file = dir / "track.csv";
  Export(file, ExportFormat::kCsv);
  EXPECT_EQ(Read(file), ExportText(ExportFormat::kCsv, BuildFixTrack(Capture("telit-he910.gps"))));
}

}  // namespace
}  // namespace gps::test
