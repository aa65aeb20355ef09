// SPDX-License-Identifier: BSD-2-Clause
// The keyboard on the window: the tab chain, the sentence list, the grid, links and shortcuts.

#include <QAccessible>
#include <QApplication>
#include <QTimer>

#include "form_fixture.h"

namespace gps::test {
namespace {

class KeyboardTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // The controls Tab (or Shift+Tab) visits from Memo1 until the focus is back there.
  std::vector<QString> Walk(Qt::Key key) {
    Get<QWidget>("Memo1")->setFocus(Qt::TabFocusReason);
    std::vector<QString> visited;
    for (int step = 0; step < 40; ++step) {
      QWidget* focus = QApplication::focusWidget();
      if (focus == nullptr) break;
      visited.push_back(focus->objectName());
      QTest::keyClick(focus, key);
      if (QApplication::focusWidget() == Get<QWidget>("Memo1")) return visited;
    }
    ADD_FAILURE() << "the focus never came back to Memo1";
    return visited;
  }

  void LoadAndSelect() {
    LoadByButton(CorpusDir() / "hemi.gps");
    Click("Vybor1");
    ASSERT_GT(Get<QListWidget>("ListBox1")->count(), 2);
  }

  std::vector<QString> GridTexts() const {
    std::vector<QString> texts;
    for (int row = 0; row < Grid()->rowCount(); ++row) {
      for (int col = 0; col < Grid()->columnCount(); ++col) texts.push_back(Grid()->Cell(row, col));
    }
    return texts;
  }

  // The grid shows the decoded fields of list line `row`.
  void ExpectGridDecodes(int row) {
    const QString item = Get<QListWidget>("ListBox1")->item(row)->text();
    const QStringList fields = item.split(QLatin1Char(','));
    ASSERT_GT(fields.size(), 2);
    EXPECT_EQ(Grid()->Cell(0, 1), fields[0]) << row;
    EXPECT_EQ(Grid()->Cell(1, 1), fields[1]) << row;
  }
};

// Each walk visits every control the keyboard can use once, in the design's order.
TEST_F(KeyboardTest, TabAndShiftTabCycleThroughEveryControlWithoutATrap) {
  const auto expectCycle = [this](const std::vector<QString>& forward, const char* stage) {
    EXPECT_EQ(Walk(Qt::Key_Tab), forward) << stage;
    std::vector<QString> backward = {forward.front()};
    backward.insert(backward.end(), forward.rbegin(), forward.rend() - 1);
    EXPECT_EQ(Walk(Qt::Key_Backtab), backward) << stage;
  };
  expectCycle({"Memo1", "Edit1", "Button2", "Button3", "Button4", "StringGrid1", "ListBox2",
               "Label5", "Label6"},
              "at start");
  LoadAndSelect();
  expectCycle({"Memo1", "Vybor1", "Edit1", "Button2", "Button3", "Button4", "ListBox1",
               "StringGrid1", "ListBox2", "Label5", "Label6"},
              "after a selection");
}

TEST_F(KeyboardTest, ArrowKeysMoveBetweenGridCells) {
  ui::StringGrid* grid = Grid();
  grid->setFocus(Qt::TabFocusReason);
  grid->setCurrentCell(2, 1);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentRow(), 3);
  QTest::keyClick(grid, Qt::Key_Up);
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(KeyboardTest, FocusIntoTheListDecodesNothingUntilALineIsSelected) {
  LoadAndSelect();
  const std::vector<QString> before = GridTexts();
  QListWidget* list = Get<QListWidget>("ListBox1");

  Get<QWidget>("Button4")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), list);
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(GridTexts(), before);

  QTest::keyClick(list, Qt::Key_Space);  // selects the line the focus rests on
  ASSERT_EQ(list->selectedItems().size(), 1);
  ExpectGridDecodes(list->row(list->selectedItems().front()));
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_EQ(list->selectedItems().size(), 1);
  ExpectGridDecodes(list->row(list->selectedItems().front()));
  EXPECT_EQ(list->row(list->selectedItems().front()), 1);

  // Leaving and coming back keeps what was decoded.
  const std::vector<QString> decoded = GridTexts();
  QTest::keyClick(list, Qt::Key_Backtab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), list);
  EXPECT_EQ(GridTexts(), decoded);
  EXPECT_TRUE(messages.empty());
}

