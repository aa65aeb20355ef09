// SPDX-License-Identifier: BSD-2-Clause
// The recorded-file road: load, select, decode, through the window's own controls.

#include <QScrollBar>

#include "core/gga_fields.h"
#include "core/status_texts.h"
#include "form_fixture.h"

namespace gps::test {
namespace {

struct RoadCase {
  const char* file;
  bool byMenu;  // "Загрузить GPS-файл" and "Выборка" instead of the buttons
};

void PrintTo(const RoadCase& c, std::ostream* os) {
  *os << c.file << (c.byMenu ? " by menu" : " by buttons");
}

class FileRoadTest : public FormTest, public ::testing::WithParamInterface<RoadCase> {};

void ExpectGridShows(ui::StringGrid* grid, const QString& item) {
  QString shown = item;
  shown.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  const QStringList fields = shown.split(QLatin1Char(','));
  ASSERT_GE(fields.size(), kGgaRows);
  EXPECT_EQ(grid->rowCount(), 20);
  EXPECT_EQ(grid->FixedRows(), 0);
  EXPECT_EQ(grid->FixedCols(), 1);
  for (int row = 0; row < kGgaRows; ++row) {
    EXPECT_EQ(grid->Cell(row, 0), Q(GgaRowLabels[static_cast<std::size_t>(row)])) << row;
    EXPECT_EQ(grid->Cell(row, 1), fields[row]) << row;
  }
  for (int row = kGgaRows; row < 20; ++row) {
    EXPECT_TRUE(grid->Cell(row, 0).isEmpty() && grid->Cell(row, 1).isEmpty()) << row;
  }
  EXPECT_EQ(grid->currentRow(), 0);
  EXPECT_EQ(grid->currentColumn(), 1);
}

TEST_P(FileRoadTest, LoadSelectAndDecode) {
  const auto path = CorpusDir() / GetParam().file;
  const std::vector<uint8_t> bytes = LoadedPart(ReadBytes(path));
  const GgaSelection gga = GgaSentences(bytes);
  const int n = static_cast<int>(bytes.size());

  ChooseFile(path);
  if (GetParam().byMenu) {
    Get<QAction>("GPS1")->trigger();
  } else {
    Click("Button3");
  }
  EXPECT_EQ(chooserCalls, 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(TextOf("Label1"), Q(StoreSizeText(n)));
  EXPECT_EQ(TextOf("Label3"), Q(LineCountText(CountByte(bytes, '\r'))));
  EXPECT_EQ(TextOf("Label2"), QStringLiteral("Размер: 00000"));  // a load leaves the selection
  RawTextView* view = Get<RawTextView>("Memo1");
  EXPECT_EQ(view->toPlainText(), ViewText(bytes));
  EXPECT_EQ(view->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(Get<QPushButton>("Vybor1")->isEnabled());
  EXPECT_TRUE(Get<QAction>("N4")->isEnabled());
  EXPECT_FALSE(Get<QListWidget>("ListBox1")->isEnabled());

  if (GetParam().byMenu) {
    Get<QAction>("N4")->trigger();
  } else {
    Click("Vybor1");
  }
  QListWidget* list = Get<QListWidget>("ListBox1");
  EXPECT_TRUE(list->isEnabled());
  ASSERT_EQ(list->count(), static_cast<int>(gga.items.size()));
  for (int i = 0; i < list->count(); ++i) {
    const QString full = gga.items[static_cast<std::size_t>(i)];
    EXPECT_EQ(list->item(i)->data(Qt::UserRole).toString(), full) << i;
    EXPECT_TRUE(full.endsWith(QStringLiteral("\r\n"))) << i;
    EXPECT_EQ(list->item(i)->text(), full.chopped(2)) << i;
  }
  EXPECT_EQ(TextOf("Label2"), Q(SelectionSizeText(gga.bytes)));
  EXPECT_EQ(list->currentRow(), -1);
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(Grid()->rowCount(), 10);  // the selection leaves the grid alone

  if (gga.items.size() < 2) return;
  ClickListRow(1);
  EXPECT_EQ(list->currentRow(), 1);
  ExpectGridShows(Grid(), gga.items[1]);

  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->currentRow(), std::min(2, list->count() - 1));
  ExpectGridShows(Grid(), gga.items[static_cast<std::size_t>(list->currentRow())]);
  EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Corpus, FileRoadTest,
                         ::testing::Values(RoadCase{"garmin17n.gps", false},
                                           RoadCase{"hemi.gps", true},
                                           // bytes above 0x7F, and a 0x1A that ends the input
                                           RoadCase{"ac12_binary.gps", false}),
                         [](const auto& param) { return CorpusName(param.param.file); });

TEST_F(FormTest, LoadingTwiceAppendsAndLeavesSelectionAndGrid) {
  const auto path = CorpusDir() / "hemi.gps";
  const std::vector<uint8_t> bytes = ReadBytes(path);
  const int n = static_cast<int>(bytes.size());
  LoadByButton(path);
  Click("Vybor1");
  ClickListRow(0);
  const QString label2 = TextOf("Label2");
  const QString time = Grid()->Cell(1, 1);
  const int items = Get<QListWidget>("ListBox1")->count();

  RawTextView* view = Get<RawTextView>("Memo1");
  QScrollBar* bar = view->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  Get<QAction>("GPS1")->trigger();

  EXPECT_EQ(view->toPlainText(), ViewText(bytes) + ViewText(bytes));
  EXPECT_EQ(bar->value(), 0);  // shown from its first line again
  EXPECT_EQ(TextOf("Label1"), Q(StoreSizeText(2 * n)));
  EXPECT_EQ(TextOf("Label3"), Q(LineCountText(2 * CountByte(bytes, '\r'))));
  EXPECT_EQ(store->Size(), 2 * n);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), store->Bytes().begin() + n));
  EXPECT_EQ(TextOf("Label2"), label2);
  EXPECT_EQ(Get<QListWidget>("ListBox1")->count(), items);
  EXPECT_EQ(Grid()->Cell(1, 1), time);

