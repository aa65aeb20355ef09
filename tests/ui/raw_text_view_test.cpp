// SPDX-License-Identifier: BSD-2-Clause
// The raw-text view on its own: the text it keeps, its wrapping, selection and copy, and
// following the end.

#include "ui/widgets/raw_text_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "corpus.h"
#include "form_fixture.h"
#include "ui/support/window_palette.h"
#include "ui/widgets/colour_contrast.h"

namespace gps::test {
namespace {

using ui::RawTextView;

// A view as the window builds it.
struct View {
  View() {
    view.setFont([] {
      QFont f(QStringLiteral("Liberation Serif"));
      f.setPixelSize(9);
      return f;
    }());
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.resize(385, 190);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  // Appends bytes in batches of the given sizes in turn, as a capture hands them over.
  void AppendInBatches(const std::vector<uint8_t>& bytes, const std::vector<std::size_t>& sizes) {
    std::size_t at = 0;
    for (std::size_t k = 0; at < bytes.size(); ++k) {
      const std::size_t n = std::min(sizes[k % sizes.size()], bytes.size() - at);
      view.Append(Q(Cp1251ToUtf8({bytes.data() + at, n})));
      at += n;
    }
  }
  std::vector<QString> Rows() const {
    std::vector<QString> rows;
    for (int r = 0; r < view.RowCount(); ++r) rows.push_back(view.RowText(r));
    return rows;
  }
  RawTextView view;
};

std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

struct TextCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<TextCase> TextCases() {
  std::vector<uint8_t> noLineEnd;
  for (int i = 0; noLineEnd.size() < 30000; ++i) {
    noLineEnd.push_back(static_cast<uint8_t>(i % 7 == 0 ? ' ' : 0x21 + (i * 37) % 0xDE));
  }
  std::vector<uint8_t> crOnly = ReadBytes(CorpusDir() / "garmin17n.gps");
  std::erase(crOnly, uint8_t{'\n'});
  return {{"nmea", ReadBytes(CorpusDir() / "nmea-rtk.gps")},
          {"binary", ReadBytes(CorpusDir() / "ac12_binary.gps")},
          {"no_line_end", noLineEnd},
          {"no_space_no_line_end", std::vector<uint8_t>(20000, 'x')},
          {"cr_only", crOnly},
          {"split_cr_lf", Bytes("a\r\nb\r\r\n\nc\r")}};
}

TEST(RawTextViewTest, AppendedTextEqualsTheStoredTextAndWrapsAsIfGivenAtOnce) {
  for (const TextCase& c : TextCases()) {
    SCOPED_TRACE(c.name);
    for (const std::vector<std::size_t>& batches :
         {std::vector<std::size_t>{1}, {7, 1, 300}, {4096}}) {
      View live;
      live.AppendInBatches(c.bytes, batches);
      EXPECT_EQ(live.view.toPlainText(), ViewText(c.bytes));
      View whole;
      whole.AppendInBatches(c.bytes, {c.bytes.size()});
      // Re-wrapping only the last row gives the rows a full wrap gives.
      EXPECT_TRUE(live.Rows() == whole.Rows()) << "batches of " << batches.front();
      EXPECT_GT(live.view.RowCount(), 1);
    }
  }
}

TEST(RawTextViewTest, WrapsAtTheViewsWidthOnWordsAndWithinLongWords) {
  View v;
  const QString words = QStringLiteral("$GPGSV,3,1,12,01,40,083,46,02,17,308,41 ").repeated(20);
  const QString word = QString(500, QLatin1Char('7'));
  v.view.Append(words + QStringLiteral("\n") + word);
  const QFontMetricsF metrics(v.view.font());
  const qreal width = v.view.viewport()->width() - 2 * RawTextView::kMargin;
  QString joined;
  int wordRows = 0;
  for (int r = 0; r < v.view.RowCount(); ++r) {
    const QString row = v.view.RowText(r);
    joined += row;
    // Every row fits the view, hanging spaces aside.
    EXPECT_LE(metrics.horizontalAdvance(row.trimmed()), width + 1) << "row " << r;
    if (row.startsWith(QLatin1Char('$')) && r + 1 < v.view.RowCount() &&
        v.view.RowText(r + 1).startsWith(QLatin1Char('$'))) {
      EXPECT_TRUE(row.endsWith(QLatin1Char(' '))) << "a word was cut in row " << r;
      ++wordRows;
    }
  }
  EXPECT_GT(wordRows, 5);
  // The rows hold the text in order, nothing lost or repeated.
  EXPECT_EQ(joined, QString(v.view.toPlainText()).remove(QLatin1Char('\n')));
  EXPECT_GT(v.view.RowCount(), 10);

  // A wider view takes fewer rows, and the text stays.
  const int narrowRows = v.view.RowCount();
  v.view.resize(700, 190);
  QTest::qWait(10);
  EXPECT_LT(v.view.RowCount(), narrowRows);
  EXPECT_EQ(v.view.toPlainText(), words + QStringLiteral("\n") + word);
}

TEST(RawTextViewTest, SelectsAndCopiesARangeSpanningBatches) {
  View v;
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "hemi.gps");
  v.AppendInBatches(bytes, {5, 13, 64});
  const QString text = ViewText(bytes);
  QClipboard* clipboard = QGuiApplication::clipboard();

