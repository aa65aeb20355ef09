// SPDX-License-Identifier: BSD-2-Clause
// A recording dropped on the window, or named on the command line, loads as the file command
// loads it.

#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <cstring>

#include "app/command_line.h"
#include "app/program_options.h"
#include "find_control.h"
#include "form_fixture.h"
#include "ui/window/file_drop.h"

namespace gps::test {
namespace {

// The caller must keep the returned data alive while events built on it are in use, because Qt's
// drop events hold only the pointer and do not own it.
std::unique_ptr<QMimeData> UrlData(const QList<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

// Builds a file: URL from the text of the path alone, so a path that does not exist gives a URL
// just as well.
QUrl Local(const std::filesystem::path& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

TEST(DroppedGpsFile, TakesExactlyOneLocalGpsFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A directory whose name ends in .gps, so that the suffix alone cannot decide: the case that
  // uses it must be refused although its name would pass.
  const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "x.gps";
  std::filesystem::create_directory(folder);
  const std::filesystem::path gps = CorpusDir() / "hemi.gps";
  // Nothing here creates this file or those under /home/u, so being taken must not depend on the
  // file existing. A file that cannot be read shows up later, as the error of the load.
  const std::filesystem::path upper = "/media/cd/TRACK.GPS";

  struct Case {
    const char* what;
    QList<QUrl> urls;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"a .gps file", {Local(gps)}, true},
      {"upper-case suffix", {Local(upper)}, true},
      {"a .nmea file", {Local("/home/u/track.nmea")}, true},
      {"a .log file", {Local("/home/u/gpslog.log")}, true},
      {"an upper-case .TXT file", {Local("/home/u/NMEA.TXT")}, true},
      {"another suffix", {Local(CorpusDir() / "README.md")}, false},
      {"a track, not a recording", {Local("/home/u/track.gpx")}, false},
      {"two files", {Local(gps), Local(gps)}, false},
      {"a folder named .gps", {Local(folder)}, false},
      {"a web address", {QUrl(QStringLiteral("https://example.org/a.gps"))}, false},
      {"nothing", {}, false}};
  // An empty path from DroppedGpsFile means refused. A taken drop must also give the path
  // unchanged, upper-case suffix included.
  for (const Case& c : cases) {
    const auto data = UrlData(c.urls);
    const QString path = ui::DroppedGpsFile(data.get());
    EXPECT_EQ(!path.isEmpty(), c.taken) << c.what;
    // The guard also keeps front() away from the empty list of the last case.
    if (c.taken) {
      EXPECT_EQ(path, c.urls.front().toLocalFile()) << c.what;
    }
  }
  // The path of a good recording offered as plain text, without a URL, is refused: only the URL
  // list counts.
  QMimeData text;
  text.setText(QString::fromStdString(gps.string()));
  EXPECT_TRUE(ui::DroppedGpsFile(&text).isEmpty());
}

// Plays the part of the window system: DropTarget picks the receiving widget, and Drop sends it
// the enter event and then the drop. The events go straight to the widget by sendEvent, so no real
// drag or mouse is needed.
class DropTest : public FormTest {
 protected:
  // Where a drop at `pos` in the window goes: the innermost widget there that takes drops.
  QWidget* DropTarget(QPoint& pos) const {
    // childAt gives null where no child lies under the point; the window itself is then the place
    // to start. The loop below climbs through the parents and stops at the window at the latest.
    QWidget* target = form->childAt(pos);
    if (target == nullptr) target = form.get();
    while (!target->isWindow() && !target->acceptDrops()) target = target->parentWidget();
    // `pos` goes in as window coordinates and comes back in those of the target, which is what a
    // widget expects in its events.
    pos = target->mapFrom(form.get(), pos);
    // The climb also ends at a window that takes no drops, so the flag has to be asked once more;
    // null then means that nobody takes the drop.
    return target->acceptDrops() ? target : nullptr;
  }

  // Drags the data over the control and drops it there; returns whether the drop was taken.
  bool Drop(const char* over, const QMimeData* data) {
    QWidget* control = Get<QWidget>(over);
    // The centre of the control, in window coordinates as DropTarget expects them.
    QPoint pos = control->mapTo(form.get(), control->rect().center());
    QWidget* target = DropTarget(pos);
    if (target == nullptr) return false;
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a widget that does not accept the enter event never gets the drop. For
    // refused data this is where Drop returns false.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    // Lets whatever the drop has queued run, so that the caller sees the window and the store
    // after the load.
    QApplication::processEvents();
    return drop.isAccepted();
  }
};

// What the window and its store show after a load.
struct Outcome {
  std::vector<uint8_t> stored;
  int32_t lineCount = 0;
  QString view, size, lines, selection;
  bool selectEnabled = false, menuSelectEnabled = false;
  std::vector<QString> messages;

  // Compares every field, the messages in their order too. A field added here joins the comparison
  // by itself, but it says something only once OutcomeOf fills it.
  bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(const gps::ui::CaptureWindow& form, const CaptureStore& store,
                  const std::vector<ui::MessageBoxRequest>& messages) {
  Outcome o;
  // A copy, so the outcome does not change when the store is used again.
  o.stored.assign(store.Bytes().begin(), store.Bytes().end());
  o.lineCount = store.LineCount();
  o.view = gps::test::Find<gps::ui::RawTextView>(form, "Memo1")->toPlainText();
  o.size = gps::test::Find<QLabel>(form, "Label1")->text();
  o.lines = gps::test::Find<QLabel>(form, "Label3")->text();
  o.selection = gps::test::Find<QLabel>(form, "Label2")->text();
  o.selectEnabled = gps::test::Find<QPushButton>(form, "Vybor1")->isEnabled();
  o.menuSelectEnabled = gps::test::Find<QAction>(form, "N4")->isEnabled();
  // The icon's number goes in front of the text, so the same words under another icon count as a
  // difference: a critical box, icon 3, gives "3I/O error 21." for that text. The title is not
  // compared.
  for (const auto& m : messages) o.messages.push_back(QString::number(m.icon) + m.text);
  return o;
}

// A recording of another program, named .nmea: the bytes of a corpus capture.
std::filesystem::path NmeaCopy() {
  // Static, because the directory is deleted with its object: a local one would be gone before the
  // caller could use the returned path.
  static const QTemporaryDir dir;
  const auto copy = std::filesystem::path(dir.path().toStdString()) / "hemi.nmea";
  // Two tests call this with the same target path. Without overwriting, the second call in one
  // process would throw because the copy exists.
  std::filesystem::copy_file(CorpusDir() / "hemi.gps", copy,
                             std::filesystem::copy_options::overwrite_existing);
  return copy;
}

TEST_F(DropTest, DroppedFileLoadsAsTheFileCommandLoadsIt) {
  const std::vector<std::pair<const char*, std::filesystem::path>> files = {
      {"Memo1", CorpusDir() / "hemi.gps"},                // over the raw view, which takes drops
      {"Button4", CorpusDir() / "garmin17n.gps"},         // over a button: the window takes it
      {"StringGrid1", CorpusDir() / "bundg_zeus_9.gps"},  // more than the store holds
      {"Memo4", CorpusDir() / "no_such_file.gps"},        // cannot be read: the error box
      {"Memo1", NmeaCopy()}};                             // another program's recording
  for (const auto& [over, path] : files) {
    // The file command on a window of its own.
    CaptureStore commandStore;
    std::vector<ui::MessageBoxRequest> commandMessages;
    gps::ui::CaptureWindow byCommand(commandStore, TestPort());
    // Stands in for the file dialog, so that the click on Button3 below loads this path without
    // asking anybody.
    byCommand.SetFileChooser([&path] { return QString::fromStdString(path.string()); });
    byCommand.SetMessageReporter(
        [&](const ui::MessageBoxRequest& m) { commandMessages.push_back(m); });
    Find<QPushButton>(byCommand, "Button3")->click();

    // The drop, on a fresh capture of this window.
    form = std::make_unique<gps::ui::CaptureWindow>(*store, TestPort());
    // A drop already names its file, so the chooser must stay unused; the count is checked after
    // the drop.
    form->SetFileChooser([this] {
      ++chooserCalls;
      return QString();
    });
    messages.clear();
    form->SetMessageReporter([this](const ui::MessageBoxRequest& m) { messages.push_back(m); });
    form->show();
    // DropTarget searches with childAt, which finds visible widgets only, so the window has to be
    // up before the drop.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const auto data = UrlData({Local(path)});
    EXPECT_TRUE(Drop(over, data.get())) << over;

    EXPECT_EQ(chooserCalls, 0);
    // Guards the comparison below: two windows that both did nothing would be equal as well. The
    // command must either have loaded something or have reported an error.
    EXPECT_TRUE(Find<QPushButton>(byCommand, "Vybor1")->isEnabled() || !commandMessages.empty())
        << over;
    // `store` is shared by all the cases while commandStore is new each time, so bytes left from
    // the case before would make the outcomes differ, most plainly for the file that cannot be
    // read.
    EXPECT_TRUE(OutcomeOf(*form, *store, messages) ==
                OutcomeOf(byCommand, commandStore, commandMessages))
        << over << " " << path;
  }
}

TEST_F(DropTest, OtherDropsAreRefusedAndLoadNothing) {
  // Despite its name this is a file URL like the others, refused for its suffix; `two` is refused
  // for its number of files, though each alone would be taken.
  const auto text = UrlData({Local(CorpusDir() / "README.md")});
  const auto two = UrlData({Local(CorpusDir() / "hemi.gps"), Local(CorpusDir() / "hemi.gps")});
  // Memo1 takes drops itself, while a drop over a button goes up to the window, so the refusal is
  // tried on both ways.
  for (const char* over : {"Memo1", "Button3", "ListBox2"}) {
    EXPECT_FALSE(Drop(over, text.get())) << over;
    EXPECT_FALSE(Drop(over, two.get())) << over;
  }
  EXPECT_EQ(store->Size(), 0);
  EXPECT_TRUE(Get<gps::ui::RawTextView>("Memo1")->toPlainText().isEmpty());
  EXPECT_FALSE(Get<QPushButton>("Vybor1")->isEnabled());
}

// `gps-capture FILE`: the window shown loads FILE as the file command loads it.
TEST_F(DropTest, FileNamedOnTheCommandLineLoadsAsTheFileCommandLoadsIt) {
  for (const std::filesystem::path& path :
       {CorpusDir() / "hemi.gps", CorpusDir() / "bundg_zeus_9.gps", NmeaCopy()}) {
    CaptureStore commandStore;
    std::vector<ui::MessageBoxRequest> commandMessages;
    gps::ui::CaptureWindow byCommand(commandStore, TestPort());
    byCommand.SetFileChooser([&path] { return QString::fromStdString(path.string()); });
    byCommand.SetMessageReporter(
        [&](const ui::MessageBoxRequest& m) { commandMessages.push_back(m); });
    Find<QPushButton>(byCommand, "Button3")->click();

    // The program's name comes first, as in the argument list of a running program; the file is
    // the second entry.
    const app::CommandLine line = app::ParseCommandLine(
        QStringList{QStringLiteral("gps-capture"), QString::fromStdString(path.string())});
    ASSERT_EQ(line.action, app::CommandLine::Action::kRun) << line.text.toStdString();
    form = std::make_unique<gps::ui::CaptureWindow>(*store, TestPort());
    messages.clear();
    form->SetMessageReporter([this](const ui::MessageBoxRequest& m) { messages.push_back(m); });
    // The options go to the window before it is shown, but the load has to wait: the store is
    // checked once after show() and again after the events have run.
    app::UseWindowOptions(line.options, *form);
    form->show();
    EXPECT_TRUE(store->Bytes().empty());  // not before the window is shown
    QApplication::processEvents();
    // Makes sure that something was loaded, as two empty outcomes would compare equal too.
    EXPECT_FALSE(store->Bytes().empty()) << path;
    EXPECT_TRUE(OutcomeOf(*form, *store, messages) ==
                OutcomeOf(byCommand, commandStore, commandMessages))
        << path;
  }
}

}  // namespace
}  // namespace gps::test
