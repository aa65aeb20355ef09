// SPDX-License-Identifier: BSD-2-Clause
// The analysis window over a loaded file and over a live capture: sentences, kinds, filters,
// decoded fields, the checksum's expected and found values, updates that keep the user's
// place, a fresh capture, keyboard only. Expected counts come from the golden summaries.

#include "ui/analysis/analysis_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "core/capture_summary.h"
#include "core/picture_feed.h"
#include "core/sent_sentences.h"
#include "core/sentence_index.h"
#include "live_fixture.h"
#include "model_testers.h"
#include "ui/analysis/sentence_list_model.h"
#include "ui/pictures/picture_view.h"
#include "ui/support/window_palette.h"
#include "ui/widgets/char_looks.h"
#include "ui/widgets/colour_contrast.h"
#include "ui/widgets/string_grid.h"

namespace gps::test {
namespace {

// What the golden summary of a recording says.
struct Golden {
  int sentences = 0;
  std::map<std::string, int> kinds;
  std::vector<std::pair<int, std::string>> faulty;  // offset, the rest of the line
};

Golden ReadGolden(const std::filesystem::path& recording) {
  auto path = recording;
  path.replace_extension(".summary");
  std::ifstream in(path);
  Golden g;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key, word;
    words >> key;
    if (key == "sentences") words >> g.sentences;
    if (key == "kind") {
      std::string kind;
      int count = 0;
      words >> kind >> word >> count;
      g.kinds[kind] = count;
    }
    if (key == "bad" || key == "missing") {
      int offset = 0;
      words >> word >> offset;
      g.faulty.emplace_back(offset, line);
    }
  }
  return g;
}

// How many sentences the core finds in bytes that end with a line end.
int SentencesIn(const std::vector<uint8_t>& bytes) {
  nmea::SentenceIndex index;
  index.Update(bytes, false);
  return static_cast<int>(index.Sentences().size());
}

// How many sentences `--summary` counts in a file of these bytes.
int SummarySentences(const std::vector<uint8_t>& bytes) {
  std::string out;
  return static_cast<int>(nmea::AppendSummary(out, "file", bytes).sentences);
}

// A recording cut after the line "$GPGGA" of its last GGA sentence, without that line's end.
std::vector<uint8_t> EndingInGgaWithoutLineEnd(const std::filesystem::path& recording) {
  std::vector<uint8_t> bytes = ReadBytes(recording);
  const std::string text(bytes.begin(), bytes.end());
  bytes.resize(text.find_first_of("\r\n", text.rfind("$GPGGA")));
  return bytes;
}

// A file of bytes in a folder of its own, gone with this object.
struct FileOf {
  explicit FileOf(const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  QTemporaryDir dir;
  std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "cut.gps";
};

// The window's controls, by their names in analysis_window.ui.
struct Controls {
  QTableView* kindTable;
  QComboBox* kindFilter;
  QCheckBox* faultyOnly;
  QTableView* sentenceTable;
  QTableView* fieldTable;
  QLabel* checksumDetails;
  QPushButton* closeButton;
};

template <typename T>
T* Named(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) ADD_FAILURE() << "no control " << name;
  return found;
}

template <typename Base>
class AnalysisFixture : public Base {
 protected:
  // Opens the window by its shortcut, as a keyboard user does.
  void Open() {
    QTest::keyClick(this->form.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    window = this->form->template findChild<ui::AnalysisWindow*>();
    ASSERT_NE(window, nullptr);
    testers = std::make_unique<ModelTesters>(*window);
    ASSERT_GE(testers->Count(), 4u);  // kinds, sentences, their filter, fields
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  struct Controls Controls() const {
    return {Named<QTableView>(window, "kindTable"),   Named<QComboBox>(window, "kindFilter"),
            Named<QCheckBox>(window, "faultyOnly"),   Named<QTableView>(window, "sentenceTable"),
            Named<QTableView>(window, "fieldTable"),  Named<QLabel>(window, "checksumDetails"),
            Named<QPushButton>(window, "closeButton")};
  }
  QTableView* List() const { return Controls().sentenceTable; }
  int Rows() const { return List()->model()->rowCount(); }
  bool WaitRows(int n) {
    return QTest::qWaitFor([&] { return Rows() == n; }, kWaitMs);
  }
  QString Cell(int row, int column, int role = Qt::DisplayRole) const {
    return List()->model()->index(row, column).data(role).toString();
  }
  int OffsetAt(int row) const { return List()->model()->index(row, 0).data().toInt(); }
  int CurrentOffset() const { return OffsetAt(List()->currentIndex().row()); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
  }
  // Tab until widget has the focus; false when it never comes.
  bool TabTo(QWidget* widget) {
    for (int i = 0; i < 20 && QApplication::focusWidget() != widget; ++i) Key(Qt::Key_Tab);
    return QApplication::focusWidget() == widget;
  }

  ui::AnalysisWindow* window = nullptr;
  std::unique_ptr<ModelTesters> testers;
};

using AnalysisLoadTest = AnalysisFixture<FormTest>;
using AnalysisLiveTest = AnalysisFixture<LiveFormTest>;

TEST_F(AnalysisLoadTest, LoadedFileByKindFilteredAndDecoded) {
  const auto path = CorpusDir() / "firefly-II.gps";
  const Golden golden = ReadGolden(path);
  LoadByButton(path);
  Open();
  ASSERT_TRUE(WaitRows(golden.sentences));

  // The kinds with their counts.
  QAbstractItemModel* kinds = Controls().kindTable->model();
  ASSERT_EQ(kinds->rowCount(), static_cast<int>(golden.kinds.size()));
  for (int r = 0; r < kinds->rowCount(); ++r) {
    const std::string kind = kinds->index(r, 0).data().toString().toStdString();
    EXPECT_EQ(kinds->index(r, 2).data().toInt(), golden.kinds.at(kind)) << kind;
  }

  // Only the faulty ones: each marked by a word and an icon.
  Controls().faultyOnly->setChecked(true);
  ASSERT_EQ(Rows(), static_cast<int>(golden.faulty.size()));
  for (int r = 0; r < Rows(); ++r) {
    EXPECT_EQ(OffsetAt(r), golden.faulty[static_cast<std::size_t>(r)].first);
    EXPECT_EQ(Cell(r, 2), QStringLiteral("неверна"));
    EXPECT_FALSE(List()->model()->index(r, 2).data(Qt::DecorationRole).isNull());
  }
  Controls().faultyOnly->setChecked(false);

  // One kind: the combo box lists every kind after "все виды".
  QComboBox* kindBox = Controls().kindFilter;
  kindBox->setCurrentIndex(kindBox->findText(QStringLiteral("GPRMC")));
  ASSERT_EQ(Rows(), golden.kinds.at("GPRMC"));
  for (int r = 0; r < Rows(); ++r) EXPECT_EQ(Cell(r, 1), QStringLiteral("GPRMC"));
  EXPECT_EQ(Cell(0, 2), QStringLiteral("верна"));
  EXPECT_TRUE(List()->model()->index(0, 2).data(Qt::DecorationRole).isNull());
  kindBox->setCurrentIndex(0);
  ASSERT_EQ(Rows(), golden.sentences);

  // The first sentence from the keyboard: its fields and its checksum's two values.
  ASSERT_TRUE(TabTo(List()));
  Key(Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(CurrentOffset(), 0);
  QAbstractItemModel* fields = Controls().fieldTable->model();
  ASSERT_GT(fields->rowCount(), 14);
  EXPECT_EQ(fields->index(0, 0).data().toString(), QStringLiteral("адрес"));
  EXPECT_EQ(fields->index(0, 1).data().toString(), QStringLiteral("GPGGA"));
  EXPECT_TRUE(fields->index(1, 2).data().toString().endsWith(QStringLiteral(" UTC")));
  EXPECT_TRUE(
      Controls().checksumDetails->text().contains(QStringLiteral("ожидалось 56, получено 54")))
      << Controls().checksumDetails->text().toStdString();
}

// A loaded file is whole: its last sentence ends with the file, line end or not, as
// `--summary` counts it; so it is listed, and its fix drawn.
TEST_F(AnalysisLoadTest, LastSentenceOfALoadedFileWithoutItsLineEnd) {
  const std::vector<uint8_t> bytes = EndingInGgaWithoutLineEnd(CorpusDir() / "telit-he910.gps");
  const FileOf file(bytes);
  LoadByButton(file.path);
  Open();
  const int sentences = SummarySentences(bytes);
  ASSERT_EQ(sentences, SentencesIn(bytes) + 1);  // the last one has no line end
  ASSERT_TRUE(WaitRows(sentences)) << Rows() << " of " << sentences;
  EXPECT_EQ(Cell(sentences - 1, 1), QStringLiteral("GPGGA"));
  EXPECT_EQ(Cell(sentences - 1, 2), QStringLiteral("верна"));

  // The fix of that last GGA is on the position page.
  PictureFeed whole;
  whole.Follow(bytes, true);
  PictureFeed waiting;
  waiting.Follow(bytes, false);
  const std::size_t fixes = whole.Fixes().fixes.size();
  ASSERT_EQ(fixes, waiting.Fixes().fixes.size() + 1);
  ui::PositionPlotView* position = nullptr;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!position) position = dynamic_cast<ui::PositionPlotView*>(w);
  }
  ASSERT_NE(position, nullptr);
  auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pages"));
  ASSERT_NE(pages, nullptr);
  pages->setCurrentIndex(pages->indexOf(position->parentWidget()));
  EXPECT_EQ(position->Shown().series.fixes.size(), fixes);
}

// A screen reader meets the window as a window, named by its title.
// The store offset of the n-th "$GPGGA" of bytes, found here by a plain search.
int NthGgaOffset(const std::vector<uint8_t>& bytes, int n) {
  const std::string text(bytes.begin(), bytes.end());
  std::size_t at = text.find("$GPGGA");
  for (int i = 0; i < n && at != std::string::npos; ++i) at = text.find("$GPGGA", at + 1);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// A single click decodes into the grid; a double click or Enter on a line opens the analysis
// window on that very sentence.
TEST_F(AnalysisLoadTest, DoubleClickOrEnterOnAListedSentenceOpensItsFullDecode) {
  const auto path = CorpusDir() / "hemi.gps";
  const std::vector<uint8_t> bytes = LoadedPart(ReadBytes(path));
  LoadByButton(path);
  Click("Vybor1");
  QListWidget* list = Get<QListWidget>("ListBox1");
  ASSERT_GT(list->count(), 6);

  ClickListRow(2);
  // The time of the fix, the line's second field.
  EXPECT_EQ(Grid()->Cell(1, 1), list->item(2)->text().section(QLatin1Char(','), 1, 1));
  EXPECT_EQ(form->findChild<ui::AnalysisWindow*>(), nullptr);  // a click opens nothing

  const QRect second = list->visualItemRect(list->item(2));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
  window = form->findChild<ui::AnalysisWindow*>();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(CurrentOffset(), NthGgaOffset(bytes, 2));
  EXPECT_EQ(QApplication::focusWidget(), List());

  // Closed, then Enter on another line: the same window opens again on that one.
  window->close();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
  list->setFocus();
  list->setCurrentRow(6);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(CurrentOffset(), NthGgaOffset(bytes, 6));
  EXPECT_EQ(form->findChildren<ui::AnalysisWindow*>().size(), 1);  // the same window again
}

TEST_F(AnalysisLoadTest, ReadsAsAWindowByItsTitle) {
  Open();
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(window);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->role(), QAccessible::Window);
  EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Анализ предложений"));
}

TEST_F(AnalysisLoadTest, KeyboardCyclesWithoutATrapAndEscapeCloses) {
  LoadByButton(CorpusDir() / "hemi.gps");
  Open();
  const std::vector<QWidget*> stops = {window->findChild<QTabBar*>(), Controls().kindTable,
                                       Controls().kindFilter,         Controls().faultyOnly,
                                       Controls().sentenceTable,      Controls().fieldTable,
                                       Controls().closeButton};
  ASSERT_TRUE(TabTo(stops[0]));
  // Two full rounds forward, then back: every stop in turn, the window never left.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 1; i <= stops.size(); ++i) {
      Key(Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), stops[i % stops.size()]) << i;
    }
  }
  Key(Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), stops.back());
  for (QWidget* w : stops) {
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
  }
  // The window's own palette, as the main window's.
  const QPalette want = ui::WindowPalette();
  for (auto role : {QPalette::WindowText, QPalette::Window, QPalette::Text, QPalette::Base}) {
    EXPECT_EQ(window->palette().color(role), want.color(role));
  }
  Key(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kWaitMs));
  EXPECT_TRUE(form->isVisible());
}

