// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/form_look.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <initializer_list>

#include "ui/support/screen_fit.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/string_grid.h"
#include "ui/window/reference_texts.h"
#include "ui_gps1.h"

namespace gps::ui {

namespace {

// A label as wide as its text, as the design's auto-sized labels are. Fixed at that size, a
// new text of the same width asks the window for no new layout. The label is let free for the
// resize, which a LabelFit watching it may answer with a width of its own.
void FitLabelWidth(QLabel* label) {
  label->setMinimumSize(0, 0);
  label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  label->resize(label->sizeHint().width(), label->height());
  label->setFixedSize(label->size());
}

bool IsDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Whether after takes the width of before: it differs in digits only, and the font's digits
// are all as wide (as in most fonts, so that numbers line up in columns).
bool SameWidth(const QFont& font, const QString& before, const QString& after) {
  if (before.size() != after.size()) return false;
  for (qsizetype i = 0; i < before.size(); ++i) {
    if (before[i] != after[i] && !(IsDigit(before[i]) && IsDigit(after[i]))) return false;
  }
  const QFontMetricsF metrics(font);
  const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
  for (char d = '1'; d <= '9'; ++d) {
    if (metrics.horizontalAdvance(QLatin1Char(d)) != zero) return false;
  }
  return true;
}

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

QFont PixelFont(const QString& family, int pixels, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Liberation Sans stands in for the design's Tahoma: its texts take the same widths within a
// few pixels, so labels and button texts fit the places the design gives them.
QFont WindowFont() {
  return PixelFont(QStringLiteral("Liberation Sans"), 11);
}
QFont SmallSansFont() {
  return PixelFont(QStringLiteral("Liberation Sans"), 9);
}
QFont SmallSerifFont(bool bold = false) {
  return PixelFont(QStringLiteral("Liberation Serif"), 9, bold);
}

// The lines one font height apart, two pixels in from the frame, as the design shows them.
void ShowReferenceText(QTextEdit* view, const QStringList& lines) {
  view->document()->setDocumentMargin(2);
  view->setPlainText(lines.join(QLatin1Char('\n')));
  QTextCursor all(view->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat tight;
  tight.setLineHeight(view->fontMetrics().height(), QTextBlockFormat::FixedHeight);
  all.mergeBlockFormat(tight);
}

}  // namespace

WindowFontWhileBuilding::WindowFontWhileBuilding(QMainWindow& window)
    : applicationFont_(QGuiApplication::font()) {
  // QGuiApplication's setter: QApplication's would also drop the desktop's fonts per kind of
  // widget (menus, message boxes), which the dialogs keep.
  QGuiApplication::setFont(WindowFont());
  window.setFont(WindowFont());
}
WindowFontWhileBuilding::~WindowFontWhileBuilding() {
  QGuiApplication::setFont(applicationFont_);
}

void ApplyFormLook(const Ui::CaptureWindow& ui, QMainWindow& window) {
  // The window's colours are its own palette (window_palette.h); only the key field differs.
  window.setFont(WindowFont());

  ui.Memo1->setFont(SmallSerifFont());
  QPalette editPalette = ui.Edit1->palette();
  editPalette.setColor(QPalette::Base, kSkyBlue);
  ui.Edit1->setPalette(editPalette);

  ui.Memo3->setFont(SmallSansFont());
  ShowReferenceText(ui.Memo3, SentenceListLines());
  ui.Memo4->setFont(SmallSansFont());
  ShowReferenceText(ui.Memo4, SentenceFormLines());

  ui.ListBox1->setFont(SmallSerifFont());
  SetItemHeight(ui.ListBox1, 12);
  SetItemHeight(ui.ListBox2, 13);

  StringGrid* grid = ui.StringGrid1;
  grid->setFont(SmallSerifFont(true));
  grid->horizontalHeader()->setDefaultSectionSize(250);
  grid->verticalHeader()->setDefaultSectionSize(18);
  grid->setRowHeight(1, 16);
  grid->SetFixedRows(1);
  grid->SetFixedCols(1);
  grid->setCurrentCell(1, 1);

  for (QLabel* label : std::initializer_list<QLabel*>{ui.Label2, ui.Label1, ui.Label3, ui.Label4,
                                                      ui.Label5, ui.Label6, ui.Label7}) {
    FitLabelWidth(label);
  }
  // The counters change several times a second while capturing. Filling their background
  // with the window's colour, as around them, they repaint alone; a label that leaves its
  // background to the window has the window beneath it repainted first.
  for (QLabel* label : {ui.Label1, ui.Label3}) label->setAutoFillBackground(true);
}

void SetLabelText(QLabel* label, const QString& text) {
  // Counters are shown many times a second while capturing, mostly unchanged, and otherwise
  // mostly changed in their digits only, which leaves their width as it was.
  const QString before = label->text();
  if (text == before) return;
  label->setText(text);
  if (!SameWidth(label->font(), before, text)) FitLabelWidth(label);
}

void PlaceOnScreen(QMainWindow& window, QSize client) {
  QSize size(client.width(), client.height() + window.menuBar()->sizeHint().height());
  const QSize room = ScreenRoom(window);
  if (!room.isEmpty() && (size.width() > room.width() || size.height() > room.height())) {
    // A screen smaller than the design: the design keeps its size and places inside a view
    // that scrolls it, and the window takes what the screen has.
    QWidget* design = window.takeCentralWidget();
    design->setFixedSize(client);
    auto* view = new QScrollArea(&window);
    view->setObjectName(QStringLiteral("designView"));
    view->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own for Tab: the controls are, and it scrolls to the one focused.
    view->setFocusPolicy(Qt::NoFocus);
    view->setWidget(design);
    window.setCentralWidget(view);
    // Room for the bar that scrolls it up and down, where the screen is wide enough.
    if (size.height() > room.height())
      size.rwidth() += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    size = size.boundedTo(room);
  }
  window.resize(size);
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect desk = screen->availableGeometry();
  QRect frame(QPoint(0, 0), window.size());
  frame.moveCenter(desk.center());
  window.move(std::max(frame.left(), desk.left()), std::max(frame.top(), desk.top()));
}

}  // namespace gps::ui
