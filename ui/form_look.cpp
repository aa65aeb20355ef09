#include "form_look.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <initializer_list>

#include "list_box.h"
#include "reference_texts.h"
#include "string_grid.h"
#include "ui_gps1.h"

namespace gps::ui {

namespace {

// A label as wide as its text, as the design's auto-sized labels are.
void FitLabelWidth(QLabel* label) {
  label->resize(label->sizeHint().width(), label->height());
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

void ApplyFormLook(const Ui::TForm1& ui, QMainWindow& window) {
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
}

void SetLabelText(QLabel* label, const QString& text) {
  // Counters are shown many times a second while capturing, mostly unchanged.
  if (text == label->text()) return;
  label->setText(text);
  FitLabelWidth(label);
}

void PlaceOnScreen(QMainWindow& window, QSize client) {
  window.resize(client.width(), client.height() + window.menuBar()->sizeHint().height());
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect desk = screen->availableGeometry();
  QRect frame(QPoint(0, 0), window.size());
  frame.moveCenter(desk.center());
  window.move(std::max(frame.left(), desk.left()), std::max(frame.top(), desk.top()));
}

}  // namespace gps::ui