TEST_F(AnalysisLiveTest, FollowsALiveCaptureKeepingTheUsersPlace) {
  std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "hemi.gps");
  const Golden golden = ReadGolden(CorpusDir() / "hemi.gps");
  // One sentence corrupted in flight: a digit of its data changed.
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t corrupt = text.find("$GPGGA", 3000);
  const std::size_t digit = text.find_first_of("0123456789", corrupt + 7);
  bytes[digit] = bytes[digit] == '1' ? '2' : '1';
  const std::size_t half = text.find('\n', bytes.size() / 2) + 1;
  const std::vector<uint8_t> first(bytes.begin(), bytes.begin() + static_cast<long>(half));
  const std::vector<uint8_t> second(bytes.begin() + static_cast<long>(half), bytes.end());

  DeviceCommand();
  Start();
  Open();
  window->resize(800, 500);
  Send(first);
  ASSERT_TRUE(AllSent());
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(first.size())));
  // The window follows the store at its own pace: wait for every sentence of the first half,
  // then see that nothing more is listed while nothing more arrives.
  const int firstRows = SentencesIn(first);
  ASSERT_TRUE(WaitRows(firstRows));
  QTest::qWait(2 * ui::AnalysisWindow::kUpdateIntervalMs);
  ASSERT_EQ(Rows(), firstRows);

  // The user picks the fourth sentence from the keyboard; the list is far from its end.
  ASSERT_TRUE(TabTo(List()));
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  const int picked = CurrentOffset();
  QScrollBar* bar = List()->verticalScrollBar();
  ASSERT_LT(bar->value(), bar->maximum());
  const int scroll = bar->value();

  Send(second);
  ASSERT_TRUE(AllSent());
  ASSERT_TRUE(WaitRows(golden.sentences));
  EXPECT_EQ(CurrentOffset(), picked);
  EXPECT_EQ(List()->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(bar->value(), scroll);

  // The corrupted sentence is the one faulty sentence, its expected and found values shown.
  Controls().faultyOnly->setChecked(true);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(OffsetAt(0), static_cast<int>(corrupt));
  ASSERT_TRUE(TabTo(List()));
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_TRUE(Controls().checksumDetails->text().startsWith(
      QStringLiteral("Контрольная сумма неверна: ожидалось ")));
  Controls().faultyOnly->setChecked(false);

  // At the end, the list follows what arrives.
  ASSERT_TRUE(TabTo(List()));
  Key(Qt::Key_End, Qt::ControlModifier);
  const int before = Rows();
  Send(first);
  ASSERT_TRUE(AllSent());
  // The store holds both recordings whole, so every sentence of the repeat is listed.
  ASSERT_TRUE(WaitRows(before + firstRows));
  QTest::qWait(2 * ui::AnalysisWindow::kUpdateIntervalMs);
  EXPECT_EQ(bar->value(), bar->maximum());

  // A fresh capture empties the window.
  Pause();
  DeviceCommand();
  EXPECT_TRUE(WaitRows(0));
  EXPECT_EQ(Controls().kindTable->model()->rowCount(), 0);
  EXPECT_EQ(Controls().fieldTable->model()->rowCount(), 0);
}