  // Programmatically, across many batches and line ends.
  v.view.Select(3, 700);
  EXPECT_EQ(v.view.SelectedText(), text.mid(3, 697));

  // Keyboard: from the start, Shift+Right over 90 characters, then Ctrl+C.
  v.view.setFocus();
  QTest::keyClick(&v.view, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 90; ++i) QTest::keyClick(&v.view, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&v.view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), text.left(90));

  // Shift+Down extends by whole rows.
  QTest::keyClick(&v.view, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(&v.view, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&v.view, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(v.view.RowOf(v.view.CursorPosition()), 2);
  EXPECT_EQ(v.view.SelectedText(), text.left(v.view.CursorPosition()));

  // Mouse: drag from the first row to the third.
  QWidget* port = v.view.viewport();
  const int rowHeight = QFontMetrics(v.view.font()).height();
  const QPoint from(RawTextView::kMargin + 1, RawTextView::kMargin + rowHeight / 2);
  const QPoint to(60, RawTextView::kMargin + 2 * rowHeight + rowHeight / 2);
  QTest::mousePress(port, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(port, &move);
  QTest::mouseRelease(port, Qt::LeftButton, {}, to);
  EXPECT_EQ(v.view.AnchorPosition(), 0);
  EXPECT_EQ(v.view.RowOf(v.view.CursorPosition()), 2);
  QTest::keyClick(&v.view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), text.left(v.view.CursorPosition()));

  // Select all, copy: the whole text, each line end one LF.
  QTest::keyClick(&v.view, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&v.view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), text);
}

// A screen reader reads the text, reads and sets the selection, and finds each character where
// it is drawn.
TEST(RawTextViewTest, ScreenReadersReadTheTextAndSelection) {
  View v;
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "hemi.gps");
  v.AppendInBatches(bytes, {5, 13, 64});
  const QString text = ViewText(bytes);
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&v.view);
  ASSERT_NE(access, nullptr);
  QAccessibleTextInterface* reader = access->textInterface();
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(access->state().readOnly && access->state().multiLine);
  EXPECT_TRUE(access->state().selectableText);
  EXPECT_EQ(reader->characterCount(), text.size());
  EXPECT_EQ(reader->text(10, 40), text.mid(10, 30));

  reader->setSelection(0, 12, 30);
  EXPECT_EQ(v.view.SelectedText(), text.mid(12, 18));
  int start = -1;
  int end = -1;
  reader->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(12, 30));
  EXPECT_EQ(reader->selectionCount(), 1);
  reader->removeSelection(0);
  EXPECT_EQ(reader->selectionCount(), 0);

  // A character's box leads back to it.
  for (int i = 0; i < 120; i += 5) {
    if (text[i] == QLatin1Char('\n')) continue;
    const QRect r = reader->characterRect(i);
    ASSERT_FALSE(r.isEmpty()) << i;
    EXPECT_EQ(reader->offsetAtPoint(QPoint(r.left(), r.center().y())), i) << i;
  }
}

TEST(RawTextViewTest, FollowsTheEndUnlessScrolledAwayAndStartsAtTheTopOnRequest) {
  View v;
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "garmin17n.gps");
  v.AppendInBatches(bytes, {100});
  QScrollBar* bar = v.view.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(v.view.FirstVisibleRow() + v.view.VisibleRows(), v.view.RowCount());

  // Scrolled up by the user: new text leaves the rows in view where they are.
  bar->setValue(3);
  v.AppendInBatches(bytes, {100});
  EXPECT_EQ(bar->value(), 3);

  // Back at the end: following again.
  bar->setValue(bar->maximum());
  v.AppendInBatches(bytes, {100});
  EXPECT_EQ(bar->value(), bar->maximum());

  v.view.ScrollToStart();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(v.view.CursorPosition(), 0);

  v.view.Clear();
  EXPECT_TRUE(v.view.toPlainText().isEmpty());
  EXPECT_EQ(v.view.RowCount(), 1);
  EXPECT_EQ(bar->maximum(), 0);
}

