// SPDX-License-Identifier: BSD-2-Clause
// How the window reads: contrast under light and dark desktop palettes, the grid's label
// tooltips, and the store size never running under the key field.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolTip>
#include <cmath>
#include <fstream>
#include <map>

#include "core/gga_fields.h"
#include "core/status_texts.h"
#include "find_control.h"
#include "form_fixture.h"
#include "ui/widgets/label_fit.h"
#include "ui/window/form_look.h"

namespace gps::test {
namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Luminance(const QColor& c) {
  // Turns one colour component, 0 to 1, into linear light: small values by a plain division, the
  // rest by a power curve. 0x7F is 0.498 and comes out as about 0.212. The three weights in the
  // sum below add up to 1, so black gives 0 and white gives 1.
  const auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Taking the larger luminance on top makes the order of the two colours irrelevant. The 0.05
  // keeps the divisor above zero for black: black and white give 1.05 / 0.05 = 21, two equal
  // colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette() {
  // The arguments are, in order, window text, button, light, dark, mid, text, bright text, base
  // and window.
  QPalette dark(QColor(0xFF, 0xFF, 0xFF), QColor(0x35, 0x35, 0x35), QColor(0x50, 0x50, 0x50),
                QColor(0x20, 0x20, 0x20), QColor(0x2A, 0x2A, 0x2A), QColor(0xFF, 0xFF, 0xFF),
                QColor(0xFF, 0xFF, 0xFF), QColor(0x2A, 0x2A, 0x2A), QColor(0x35, 0x35, 0x35));
  // A setColor without a group writes all groups, so this line has to stay ahead of the Disabled
  // ButtonText below, or it would overwrite that grey with white.
  dark.setColor(QPalette::ButtonText, QColor(0xFF, 0xFF, 0xFF));
  dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
  dark.setColor(QPalette::HighlightedText, QColor(0x00, 0x00, 0x00));
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7F, 0x7F, 0x7F));
  dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7F, 0x7F, 0x7F));
  dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7F, 0x7F, 0x7F));
  return dark;
}

// Text roles and the background roles they are drawn on: labels, group titles and the menu
// bar use the first pair, fields, views, lists and menus the second, buttons and the grid's
// label cells the third, selected lines the fourth.
const std::vector<std::pair<QPalette::ColorRole, QPalette::ColorRole>> kTextOnBackground = {
    {QPalette::WindowText, QPalette::Window},
    {QPalette::Text, QPalette::Base},
    {QPalette::ButtonText, QPalette::Button},
    {QPalette::HighlightedText, QPalette::Highlight}};

struct DesktopCase {
  // Becomes the suffix of the generated test names, so it must be unique and made of letters,
  // digits or underscores only.
  const char* name;
  QPalette palette;
};