// The open window hears of a load and of the device command from the window that made them:
// no timer runs to find them.
TEST_F(AnalysisLiveTest, HearsOfALoadAndOfTheDeviceCommand) {
  Open();
  const auto path = CorpusDir() / "hemi.gps";
  LoadByButton(path);
  ASSERT_TRUE(WaitRows(ReadGolden(path).sentences));
  DeviceCommand();
  EXPECT_TRUE(WaitRows(0));
  EXPECT_EQ(Controls().kindTable->model()->rowCount(), 0);
}

// After a loaded file, a live capture's last sentence waits for its line end: more of it may
// still come.
TEST_F(AnalysisLiveTest, ALiveSentenceAfterALoadWaitsForItsLineEnd) {
  const std::vector<uint8_t> loaded = EndingInGgaWithoutLineEnd(CorpusDir() / "hemi.gps");
  const FileOf file(loaded);
  DeviceCommand();
  Start();
  LoadByButton(file.path);
  Open();
  const int fromFile = SummarySentences(loaded);
  ASSERT_TRUE(WaitRows(fromFile));

  const std::string live = "$GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*49";
  const auto stored = static_cast<int32_t>(loaded.size() + live.size());
  Send({live.begin(), live.end()});
  ASSERT_TRUE(WaitStored(stored));
  window->Refresh();  // now, rather than at the window's pace
  EXPECT_EQ(Rows(), fromFile);
  Send({'\r', '\n'});
  ASSERT_TRUE(WaitStored(stored + 2));
  window->Refresh();
  ASSERT_EQ(Rows(), fromFile + 1);
  EXPECT_EQ(OffsetAt(fromFile), static_cast<int>(loaded.size()));
}