// What the screen shows of the view against a fresh paint of it: rows moved by following
// the end, rows painted alone and a scroll bar that skipped repaints must all add up to it.
QImage OnScreen(QWidget& w) {
  return QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage().convertToFormat(
      QImage::Format_RGB32);
}
QImage FreshPaint(QWidget& w) {
  return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of the highlight colour in a fresh paint of the view.
int HighlightedPixels(RawTextView& view) {
  const QImage image = FreshPaint(*view.viewport());
  const QRgb highlight = view.palette().color(QPalette::Highlight).rgb();
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == highlight ? 1 : 0;
  }
  return n;
}

TEST(RawTextViewTest, HighlightsOnlySelectedTextAndLineEnds) {
  View v;
  v.view.Append(QStringLiteral("first\nsecond\nthird"));
  const qsizetype end = v.view.toPlainText().size();
  struct Case {
    qsizetype anchor, cursor;
    bool highlighted;
  };
  // No selection, wherever the cursor is (after the line ends too); a selection of one line
  // end alone; a selection of text.
  for (const Case& c : {Case{end, end, false}, Case{0, 0, false}, Case{8, 8, false},
                        Case{5, 6, true}, Case{1, end, true}}) {
    SCOPED_TRACE(testing::Message() << c.anchor << ".." << c.cursor);
    v.view.Select(c.anchor, c.cursor);
    EXPECT_EQ(HighlightedPixels(v.view) > 0, c.highlighted);
  }
}

TEST(RawTextViewTest, WhatIsShownEqualsAFreshPaintWhileFollowingAndScrolling) {
  for (const TextCase& c : TextCases()) {
    SCOPED_TRACE(c.name);
    View v;
    QScrollBar* bar = v.view.verticalScrollBar();
    // Frame by frame, as a capture shows it: each batch painted before the next.
    std::size_t at = 0;
    for (std::size_t k = 0; at < c.bytes.size() && k < 400; ++k) {
      const std::size_t n = std::min<std::size_t>(7 + k % 90, c.bytes.size() - at);
      v.view.Append(Q(Cp1251ToUtf8({c.bytes.data() + at, n})));
      at += n;
      QApplication::processEvents();
      if (k == 200 && bar->maximum() > 5) bar->setValue(bar->maximum() - 5);  // the user looks back
      if (k == 300) bar->setValue(bar->maximum());                            // and follows again
    }
    QApplication::processEvents();
    EXPECT_EQ(OnScreen(v.view), FreshPaint(v.view));
    v.view.Select(3, 40);
    QApplication::processEvents();
    EXPECT_EQ(OnScreen(v.view), FreshPaint(v.view));
  }
}

// Notes go on lines of their own between the text's lines: a note never splits a line of text.
TEST(RawTextViewTest, NotesGoOnLinesOfTheirOwnAfterTheLineInProgress) {
  struct Case {
    const char* name;
    std::vector<const char*> steps;  // appended in turn; one starting with '#' is a note
    const char* shown;
  };
  const Case cases[] = {
      {"empty_view", {"#N", "a\r\n"}, "N\na\n"},
      {"after_a_line_end", {"a\r\n", "#N", "b\r\n"}, "a\nN\nb\n"},
      {"mid_line", {"a\r\nb", "#N", "c\r\nd"}, "a\nbc\nN\nd"},
      {"between_cr_and_lf", {"a\r", "#N", "\nb"}, "a\nN\nb"},
      {"two_waiting", {"a", "#N", "#M", "b", "\rc"}, "ab\nN\nM\nc"},
      {"line_ends_in_a_note", {"#N\r\nO", "a"}, "N  O\na"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View v;
    std::vector<QString> notes;
    for (const char* step : c.steps) {
      if (step[0] == '#') {
        v.view.AppendNote(QString::fromLatin1(step + 1));
        notes.push_back(QString::fromLatin1(step + 1).replace(QRegularExpression("[\r\n]"), " "));
      } else {
        v.view.Append(QString::fromLatin1(step));
      }
    }
    EXPECT_EQ(v.view.toPlainText(), QString::fromLatin1(c.shown));
    // Exactly the notes' characters are notes.
    QString noted;
    for (qsizetype i = 0; i < v.view.toPlainText().size(); ++i) {
      if (v.view.IsNote(i) && v.view.toPlainText()[i] != QLatin1Char('\n')) {
        noted += v.view.toPlainText()[i];
      }
    }
    QString all;
    for (const QString& n : notes) all += n;
    EXPECT_EQ(noted, all);
  }
  View v;
  v.view.Append(QStringLiteral("a"));
  v.view.AppendNote(QStringLiteral("N"));
  v.view.Clear();  // a note waiting goes too
  v.view.Append(QStringLiteral("b\nc"));
  EXPECT_EQ(v.view.toPlainText(), QStringLiteral("b\nc"));
  EXPECT_FALSE(v.view.IsNote(0));
}

// Pixels strongly blue, as the window palette's link colour draws them and black text never.
int BluePixels(const QImage& image, int top, int bottom) {
  int n = 0;
  for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.blue() - std::max(c.red(), c.green()) > 80 ? 1 : 0;
    }
  }
  return n;
}