// Builds and shows the window under one desktop palette per parameter. The palette belongs to the
// whole application, so each test has to put back the one it found or later tests would run under
// it.
class DesktopPaletteTest : public ::testing::TestWithParam<DesktopCase> {
 protected:
  void SetUp() override {
    saved_ = QApplication::palette();
    QApplication::setPalette(GetParam().palette);  // the desktop's, before the window is built
    store_ = std::make_unique<CaptureStore>();
    form_ = std::make_unique<gps::ui::CaptureWindow>(*store_, TestPort());
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  void TearDown() override {
    // The window goes first, so that restoring the palette never reaches a live window.
    form_.reset();
    QApplication::setPalette(saved_);
  }

  // Every text of the control against its background, in the state it is in.
  void ExpectReadable(const QWidget* w, const QString& what) const {
    const QPalette& p = w->palette();
    // An enabled control is drawn with the Active or the Inactive colours, depending on whether
    // its window has the focus, so both must pass. A disabled one uses only the Disabled group.
    const std::vector<QPalette::ColorGroup> groups =
        w->isEnabled() ? std::vector{QPalette::Active, QPalette::Inactive}
                       : std::vector{QPalette::Disabled};
    for (const QPalette::ColorGroup group : groups) {
      for (const auto& [text, background] : kTextOnBackground) {
        // All four pairs are checked on every control, whichever of them it draws with. 4.5 is the
        // usual accessibility minimum for normal text. The dark palette's disabled text, 0x7F grey
        // on 0x35 grey, reaches only (0.212 + 0.05) / (0.036 + 0.05), about 3.1, so a disabled
        // control that took over the desktop's colours would fail here.
        EXPECT_GE(Contrast(p.color(group, text), p.color(group, background)), 4.5)
            << what.toStdString() << " group " << group << " roles " << text << " on " << background
            << ": " << p.color(group, text).name().toStdString() << " on "
            << p.color(group, background).name().toStdString();
      }
    }
  }

  QPalette saved_;
  std::unique_ptr<CaptureStore> store_;
  // Declared after store_, so that destruction in reverse order also ends the window before the
  // store it was built on.
  std::unique_ptr<gps::ui::CaptureWindow> form_;
};

TEST_P(DesktopPaletteTest, EveryControlsTextHasContrast) {
  int checked = 0;
  for (const QWidget* w : form_->findChildren<QWidget*>()) {
    const bool control = qobject_cast<const QLabel*>(w) ||
                         qobject_cast<const QAbstractButton*>(w) ||
                         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QGroupBox*>(w) ||
                         qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w) ||
                         qobject_cast<const QAbstractScrollArea*>(w);
    if (!control || (!w->isVisibleTo(form_.get()) && !qobject_cast<const QMenu*>(w))) continue;
    ExpectReadable(w, w->objectName());
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w)) {
      ExpectReadable(area->viewport(), w->objectName() + QStringLiteral(" viewport"));
    }
    ++checked;
  }
  EXPECT_GE(checked, 20);
}