// The device command after a load starts afresh: however much the file held, the live
// capture's last sentence waits for its line end.
TEST_F(AnalysisLiveTest, ADeviceCommandAfterALoadStartsAfresh) {
  const std::vector<uint8_t> loaded = ReadBytes(CorpusDir() / "hemi.gps");
  LoadByButton(CorpusDir() / "hemi.gps");
  Open();
  ASSERT_TRUE(WaitRows(SummarySentences(loaded)));
  DeviceCommand();
  Start();

  const std::string live = "$GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*49";
  ASSERT_LT(live.size(), loaded.size());
  const auto stored = static_cast<int32_t>(live.size());
  Send({live.begin(), live.end()});
  ASSERT_TRUE(WaitStored(stored));
  window->Refresh();
  EXPECT_EQ(Rows(), 0);
  Send({'\r', '\n'});
  ASSERT_TRUE(WaitStored(stored + 2));
  window->Refresh();
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(OffsetAt(0), 0);
}

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

int ActiveTimers(const QObject& root) {
  int n = 0;
  for (const QTimer* t : root.findChildren<QTimer*>()) n += t->isActive() ? 1 : 0;
  return n;
}

// The window looks at the store when told that it changed, once for changes told close
// together, and runs no timer while nothing arrives, shown or hidden.
TEST(AnalysisWake, LooksWhenToldAndRunsNoTimerWhileNothingArrives) {
  auto store = std::make_unique<CaptureStore>();
  int looks = 0;
  ui::AnalysisWindow window([&](const ui::AnalysisWindow::StoreLook& look) {
    ++looks;
    look(*store);
  });
  const ModelTesters testers(window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  EXPECT_EQ(looks, 1);  // on being shown
  EXPECT_EQ(ActiveTimers(window), 0);

  store->Append(AsBytes("$GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*49\r\n"),
                '\n');
  window.StoreChanged();
  window.StoreChanged();
  EXPECT_EQ(ActiveTimers(window), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return looks == 2; }, kWaitMs));
  QApplication::processEvents();
  EXPECT_EQ(looks, 2);
  EXPECT_EQ(ActiveTimers(window), 0);
  auto* list = window.findChild<QTableView*>(QStringLiteral("sentenceTable"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->model()->rowCount(), 1);

  window.hide();
  window.StoreChanged();
  EXPECT_EQ(ActiveTimers(window), 0);
  EXPECT_EQ(looks, 2);
}

