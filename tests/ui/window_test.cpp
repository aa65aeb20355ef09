// SPDX-License-Identifier: BSD-2-Clause
// The window as it opens: controls, their states, places, looks and the menu.

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "core/gga_fields.h"
#include "form_fixture.h"

namespace gps::test {
namespace {

TEST_F(FormTest, CommandsAvailableAtStart) {
  const std::vector<std::pair<const char*, bool>> buttons = {{"Button2", true},  {"Button3", true},
                                                             {"Button4", true},  {"Button5", false},
                                                             {"Button6", false}, {"Vybor1", false}};
  for (const auto& [name, enabled] : buttons) {
    EXPECT_EQ(Get<QPushButton>(name)->isEnabled(), enabled) << name;
  }
  const std::vector<std::pair<const char*, bool>> actions = {
      {"GPS1", true}, {"N4", false}, {"N2", true}, {"N3", true}};
  for (const auto& [name, enabled] : actions) {
    EXPECT_EQ(Get<QAction>(name)->isEnabled(), enabled) << name;
  }
  QListWidget* list = Get<QListWidget>("ListBox1");
  EXPECT_FALSE(list->isEnabled());  // the hint item shows greyed
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Выбери строку одиночным нажатием мыши!!!"));
  EXPECT_EQ(Get<QListWidget>("ListBox2")->count(), 0);
}

TEST_F(FormTest, DesignTextsAndFocus) {
  EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Пример работы с GPS"));
  EXPECT_EQ(TextOf("Label1"), QStringLiteral("Размер: 00000"));
  EXPECT_EQ(TextOf("Label2"), QStringLiteral("Размер: 00000"));
  EXPECT_EQ(TextOf("Label3"), QStringLiteral("Количество строк:  00000"));
  const std::vector<std::pair<const char*, QString>> buttons = {
      {"Button2", QStringLiteral("Работа с устройством GPS")},
      {"Button3", QStringLiteral("Загрузить файл (эмуляция GPS)")},
      {"Button4", QStringLiteral("Определить количество COM-портов")},
      {"Button5", QStringLiteral("Запуск")},
      {"Button6", QStringLiteral("Останов.")},
      {"Vybor1", QStringLiteral("2.Выборка")}};
  for (const auto& [name, text] : buttons) EXPECT_EQ(Get<QPushButton>(name)->text(), text) << name;
  QLineEdit* key = Get<QLineEdit>("Edit1");
  EXPECT_EQ(key->text(), QStringLiteral("$GPGGA"));
  EXPECT_TRUE(key->isReadOnly());
  RawTextView* view = Get<RawTextView>("Memo1");
  EXPECT_TRUE(view->isReadOnly());
  EXPECT_TRUE(view->toPlainText().isEmpty());
  EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(QApplication::focusWidget(), view);
}

TEST_F(FormTest, TabOrderFollowsTheDesign) {
  const std::vector<const char*> order = {
      "Memo1",   "Vybor1",  "Edit1",   "Memo3",    "Memo4",       "Button2", "Button3",
      "Button4", "Button5", "Button6", "ListBox1", "StringGrid1", "ListBox2"};
  std::vector<QWidget*> wanted;
  for (const char* name : order) wanted.push_back(Get<QWidget>(name));
  std::vector<QWidget*> chain;
  QWidget* w = wanted.front();
  do {
    if (std::find(wanted.begin(), wanted.end(), w) != wanted.end()) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w != wanted.front() && chain.size() < wanted.size());
  EXPECT_EQ(chain, wanted);
}

TEST_F(FormTest, ControlsKeepTheirPlacesWhenTheWindowIsResized) {
  const std::vector<std::pair<const char*, QRect>> places = {
      {"Memo1", {8, 39, 385, 190}},      {"Vybor1", {304, 235, 75, 25}},
      {"Edit1", {86, 237, 56, 21}},      {"Memo3", {399, 266, 338, 186}},
      {"Memo4", {399, 39, 338, 190}},    {"Button2", {230, 8, 209, 25}},
      {"Button3", {8, 8, 209, 25}},      {"Button4", {472, 458, 209, 25}},
      {"Button5", {449, 8, 139, 25}},    {"Button6", {598, 8, 139, 25}},
      {"ListBox1", {8, 266, 385, 128}},  {"StringGrid1", {8, 400, 385, 297}},
      {"ListBox2", {472, 489, 209, 80}}, {"GroupBox1", {432, 575, 282, 118}}};
  const std::vector<std::pair<const char*, QPoint>> labels = {
      {"Label1", {8, 240}},  {"Label2", {386, 240}}, {"Label3", {150, 240}}, {"Label4", {65, 22}},
      {"Label5", {100, 41}}, {"Label6", {78, 60}},   {"Label7", {40, 96}}};
  EXPECT_EQ(form->centralWidget()->size(), QSize(759, 701));
  for (const QSize size : {form->size(), QSize(1000, 900), QSize(500, 400)}) {
    form->resize(size);
    QApplication::processEvents();
    for (const auto& [name, rect] : places) EXPECT_EQ(Get<QWidget>(name)->geometry(), rect) << name;
    for (const auto& [name, pos] : labels) EXPECT_EQ(Get<QLabel>(name)->pos(), pos) << name;
  }
}

TEST_F(FormTest, LooksOfTheDesign) {
  const QFont windowFont = form->font();
  EXPECT_EQ(windowFont.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(windowFont.pixelSize(), 11);
  for (const char* name : {"Memo1", "ListBox1", "StringGrid1"}) {
    const QFont font = Get<QWidget>(name)->font();
    EXPECT_EQ(font.family(), QStringLiteral("Liberation Serif")) << name;
    EXPECT_EQ(font.pixelSize(), 9) << name;
    EXPECT_EQ(font.bold(), std::string(name) == "StringGrid1") << name;
  }
  EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(Get<QLineEdit>("Edit1")->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
  // The design texts fit the label widths the design gives them.
  EXPECT_LE(Get<QLabel>("Label1")->width(), 86 - 8);
  EXPECT_LE(Get<QLabel>("Label3")->width(), 304 - 150);
}

TEST_F(FormTest, GridStartsWithAFixedRowAndColumnDrawnAsHeaders) {
  ui::StringGrid* grid = Grid();
  EXPECT_EQ(grid->rowCount(), 10);
  EXPECT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->columnWidth(0), 250);
  EXPECT_EQ(grid->columnWidth(1), 250);
  EXPECT_EQ(grid->rowHeight(0), 18);
  EXPECT_EQ(grid->rowHeight(1), 16);
  EXPECT_EQ(grid->rowHeight(2), 18);

  const QImage image = grid->viewport()->grab().toImage();
  const auto inside = [&](int row, int col) {
    const QPoint p = grid->visualRect(grid->model()->index(row, col)).topLeft() + QPoint(60, 9);
    EXPECT_TRUE(image.rect().contains(p)) << row << "," << col;
    return image.pixelColor(p);
  };
  const QColor plain = grid->palette().color(QPalette::Base);
  EXPECT_EQ(inside(3, 1), plain);
  EXPECT_NE(inside(3, 0), plain);  // fixed column
  EXPECT_NE(inside(0, 1), plain);  // fixed row
}

TEST_F(FormTest, MenuTexts) {
  const QList<QAction*> top = form->menuBar()->actions();
  ASSERT_EQ(top.size(), 4);
  QMenu* file = Get<QMenu>("N1");
  EXPECT_EQ(top[0], file->menuAction());
  EXPECT_EQ(file->title(), QStringLiteral("Файл"));
  const QList<QAction*> items = file->actions();
  ASSERT_EQ(items.size(), 6);
  EXPECT_EQ(items[0], Get<QAction>("GPS1"));
  EXPECT_EQ(items[1], Get<QAction>("N5"));
  EXPECT_EQ(items[2], Get<QAction>("N6"));
  EXPECT_EQ(items[3], Get<QAction>("N4"));
  EXPECT_EQ(items[4], Get<QAction>("N2"));
  EXPECT_EQ(items[0]->text(), QStringLiteral("Загрузить GPS-файл"));
  EXPECT_EQ(items[1]->text(), QStringLiteral("Сохранить GPS-файл"));
  EXPECT_EQ(items[2]->text(), QStringLiteral("Экспорт..."));
  EXPECT_EQ(items[3]->text(), QStringLiteral("Выборка"));
  EXPECT_EQ(items[4]->text(), QStringLiteral("Выход"));
  EXPECT_EQ(items[5], Get<QAction>("Vosproizvesti1"));
  EXPECT_EQ(items[5]->text(), QStringLiteral("Воспроизвести запись..."));
  EXPECT_TRUE(items[1]->isEnabled());
  EXPECT_TRUE(items[2]->isEnabled());

  QAction* port = Get<QAction>("N3");
  EXPECT_EQ(top[1], port);
  EXPECT_EQ(port->menu(), nullptr);  // acts at once, no drop-down
  QMenu* analysis = Get<QMenu>("Analiz1");
  EXPECT_EQ(top[2], analysis->menuAction());
  EXPECT_EQ(analysis->title(), QStringLiteral("Анализ"));
  ASSERT_EQ(analysis->actions().size(), 2);
  EXPECT_EQ(analysis->actions()[0]->text(), QStringLiteral("Анализ предложений..."));
  EXPECT_EQ(analysis->actions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+A")));
  EXPECT_EQ(analysis->actions()[1], Get<QAction>("Sravnit1"));
  EXPECT_EQ(analysis->actions()[1]->text(), QStringLiteral("Сравнить с записью..."));
  // The receiver's live work beyond the design, off until chosen.
  QMenu* receiver = Get<QMenu>("Priemnik1");
  EXPECT_EQ(top[3], receiver->menuAction());
  EXPECT_EQ(receiver->title(), QStringLiteral("Приёмник"));
  const QList<QAction*> live = receiver->actions();
  ASSERT_EQ(live.size(), 5);
  EXPECT_EQ(live[0], Get<QAction>("Istochnik1"));
  EXPECT_EQ(live[0]->text(), QStringLiteral("Выбрать источник..."));
  EXPECT_FALSE(live[0]->isCheckable());
  EXPECT_EQ(live[1], Get<QAction>("Priem1"));
  EXPECT_EQ(live[1]->text(), QStringLiteral("Непрерывный приём"));
  EXPECT_EQ(live[2], Get<QAction>("Zapis1"));
  EXPECT_EQ(live[2]->text(), QStringLiteral("Записывать приём в файл..."));
  for (QAction* item : {live[1], live[2]}) {
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
  }
  EXPECT_TRUE(live[3]->isSeparator());
  EXPECT_EQ(live[4], Get<QAction>("Komandy1"));
  EXPECT_EQ(live[4]->text(), QStringLiteral("Команды приёмнику..."));
  EXPECT_EQ(live[4]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+K")));
  EXPECT_FALSE(live[4]->isCheckable());
  const auto* status = form->findChild<QStatusBar*>();
  EXPECT_TRUE(status == nullptr || !status->isVisible());
  const QString text = port->text();
  ASSERT_EQ(text.size(), 8);
  EXPECT_EQ(text[0].unicode(), 0x0421);  // Cyrillic С, О, М
  EXPECT_EQ(text[1].unicode(), 0x041E);
  EXPECT_EQ(text[2].unicode(), 0x041C);
  EXPECT_EQ(text.mid(3), QStringLiteral(" port"));
}

TEST(FormCreate, StartsAFreshCapture) {
  auto store = std::make_unique<CaptureStore>();
  const std::string before(49, '\n');
  store->Append({reinterpret_cast<const uint8_t*>(before.data()), before.size()}, '\n');
  const uint64_t generation = store->Generation();
  gps::ui::CaptureWindow form(*store, TestPort());
  EXPECT_EQ(store->Size(), 0);
  EXPECT_EQ(store->LineCount(), 0);
  EXPECT_EQ(store->End(), 0u);
  EXPECT_NE(store->Generation(), generation);
}

TEST_F(FormTest, ExitEndsTheMessageLoop) {
  QTimer::singleShot(0, form.get(), [this] { Get<QAction>("N2")->trigger(); });
  // Only a guard against hanging when the exit does nothing.
  QTimer::singleShot(30000, form.get(), [] { QApplication::exit(1); });
  EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
}  // namespace gps::test