TEST_P(DesktopPaletteTest, WindowLooksTheSameWhateverTheDesktop) {
  const QPalette& p = form_->palette();
  EXPECT_EQ(p.color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(p.color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_EQ(p.color(QPalette::ButtonText), QColor(Qt::black));
  EXPECT_EQ(p.color(QPalette::Text), QColor(Qt::black));
  EXPECT_EQ(p.color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(gps::test::Find<QLineEdit>(*form_, "Edit1")->palette().color(QPalette::Base),
            QColor(0xA6, 0xCA, 0xF0));
  EXPECT_EQ(gps::test::Find<QMenu>(*form_, "N1")->palette().color(QPalette::Text),
            QColor(Qt::black));
  for (const QTextEdit* view :
       {gps::test::Find<QTextEdit>(*form_, "Memo3"), gps::test::Find<QTextEdit>(*form_, "Memo4")}) {
    ASSERT_FALSE(view->isEnabled());
    const QPalette& vp = view->palette();
    const QColor text = vp.color(QPalette::Disabled, QPalette::Text);
    // Readable, and still plainly greyer than the enabled texts.
    EXPECT_GE(Contrast(text, vp.color(QPalette::Disabled, QPalette::Base)), 4.5);
    EXPECT_GE(Contrast(text, vp.color(QPalette::Active, QPalette::Text)), 2.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopPaletteTest,
                         ::testing::Values(DesktopCase{"light", QPalette(Qt::white)},
                                           DesktopCase{"dark", DarkPalette()}),
                         [](const auto& test) { return std::string(test.param.name); });

// The window is built with its own font as the application's; afterwards the application's
// font, which dialogs use, is the desktop's again, and the window's controls keep theirs.
TEST(WindowFont, ApplicationFontIsTheSameAfterTheWindowIsBuilt) {
  const QFont before = QApplication::font();
  auto store = std::make_unique<CaptureStore>();
  const auto form = std::make_unique<gps::ui::CaptureWindow>(*store, TestPort());
  EXPECT_EQ(QApplication::font(), before);
  EXPECT_EQ(QMessageBox(form.get()).font(), QApplication::font("QMessageBox"));
  const QFont window = form->font();
  EXPECT_EQ(window.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(window.pixelSize(), 11);
  EXPECT_EQ(gps::test::Find<QLineEdit>(*form, "Edit1")->font(), window);
  EXPECT_EQ(gps::test::Find<QTextEdit>(*form, "Memo3")->font().pixelSize(), 9);
}

// A disabled view draws its text with the palette's greyed colour on its background.
TEST_F(FormTest, GreyedReferenceTextIsDrawnInTheGreyedColour) {
  auto* view = Get<QTextEdit>("Memo3");
  const QImage image = view->grab(view->contentsRect()).toImage();
  const QPalette& p = view->palette();
  const QColor background = p.color(QPalette::Disabled, QPalette::Base);
  EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), background);
  double darkest = 1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      darkest = std::min(darkest, Luminance(image.pixelColor(x, y)));
  }
  // Full strokes reach the greyed colour, no darker.
  EXPECT_NEAR(darkest, Luminance(p.color(QPalette::Disabled, QPalette::Text)), 0.01);
}

TEST_F(FormTest, GridLabelCellsShowTheirWholeTextAsATooltip) {
  LoadByButton(CorpusDir() / "garmin17n.gps");
  Click("Vybor1");
  ClickListRow(0);
  ui::StringGrid* grid = Grid();
  ASSERT_EQ(grid->Cell(0, 0), Q(GgaRowLabels[0]));
  int cutOff = 0;
  for (int row = 0; row < kGgaRows; ++row) {
    const QString label = Q(GgaRowLabels[static_cast<std::size_t>(row)]);
    // Counts the labels wider than their column. The check after the loop makes sure that some
    // are, as the tooltips matter most for those.
    if (grid->fontMetrics().horizontalAdvance(label) > grid->columnWidth(0)) ++cutOff;
    const QModelIndex index = grid->model()->index(row, 0);
    // Scrolling comes before visualRect, whose result depends on the scroll position; the point
    // must lie in the visible part for the grid to find the cell there.
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    // Sent straight to the viewport, so no hover delay has to pass. The event needs the point
    // twice, in viewport and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible()) << row;
    EXPECT_EQ(QToolTip::text(), label) << row;
    QToolTip::hideText();
  }
  EXPECT_GE(cutOff, 3);  // the ones a reader could not otherwise see whole
}

TEST_F(FormTest, FullStoreSizeStaysClearOfTheKeyField) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path big = std::filesystem::path(dir.path().toStdString()) / "big.gps";
  {
    const std::vector<uint8_t> sample = ReadBytes(CorpusDir() / "hemi.gps");
    std::ofstream out(big, std::ios::binary);
    for (int i = 0; i < 6; ++i) out.write(reinterpret_cast<const char*>(sample.data()), 20000);
  }
  QLabel* size = Get<QLabel>("Label1");
  const QFont designFont = size->font();
  LoadByButton(big);
  ASSERT_EQ(size->text(), Q(StoreSizeText(kStoreSize)));  // "Размер: 100001"
  EXPECT_LE(size->x() + size->width(), Get<QLineEdit>("Edit1")->x());
  EXPECT_GE(size->width(), size->sizeHint().width());  // nothing of the text is cut off
  EXPECT_EQ(size->pos(), QPoint(8, 240));
  EXPECT_EQ(size->font().family(), designFont.family());
  EXPECT_EQ(size->font().pixelSize(), designFont.pixelSize());
}

// Counts the paints and layout requests each watched widget gets.
class PaintCount : public QObject {
 public:
  void Watch(QWidget* widget) {
    widget->installEventFilter(this);
    paints[widget] = layouts[widget] = 0;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched];
    if (event->type() == QEvent::LayoutRequest) ++layouts[watched];
    return false;
  }
  std::map<QObject*, int> paints;
  std::map<QObject*, int> layouts;
};

// The counters and the raw view's scroll bar change several times a second while capturing:
// each repaints alone, without the window beneath it, and asks the window for no new layout.
TEST_F(FormTest, LiveCountersAndScrollBarRepaintAlone) {
  QWidget* client = form->centralWidget();
  auto* view = Get<RawTextView>("Memo1");
  QWidget* bar = view->verticalScrollBar();
  QCoreApplication::processEvents();  // the first paint and layout, before anything is counted
  QCoreApplication::processEvents();
  PaintCount count;
  for (QWidget* w : {static_cast<QWidget*>(form.get()), client, static_cast<QWidget*>(view), bar,
                     static_cast<QWidget*>(Get<QLabel>("Label1")),
                     static_cast<QWidget*>(Get<QLabel>("Label3"))}) {
    count.Watch(w);
  }
  for (const char* name : {"Label1", "Label3"}) {
    QLabel* label = Get<QLabel>(name);
    QString text = label->text();
    for (QChar& c : text) {
      if (c.isDigit()) c = c == QLatin1Char('7') ? QLatin1Char('8') : QLatin1Char('7');
    }
    ui::SetLabelText(label, text);
  }
  bar->update();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_GE(count.paints[Get<QLabel>("Label1")], 1);
  EXPECT_GE(count.paints[Get<QLabel>("Label3")], 1);
  EXPECT_GE(count.paints[bar], 1);
  EXPECT_EQ(count.paints[form.get()], 0);
  EXPECT_EQ(count.paints[client], 0);
  EXPECT_EQ(count.paints[view], 0);
  EXPECT_EQ(count.layouts[client], 0);
}

// The fit itself: tightened only while a text would run under the neighbour.
TEST(LabelText, KeepsTheLabelAsWideAsItsText) {
  // No layout manages this label and it is never shown, so a width equal to the size hint can only
  // come from SetLabelText.
  QLabel label;
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  label.setFont(font);
  // Digits changing, a digit more, another text, fewer digits, the same text again.
  for (const char* text : {"Размер: 00000", "Размер: 12345", "Размер: 100001", "Размер: 100001",
                           "Количество строк:  00042", "Размер: 00001"}) {
    ui::SetLabelText(&label, QString::fromUtf8(text));
    EXPECT_EQ(label.text(), QString::fromUtf8(text));
    EXPECT_EQ(label.width(), label.sizeHint().width()) << text;
  }
}

TEST(LabelFit, TightensOnlyTextsThatRunUnderTheNeighbour) {
  QWidget parent;
  auto* label = new QLabel(&parent);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  label->setFont(font);
  label->move(8, 240);
  auto* neighbour = new QWidget(&parent);
  // The label starts at x = 8 and the neighbour at x = 86, which leaves 86 - 8 = 78 pixels, the
  // limit checked below.
  neighbour->setGeometry(86, 237, 56, 21);
  new ui::LabelFit(label, neighbour);
  parent.show();
  // Sets the text and then the width it asks for. The test never calls the fit itself; it has to
  // react to these changes on its own.
  const auto show = [label](const char* text) {
    label->setText(QString::fromUtf8(text));
    label->resize(label->sizeHint().width(), 13);
  };
  show("Размер: 100001");
  EXPECT_LE(label->width(), 78);
  EXPECT_LT(label->font().letterSpacing(), 0);
  // Tightening is limited to half a pixel per letter, so that the text stays legible.
  EXPECT_GE(label->font().letterSpacing(), -0.5);
  // One digit fewer fits without help, so the spacing must return to exactly zero. The longer text
  // after it shows that the fit works again after such a reset.
  show("Размер: 00001");
  EXPECT_EQ(label->font().letterSpacing(), 0);
  show("Размер: 100000");
  EXPECT_LE(label->width(), 78);
  EXPECT_LT(label->font().letterSpacing(), 0);
}

}  // namespace
}  // namespace gps::test