// A fresh capture resets the models before the copy they read changes: while the views let
// go, every row still reads the older capture.
TEST(AnalysisWake, AFreshCaptureResetsTheModelsBeforeTheirRowsChange) {
  auto store = std::make_unique<CaptureStore>();
  ui::AnalysisWindow window([&](const ui::AnalysisWindow::StoreLook& look) { look(*store); });
  const ModelTesters testers(window);
  const std::string older = "$GPRMC,1*00\r\n$GPGGA,2*00\r\n";
  store->Append(AsBytes(older), '\n');
  window.Refresh();
  auto* list = window.findChild<QTableView*>(QStringLiteral("sentenceTable"));
  ASSERT_NE(list, nullptr);
  QAbstractItemModel* model = list->model();
  ASSERT_EQ(model->rowCount(), 2);
  QStringList seen;
  QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [&] {
    for (int row = 0; row < model->rowCount(); ++row) {
      seen << model->index(row, ui::SentenceListModel::kText).data().toString();
    }
  });
  store->StartFresh();
  store->Append(AsBytes("$GPGSA,3*00\r\n"), '\n');
  window.Refresh();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("$GPRMC,1*00"), QStringLiteral("$GPGGA,2*00")}));
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->index(0, ui::SentenceListModel::kText).data().toString(),
            QStringLiteral("$GPGSA,3*00"));
}

