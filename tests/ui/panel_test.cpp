// SPDX-License-Identifier: BSD-2-Clause
// The reference texts and the contact panel.

#include <QAccessible>
#include <QGroupBox>
#include <QTextEdit>

#include "form_fixture.h"
#include "ui/widgets/link_label.h"

namespace gps::test {
namespace {

TEST_F(FormTest, SentenceListTextExactly) {
  QTextEdit* memo = Get<QTextEdit>("Memo3");
  // Two separate properties are checked: the widget is disabled, and its accessible interface must
  // still report read-only, a state that disabling alone does not stand for.
  EXPECT_FALSE(memo->isEnabled());
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(memo);
  ASSERT_NE(access, nullptr);
  EXPECT_TRUE(access->state().readOnly);
  const QStringList expected = {
      QString::fromUtf8("GPGGA \u2014 данные о последнем определении местоположения"),
      QString::fromUtf8("GPGLL \u2014 координаты, широта/долгота"),
      QString::fromUtf8("GPGSA \u2014 DOP (GPS) и активные спутники"),
      QString::fromUtf8("GPGSV \u2014 наблюдаемые спутники"),
      QString::fromUtf8("GPWPL \u2014 параметры заданной точки"),
      QString::fromUtf8("GPBOD \u2014 азимут одной точки относительно другой"),
      QString::fromUtf8("GPRMB \u2014 p\u0435комендуемый минимум навигационных данных для "),
      QString::fromUtf8("достижения "),
      QString::fromUtf8("заданной точки"),
      QString::fromUtf8("GPRMC \u2014 p\u0435комендуемый минимум навигационных данных (см. выше)"),
      QString::fromUtf8("GPRTE \u2014 маршруты"),
      QString::fromUtf8("HCHDG \u2014 данные от компаса"),
      QString::fromUtf8("Собственные строки фирмы Garmin[1]: "),
      QString::fromUtf8("PGRME \u2014 оценка ошибки измерений"),
      QString::fromUtf8("PGRMM \u2014 картографические данные"),
      QString::fromUtf8("PGRMZ \u2014 высота"),
      QString::fromUtf8("PSLIB \u2014 контроль приёма маяков"),
  };
  // The split keeps empty parts, so a blank line or a trailing newline in the widget would add an
  // entry and fail the comparison.
  EXPECT_EQ(memo->toPlainText().split(QLatin1Char('\n')), expected);
}

TEST_F(FormTest, SentenceFormText) {
  QTextEdit* memo = Get<QTextEdit>("Memo4");
  EXPECT_FALSE(memo->isEnabled());
  const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
  // This has to stop the test on a mismatch, since lines[0] is read next.
  ASSERT_EQ(lines.size(), 14);
  EXPECT_EQ(lines[0], QStringLiteral("Общий вид строк в NMEA 0183"));
  for (const QString& line : lines) EXPECT_FALSE(line.trimmed().isEmpty());
}

// A screen reader reads each reference text as multi-line read-only text and finds each
// character where it is drawn.
TEST_F(FormTest, ScreenReadersReadTheReferenceTextsAndFindEachCharacter) {
  for (const char* name : {"Memo3", "Memo4"}) {
    SCOPED_TRACE(name);
    QTextEdit* memo = Get<QTextEdit>(name);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(memo);
    ASSERT_NE(access, nullptr);
    QAccessibleTextInterface* text = access->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(access->state().readOnly);
    EXPECT_TRUE(access->state().multiLine);
    EXPECT_EQ(access->text(QAccessible::Name), memo->accessibleName());
    // Both sides count UTF-16 units, which lets the loop below use one index i for the accessible
    // text and for the plain text.
    EXPECT_EQ(text->characterCount(), memo->toPlainText().size());
    EXPECT_EQ(text->text(0, text->characterCount()), memo->toPlainText());
    const QRect shown = memo->viewport()->rect();
    int found = 0;
    // Every seventh character is sampled: 0, 7, 14 and so on. Whitespace is skipped, line breaks
    // included, as it has no drawn glyph to find.
    for (int i = 0; i < text->characterCount(); i += 7) {
      if (memo->toPlainText()[i].isSpace()) continue;
      const QRect r = text->characterRect(i);  // on the screen
      ASSERT_FALSE(r.isEmpty()) << i;
      // characterRect answers in screen coordinates, while shown is in the viewport's own, so the
      // centre is mapped back before the test.
      if (!shown.contains(memo->viewport()->mapFromGlobal(r.center()))) continue;  // scrolled off
      // The point lies one pixel inside the left edge because a hit in the right half of a glyph
      // may resolve to the following position, i + 1.
      EXPECT_EQ(text->offsetAtPoint(QPoint(r.left() + 1, r.center().y())), i) << i;
      ++found;
    }
    // Without this the loop could pass having skipped every character.
    EXPECT_GT(found, 10);
  }
}

TEST_F(FormTest, ContactPanel) {
  EXPECT_EQ(Get<QGroupBox>("GroupBox1")->title(), QStringLiteral("Пример работы с GPS"));
  EXPECT_EQ(TextOf("Label4"), QStringLiteral("Команда GPS-просмотрщика"));
  EXPECT_EQ(TextOf("Label5"), QStringLiteral("gps-viewer@example.org"));
  EXPECT_TRUE(TextOf("Label6").startsWith(QStringLiteral("example.org/")));
  EXPECT_FALSE(TextOf("Label7").isEmpty());
  for (const char* name : {"Label4", "Label5", "Label6", "Label7"}) {
    // The group box must be the direct parent; a label nested in another container inside it would
    // fail.
    EXPECT_EQ(Get<QLabel>(name)->parentWidget(), Get<QGroupBox>("GroupBox1")) << name;
  }
}

TEST_F(FormTest, LinksUnderlineAndTurnBlueWhileTheMouseIsOverThem) {
  QWidget* elsewhere = Get<QWidget>("Memo1");
  for (const char* name : {"Label5", "Label6"}) {
    QLabel* link = Get<QLabel>(name);
    EXPECT_FALSE(link->font().underline()) << name;
    // Whatever colour the label had, leaving makes it black.
    QPalette red = link->palette();
    // Red is neither the hover colour nor the final one, so neither colour check below can pass on
    // the starting value.
    red.setColor(QPalette::WindowText, Qt::red);
    link->setPalette(red);

    QTest::mouseMove(link, link->rect().center());
    // The second move ends one pixel further on, so the position changes even if the pointer
    // already rested at the centre.
    QTest::mouseMove(link, link->rect().center() + QPoint(1, 0));
    EXPECT_TRUE(link->font().underline()) << name;
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue)) << name;

    // Moving onto another widget makes the pointer leave the label, and the next label then starts
    // without the mouse over it.
    QTest::mouseMove(elsewhere, elsewhere->rect().center());
    EXPECT_FALSE(link->font().underline()) << name;
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::black)) << name;
  }
}

TEST_F(FormTest, LinksHandTheirUrlToTheOpener) {
  QTest::mouseClick(Get<QLabel>("Label5"), Qt::LeftButton);
  QTest::mouseClick(Get<QLabel>("Label6"), Qt::LeftButton);
  // The clicks fill urls in order, Label5 first, and the size must hold before either index is
  // read.
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0], QUrl(QStringLiteral("mailto:gps-viewer@example.org")));
  EXPECT_EQ(urls[1], QUrl(QStringLiteral("https://example.org/gps-viewer")));
  EXPECT_EQ(urls[1].scheme(), QStringLiteral("https"));
  // Opening a link must have no side effects: no message is recorded and the store stays empty.
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(store->Size(), 0);
}

}  // namespace
}  // namespace gps::test