TEST(RawTextViewTest, NotesShowInTheirOwnColourThatReadsOnLightAndDarkFaces) {
  View v;
  v.view.setPalette(ui::WindowPalette());
  v.view.Append(QStringLiteral("$GPGGA,1\r\n"));
  v.view.AppendNote(QStringLiteral("→ $PMTK605*31"));
  v.view.Append(QStringLiteral("$GPGGA,2\r\n"));
  ASSERT_EQ(v.view.RowCount(), 4);  // and the empty row after the last line end
  ASSERT_TRUE(v.view.IsNote(v.view.toPlainText().indexOf(QLatin1Char('$'), 10)));
  const QImage image = FreshPaint(*v.view.viewport());
  const int h = v.view.CharacterRect(0).height();
  const int top = v.view.CharacterRect(0).top();
  EXPECT_EQ(BluePixels(image, top, top + h), 0);
  EXPECT_GT(BluePixels(image, top + h, top + 2 * h), 0);
  EXPECT_EQ(BluePixels(image, top + 2 * h, top + 3 * h), 0);

  // The link colour where it reads, else the text's.
  QPalette darkBlueLink = ui::WindowPalette();
  darkBlueLink.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
  darkBlueLink.setColor(QPalette::Text, QColor(0xFF, 0xFF, 0xFF));
  QPalette darkPaleLink = darkBlueLink;
  darkPaleLink.setColor(QPalette::Link, QColor(0x8A, 0xB4, 0xF8));
  for (const QPalette& p : {ui::WindowPalette(), darkBlueLink, darkPaleLink}) {
    v.view.setPalette(p);
    const QColor note = v.view.NoteColor();
    EXPECT_GE(ui::ContrastRatio(note, p.color(QPalette::Base)), 4.5) << note.name().toStdString();
    if (ui::ContrastRatio(p.color(QPalette::Link), p.color(QPalette::Base)) >= 4.5) {
      EXPECT_EQ(note, p.color(QPalette::Link));
    }
  }
  EXPECT_EQ(v.view.NoteColor(), QColor(0x8A, 0xB4, 0xF8));
}

// A note noted late goes to its place: after the line in progress there, and after the notes
// already there; the selection stays on the text it was on.
TEST(RawTextViewTest, ALateNoteGoesInAfterTheLineInProgressAtItsPlace) {
  struct Case {
    const char* name;
    const char* text;
    qsizetype from;
    const char* shown;
  };
  const Case cases[] = {
      {"at_a_line_start", "a\nb\nc\n", 2, "a\nN\nb\nc\n"},
      {"mid_line", "a\nbc\nd\n", 3, "a\nbc\nN\nd\n"},
      {"at_the_start", "a\n", 0, "N\na\n"},
      {"at_the_end", "a\n", 2, "a\nN\n"},
      {"after_the_notes_there", "a\n#M\nb\n", 2, "a\nM\nN\nb\n"},
      {"line_still_in_progress", "a\nbc", 3, "a\nbc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View v;
    for (const QString& part : QString::fromLatin1(c.text).split(QLatin1Char('#'))) {
      if (part.startsWith(QLatin1Char('M'))) {
        v.view.AppendNote(QStringLiteral("M"));
        v.view.Append(part.mid(2));
      } else {
        v.view.Append(part);
      }
    }
    const qsizetype last = v.view.toPlainText().lastIndexOf(QLatin1Char('\n'));
    v.view.Select(last, last + 1);  // the last line end
    v.view.AppendNoteAfter(c.from, QStringLiteral("N"));
    EXPECT_EQ(v.view.toPlainText(), QString::fromLatin1(c.shown));
    const qsizetype n = v.view.toPlainText().indexOf(QLatin1Char('N'));
    if (n >= 0) {
      EXPECT_TRUE(v.view.IsNote(n));
    }
    EXPECT_FALSE(v.view.IsNote(v.view.toPlainText().indexOf(QLatin1Char('a'))));
    EXPECT_EQ(v.view.SelectedText(), QStringLiteral("\n"));
    EXPECT_EQ(v.view.RowText(v.view.RowCount() - 1), v.view.toPlainText().section('\n', -1));
  }
  View v;
  v.view.Append(QStringLiteral("a\nbc"));
  v.view.AppendNoteAfter(3, QStringLiteral("N"));  // waits for its line's end
  v.view.Append(QStringLiteral("d\ne"));
  EXPECT_EQ(v.view.toPlainText(), QStringLiteral("a\nbcd\nN\ne"));
}

}  // namespace
}  // namespace gps::test