// The sentence list of a window over store, reading what sent holds.
struct SentListWindow {
  SentListWindow() : window([this](const ui::AnalysisWindow::StoreLook& look) { look(*store); }) {
    window.SetSent(&sent);
    testers = std::make_unique<ModelTesters>(window);
    list = window.findChild<QTableView*>(QStringLiteral("sentenceTable"));
    EXPECT_NE(list, nullptr);
  }
  void Append(std::string_view text) { store->AppendKeepingNewest(AsBytes(text), '\n'); }
  void Send(std::string_view wire) {
    sent.Note(store->End(), std::chrono::steady_clock::now(), wire);
  }
  QAbstractItemModel* Model() const { return list->model(); }
  QString Cell(int row, int column, int role = Qt::DisplayRole) const {
    return Model()->index(row, column).data(role).toString();
  }
  QStringList Texts() const {
    QStringList texts;
    for (int row = 0; row < Model()->rowCount(); ++row) {
      texts << Cell(row, ui::SentenceListModel::kText);
    }
    return texts;
  }
  // Selects row of the list and gives the title shown for it.
  QString Choose(int row) const {
    list->setCurrentIndex(Model()->index(row, 0));
    return window.findChild<QLabel*>(QStringLiteral("sentenceTitle"))->text();
  }
  std::unique_ptr<CaptureStore> store = std::make_unique<CaptureStore>();
  SentSentences sent;
  ui::AnalysisWindow window;
  std::unique_ptr<ModelTesters> testers;
  QTableView* list = nullptr;
};

