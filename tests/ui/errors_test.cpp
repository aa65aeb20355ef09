// SPDX-License-Identifier: BSD-2-Clause
// Errors inside a command: the standard error box, and the window carrying on.

#include <QDir>
#include <QTemporaryDir>

#include "core/gga_fields.h"
#include "form_fixture.h"

namespace gps::test {
namespace {

// The last character decides, by its code: 't', '1', '?' and the Cyrillic letter sort above '.'
// (0x2E) and get a full stop, so "Why?" becomes "Why?.". ')' (0x29), '!' (0x21) and '-' (0x2D)
// sort below it and stay as they are, as does a text already ending in '.'. An empty text has no
// last character and stays empty.
TEST(ErrorBox, AddsAFullStopAfterCharactersSortingAboveIt) {
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("The specified file was not found"),
       QStringLiteral("The specified file was not found.")},
      {QStringLiteral("I/O error 21"), QStringLiteral("I/O error 21.")},
      {QStringLiteral("List index out of bounds (9)"),
       QStringLiteral("List index out of bounds (9)")},
      {QStringLiteral("Ошибка чтения"), QStringLiteral("Ошибка чтения.")},
      {QStringLiteral("Done."), QStringLiteral("Done.")},
      {QStringLiteral("Stop!"), QStringLiteral("Stop!")},
      {QStringLiteral("Why?"), QStringLiteral("Why?.")},
      {QStringLiteral("a-"), QStringLiteral("a-")},
      {QString(), QString()},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(ui::WithFullStop(message), shown) << message.toStdString();
  }
  // The box applies the same rule to its text, so callers pass the message without the stop.
  const ui::MessageBoxRequest box = ui::ErrorBoxRequest(QStringLiteral("File access denied"));
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.title, QStringLiteral("gps-capture"));
  EXPECT_EQ(box.text, QStringLiteral("File access denied."));
}

TEST_F(FormTest, FileErrorsShowTheErrorBoxAndChangeNoState) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<std::pair<QString, QString>> cases = {
      {dir.filePath(QStringLiteral("missing.gps")),
       QStringLiteral("The specified file was not found.")},
      {dir.path(), QStringLiteral("I/O error 21.")},  // a directory cannot be read (EISDIR)
  };
  for (const auto& [path, text] : cases) {
    messages.clear();
    nextFile = path;
    Click("Button3");
    // Fatal on failure, since messages[0] is read next.
    ASSERT_EQ(messages.size(), 1u) << path.toStdString();
    EXPECT_EQ(messages[0].text, text);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[0].title, QStringLiteral("gps-capture"));
    // Nothing has been loaded before in this test, so unchanged state means the starting one: zero
    // counts, selection disabled and an empty view.
    EXPECT_EQ(TextOf("Label1"), QStringLiteral("Размер: 00000"));
    EXPECT_EQ(TextOf("Label3"), QStringLiteral("Количество строк:  00000"));
    EXPECT_FALSE(Get<QPushButton>("Vybor1")->isEnabled());
    EXPECT_FALSE(Get<QAction>("N4")->isEnabled());
    EXPECT_TRUE(Get<RawTextView>("Memo1")->toPlainText().isEmpty());
  }

  // The window carries on: the next load works as ever.
  messages.clear();
  // Loads into the same window that has just failed twice, so anything the errors left behind
  // would show here.
  LoadByButton(CorpusDir() / "garmin17n.gps");
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Get<QPushButton>("Vybor1")->isEnabled());
}

TEST_F(FormTest, ShortSentenceShowsTheListIndexErrorAndNoStaleValues) {
  LoadByButton(CorpusDir() / "holux-gm-210.gps");
  Click("Vybor1");
  QListWidget* list = Get<QListWidget>("ListBox1");
  int shortRow = -1;
  QStringList shortFields;
  for (int i = 0; i < list->count(); ++i) {
    // The sentence name before the first comma counts as field 0, so the number of fields is also
    // the first index that is absent.
    const QStringList fields = list->item(i)->text().split(QLatin1Char(','));
    if (fields.size() < kGgaRows) {
      shortRow = i;
      shortFields = fields;
    }
  }
  // -1 would mean that no short sentence was found. Row 0 is ruled out too, because the test needs
  // a full sentence there to decode first.
  ASSERT_GT(shortRow, 0) << "the recording holds one cut GGA sentence after full ones";

  // Fills the value column from a full sentence first; without that, values left standing after
  // the short one could not be noticed.
  ClickListRow(0);
  ASSERT_TRUE(messages.empty());
  ClickListRow(shortRow);

  // With 9 fields, for example, indices 0 to 8 exist, decoding stops at index 9, and the box says
  // "List index out of bounds (9)".
  const auto missing = static_cast<int>(shortFields.size());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("List index out of bounds (%1)").arg(missing));
  EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(messages[0].title, QStringLiteral("gps-capture"));
  ui::StringGrid* grid = Grid();
  // The labels stay in all rows. The values present before the cut are shown, and from the first
  // absent field on the cells are empty instead of keeping those of row 0.
  for (int row = 0; row < kGgaRows; ++row) {
    EXPECT_EQ(grid->Cell(row, 0), Q(GgaRowLabels[static_cast<std::size_t>(row)])) << row;
    EXPECT_EQ(grid->Cell(row, 1), row < missing ? shortFields[row] : QString()) << row;
  }

  // A later decoding works as before.
  ClickListRow(0);
  // The messages are not cleared in between, so a count still at 1 means that this decoding raised
  // no new box.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(grid->Cell(14, 1), list->item(0)->text().split(QLatin1Char(',')).at(14));
}

}  // namespace
}  // namespace gps::test