TEST_F(KeyboardTest, LinksOpenWithEnterAndSpace) {
  for (const char* name : {"Label5", "Label6"}) {
    QWidget* link = Get<QWidget>(name);
    link->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), link) << name;
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Space);
    QTest::keyClick(link, Qt::Key_A);  // other keys do nothing
  }
  const QUrl mail(QStringLiteral("mailto:gps-viewer@example.org"));
  const QUrl web(QStringLiteral("https://example.org/gps-viewer"));
  EXPECT_EQ(urls, (std::vector<QUrl>{mail, mail, web, web}));
}

TEST_F(KeyboardTest, CtrlOLoadsAFileAndMenuCaptionsStay) {
  ChooseFile(CorpusDir() / "garmin17n.gps");
  QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(chooserCalls, 1);
  EXPECT_TRUE(Get<QPushButton>("Vybor1")->isEnabled());
  EXPECT_FALSE(Get<gps::ui::RawTextView>("Memo1")->toPlainText().isEmpty());
  EXPECT_EQ(Get<QAction>("GPS1")->text(), QStringLiteral("Загрузить GPS-файл"));
  EXPECT_EQ(Get<QAction>("N2")->text(), QStringLiteral("Выход"));
  EXPECT_EQ(Get<QAction>("GPS1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(Get<QAction>("N2")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

TEST_F(KeyboardTest, CtrlQEndsTheMessageLoop) {
  QTimer::singleShot(0, form.get(),
                     [this] { QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier); });
  // Only a guard against hanging when the shortcut does nothing.
  QTimer::singleShot(10000, form.get(), [] { QApplication::exit(1); });
  EXPECT_EQ(QApplication::exec(), 0);
}

// What a screen reader gets: a Russian name for every control the keyboard can reach and for
// the reference texts, and links it can follow.
TEST_F(FormTest, EveryControlHasAnAccessibleName) {
  LoadByButton(CorpusDir() / "garmin17n.gps");
  Click("Vybor1");
  int reachable = 0;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(form.get()) || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (w->focusProxy() != nullptr) continue;
    ++reachable;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr) << w->objectName().toStdString();
    EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty()) << w->objectName().toStdString();
  }
  EXPECT_GE(reachable, 13);

  const std::vector<std::pair<const char*, QString>> names = {
      {"Memo1", QStringLiteral("Принятые данные")},
      {"Edit1", QStringLiteral("Ключ выборки")},
      {"ListBox1", QStringLiteral("Список выбранных строк")},
      {"StringGrid1", QStringLiteral("Поля строки GGA")},
      {"ListBox2", QStringLiteral("Доступные COM-порты")},
      {"Memo3", QStringLiteral("Идентификаторы строк NMEA 0183")},
      {"Memo4", QStringLiteral("Общий вид строк NMEA 0183")},
      {"Vybor1", QStringLiteral("2.Выборка")},
      {"Label1", TextOf("Label1")}};
  for (const auto& [name, text] : names) {
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Get<QWidget>(name))->text(QAccessible::Name),
              text)
        << name;
  }
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(Get<QWidget>("Label1"))
                   ->text(QAccessible::Description)
                   .isEmpty());

  for (const char* name : {"Label5", "Label6"}) {
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(Get<QWidget>(name));
    EXPECT_EQ(link->role(), QAccessible::Link) << name;
    EXPECT_TRUE(link->text(QAccessible::Name).contains(Get<QLabel>(name)->text())) << name;
    ASSERT_NE(link->actionInterface(), nullptr) << name;
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  }
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0].scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(urls[1].scheme(), QStringLiteral("https"));
}

}  // namespace
}  // namespace gps::test