// A sentence sent goes in after the receiver's line in progress when it went, marked as sent,
// and counts as none of the receiver's: not in the kinds, the count or a kind's filter.
TEST(AnalysisSent, SentRowsStandInTheirPlacesAndCountNowhere) {
  SentListWindow w;
  w.Append("$GPRMC,1*00\r\n$GPGGA,2*0");
  w.Send("$PMTK220,1000*1F\r\n");
  w.window.Refresh();
  EXPECT_EQ(w.Texts(), QStringList{QStringLiteral("$GPRMC,1*00")});  // waits for the GGA's end
  w.Append("0\r\n$GPGSA,3*00\r\n");
  w.Send("$PMTK605*31\r\n");  // after a line end: at once
  w.window.Refresh();
  const QStringList all{QStringLiteral("$GPRMC,1*00"), QStringLiteral("$GPGGA,2*00"),
                        QStringLiteral("→ $PMTK220,1000*1F"), QStringLiteral("$GPGSA,3*00"),
                        QStringLiteral("→ $PMTK605*31")};
  EXPECT_EQ(w.Texts(), all);
  using M = ui::SentenceListModel;
  EXPECT_EQ(w.Cell(2, M::kKind), QStringLiteral("отправлено"));
  EXPECT_EQ(w.Cell(2, M::kText, Qt::AccessibleTextRole),
            QStringLiteral("отправлено приёмнику: $PMTK220,1000*1F"));
  EXPECT_EQ(w.Cell(2, M::kOffset).toInt(), 23);  // where the capture stood
  EXPECT_TRUE(w.Model()->index(2, 0).data(M::SentRole).toBool());
  // The word whole, as the list's delegate draws it glyph by glyph within its margins.
  const ui::CharLooks looks(w.list->font());
  double drawn = 0;
  for (const QChar c : w.Cell(2, M::kKind)) drawn += looks.Of(c).advance;
  const int margin =
      w.list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.list) + 1;
  EXPECT_LE(drawn + 2 * margin + 1, w.list->columnWidth(M::kKind));
  EXPECT_FALSE(w.Model()->index(3, 0).data(M::SentRole).toBool());
  EXPECT_GE(
      ui::ContrastRatio(w.Model()->index(2, M::kText).data(Qt::ForegroundRole).value<QColor>(),
                        ui::WindowPalette().color(QPalette::Base)),
      4.5);

  // The receiver's sentences alone are counted and kinds.
  QAbstractItemModel* kinds = w.window.findChild<QTableView*>(QStringLiteral("kindTable"))->model();
  ASSERT_EQ(kinds->rowCount(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(kinds->index(r, 2).data().toInt(), 1);
  auto* count = w.window.findChild<QLabel*>(QStringLiteral("sentenceCount"));
  EXPECT_EQ(count->text(), QStringLiteral("Предложений: 3"));
  auto* kindFilter = w.window.findChild<QComboBox*>(QStringLiteral("kindFilter"));
  kindFilter->setCurrentIndex(kindFilter->findText(QStringLiteral("GPGGA")));
  EXPECT_EQ(w.Texts(), QStringList{QStringLiteral("$GPGGA,2*00")});
  EXPECT_EQ(count->text(), QStringLiteral("Показано 1 из 3"));
  kindFilter->setCurrentIndex(0);

  // Chosen, a sent row tells it was sent; the receiver's rows after it decode as before.
  EXPECT_TRUE(w.Choose(2).startsWith(QStringLiteral("Отправлено приёмнику")))
      << w.Choose(2).toStdString();
  EXPECT_TRUE(w.Choose(3).contains(QStringLiteral("смещение 26"))) << w.Choose(3).toStdString();
}

// The store drops its front: the list starts again with the sentences sent still held.
TEST(AnalysisSent, SentRowsSurviveTheStoreDroppingItsFront) {
  SentListWindow w;
  const std::string line = "$GPGGA,123456.00,5530.0000,N,03730.0000,E,1,08,1.0,150.0,M,,M,,*00\r\n";
  auto fill = [&](std::size_t upTo) {
    while (w.store->End() < upTo) w.Append(line);
  };
  fill(10000);
  w.Send("$PMTK101*32\r\n");
  fill(60000);
  const uint64_t at = w.store->End();
  w.Send("$PMTK220,1000*1F\r\n");
  w.window.Refresh();
  ASSERT_EQ(w.Texts().filter(QStringLiteral("PMTK")).size(), 2);
  fill(120000);
  w.window.Refresh();
  const uint64_t begin = w.store->Begin();
  ASSERT_GT(begin, 10000u);
  const QStringList texts = w.Texts();
  ASSERT_EQ(texts.filter(QStringLiteral("PMTK")),
            QStringList{QStringLiteral("→ $PMTK220,1000*1F")});
  const auto row = static_cast<int>(texts.indexOf(QStringLiteral("→ $PMTK220,1000*1F")));
  // Offsets are the capture's: they stay as the store's front goes.
  EXPECT_EQ(static_cast<uint64_t>(w.Cell(row, 0).toLongLong()), at);
  // Every receiver's line before it began before it went; every one after, after.
  EXPECT_EQ(static_cast<std::size_t>(row), (at - begin) / line.size());
  EXPECT_EQ(w.Model()->rowCount(), static_cast<int>(w.store->Size() / line.size()) + 1);
}

// Sent through the capture window, a sentence shows in the list of its analysis window.
TEST_F(AnalysisLoadTest, ASentenceSentShowsInTheListAfterWhatWasLoaded) {
  const auto first = CorpusDir() / "GPSmap-76S.gps";
  const auto second = CorpusDir() / "bu353-glonass.gps";
  LoadByButton(first);
  form->NoteSent("$PMTK605*31\r\n");
  LoadByButton(second);
  Open();
  const int receiver = ReadGolden(first).sentences + ReadGolden(second).sentences;
  ASSERT_TRUE(WaitRows(receiver + 1));
  EXPECT_EQ(Cell(ReadGolden(first).sentences, 1), QStringLiteral("отправлено"));
  EXPECT_EQ(Named<QLabel>(window, "sentenceCount")->text(),
            QStringLiteral("Предложений: %1").arg(receiver));
}

// A sentence its sender heard of late, after sentences past its place were listed, comes after
// them: the list only grows at its end.
TEST(AnalysisSent, ASentenceNotedLateComesAfterWhatWasListed) {
  SentListWindow w;
  w.Append("$GPRMC,1*00\r\n");
  const uint64_t place = w.store->End();
  w.Append("$PMTK001,220,3*30\r\n");
  w.window.Refresh();
  w.sent.Note(place, std::chrono::steady_clock::now(), "$PMTK220,1000*1F\r\n");
  w.window.Refresh();
  EXPECT_EQ(w.Texts(),
            (QStringList{QStringLiteral("$GPRMC,1*00"), QStringLiteral("$PMTK001,220,3*30"),
                         QStringLiteral("→ $PMTK220,1000*1F")}));
  // Once the list starts again, it stands in its place.
  w.store->StartFresh();
  w.sent.Clear();
  w.Append("$GPRMC,1*00\r\n$PMTK001,220,3*30\r\n");
  w.sent.Note(13, std::chrono::steady_clock::now(), "$PMTK220,1000*1F\r\n");
  w.window.Refresh();
  EXPECT_EQ(w.Texts(),
            (QStringList{QStringLiteral("$GPRMC,1*00"), QStringLiteral("→ $PMTK220,1000*1F"),
                         QStringLiteral("$PMTK001,220,3*30")}));
}

}  // namespace
}  // namespace gps::test