  Click("Vybor1");  // the second copy is selected as well
  EXPECT_EQ(Get<QListWidget>("ListBox1")->count(), 2 * items);
}

TEST_F(FormTest, CancelledDialogStillEnablesTheSelection) {
  nextFile.clear();
  Click("Button3");
  EXPECT_EQ(chooserCalls, 1);
  EXPECT_TRUE(Get<QPushButton>("Vybor1")->isEnabled());
  EXPECT_TRUE(Get<QAction>("N4")->isEnabled());
  EXPECT_EQ(TextOf("Label1"), QStringLiteral("Размер: 00000"));
  EXPECT_EQ(TextOf("Label3"), QStringLiteral("Количество строк:  00000"));
  EXPECT_TRUE(Get<RawTextView>("Memo1")->toPlainText().isEmpty());
  EXPECT_EQ(store->Size(), 0);
  EXPECT_TRUE(messages.empty());

  Get<QAction>("N4")->trigger();  // an empty store selects nothing
  EXPECT_TRUE(Get<QListWidget>("ListBox1")->isEnabled());
  EXPECT_EQ(Get<QListWidget>("ListBox1")->count(), 0);
  EXPECT_EQ(TextOf("Label2"), QStringLiteral("Размер: 0"));
}

TEST_F(FormTest, FullStoreLoadsWhatFitsAndSaysHowMuchWasLeftOut) {
  const auto path = CorpusDir() / "bundg_zeus_9.gps";
  const std::vector<uint8_t> bytes = LoadedPart(ReadBytes(path));
  ASSERT_GT(bytes.size(), static_cast<std::size_t>(kStoreSize));
  LoadByButton(path);

  const std::vector<uint8_t> kept(bytes.begin(), bytes.begin() + kStoreSize);
  EXPECT_EQ(TextOf("Label1"), QStringLiteral("Размер: 100001"));
  EXPECT_EQ(TextOf("Label3"), Q(LineCountText(CountByte(kept, '\r'))));
  EXPECT_EQ(Get<RawTextView>("Memo1")->toPlainText(), ViewText(kept));
  EXPECT_TRUE(Get<QPushButton>("Vybor1")->isEnabled());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_EQ(messages[0].title, QStringLiteral("gps-capture"));
  EXPECT_EQ(messages[0].text,
            QStringLiteral("Хранилище заполнено (100000 байт): не загружено %1 байт файла.")
                .arg(bytes.size() - kStoreSize));
}

}  // namespace
}  // namespace gps::test
