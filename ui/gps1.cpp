#include "gps1.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <string>

#include "contact_panel.h"
#include "cp1251.h"
#include "gga_fields.h"
#include "gps_file.h"
#include "list_box.h"
#include "reference_texts.h"
#include "selection.h"
#include "serial_port.h"
#include "status_texts.h"
#include "string_grid.h"

using gps::ui::LinkLabel;
using gps::ui::StringGrid;

namespace {

const QColor kBtnFace(0xF0, 0xF0, 0xF0);
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
constexpr int kGridRows = 10;
constexpr int kGridColumns = 2;
constexpr int kDecodedRows = 20;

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

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

// Labels take the width of their text from the given left and top, like self-sizing labels.
void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  label->resize(label->sizeHint().width(), label->height());
}

QLabel* NewLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const QString& text) {
  auto* label = Place(new QLabel(parent), name, left, top, width, height);
  SetLabelText(label, text);
  return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                       const QString& text, bool enabled) {
  auto* button = Place(new QPushButton(text, parent), name, left, top, width, height);
  button->setEnabled(enabled);
  return button;
}

QTextEdit* NewReferenceView(QWidget* parent, const char* name, int left, int top, int width,
                            int height, const QStringList& lines) {
  auto* view = Place(new QTextEdit(parent), name, left, top, width, height);
  view->setAcceptRichText(false);
  view->setFont(SmallSansFont());
  view->document()->setDocumentMargin(2);
  view->setPlainText(lines.join(QLatin1Char('\n')));
  // Lines as tight as the design's font gives them, so every line fits the view.
  QTextCursor all(view->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat tight;
  tight.setLineHeight(view->fontMetrics().height(), QTextBlockFormat::FixedHeight);
  all.mergeBlockFormat(tight);
  view->setReadOnly(true);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setEnabled(false);
  return view;
}

}  // namespace

TForm1::TForm1(gps::CaptureStore& store, QWidget* parent)
    : QMainWindow(parent),
      store_(store),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Пример работы с GPS"));
  setFont(WindowFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBtnFace);
  palette.setColor(QPalette::Button, kBtnFace);
  setPalette(palette);

  chooseFile_ = [this] { return ChooseFileWithDialog(); };
  report_ = [this](const gps::ui::MessageBoxRequest& request) {
    gps::ui::ShowMessageBox(this, request);
  };

  BuildControls();
  BuildMenu();
  ConnectCommands();
  PlaceWindow();
  Memo1->setFocus();
  FormCreate();
}

TForm1::~TForm1() {
  ComThread.reset();  // interrupts its read or hand-off and waits for it to end
  gps::ClosePort();
}

void TForm1::SetFileChooser(FileChooser chooser) {
  chooseFile_ = std::move(chooser);
}
void TForm1::SetMessageReporter(MessageReporter reporter) {
  report_ = std::move(reporter);
}
void TForm1::SetUrlOpener(UrlOpener opener) {
  openUrl_ = std::move(opener);
}

void TForm1::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(client);

  // Created in the design's order, which is also the tab order.
  const QString sizeDesign = FromUtf8(gps::kSizeDesignText);
  Label2 = NewLabel(client, "Label2", 386, 240, 72, 13, sizeDesign);
  Label1 = NewLabel(client, "Label1", 8, 240, 72, 13, sizeDesign);
  Label3 = NewLabel(client, "Label3", 150, 240, 132, 13, FromUtf8(gps::kLineCountDesignText));

  Memo1 = Place(new gps::ui::RawTextView(client), "Memo1", 8, 39, 385, 190);
  Memo1->setFont(SmallSerifFont());
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setAccessibleName(QStringLiteral("Принятый текст"));
  pacer_ =
      new gps::ui::DisplayPacer([this](const QString& text) { Memo1->Append(text); },
                                [this](int32_t writePos, int32_t lineCount) {
                                  SetLabelText(Label1, FromUtf8(gps::StoreSizeText(writePos)));
                                  SetLabelText(Label3, FromUtf8(gps::LineCountText(lineCount)));
                                },
                                this);

  Vybor1 = NewButton(client, "Vybor1", 304, 235, 75, 25, QStringLiteral("2.Выборка"), false);

  Edit1 = Place(new QLineEdit(FromUtf8(gps::kSelectionKey), client), "Edit1", 86, 237, 56, 21);
  Edit1->setReadOnly(true);
  QPalette editPalette = Edit1->palette();
  editPalette.setColor(QPalette::Base, kSkyBlue);
  Edit1->setPalette(editPalette);

  Memo3 = NewReferenceView(client, "Memo3", 399, 266, 338, 186, gps::ui::SentenceListLines());
  Memo4 = NewReferenceView(client, "Memo4", 399, 39, 338, 190, gps::ui::SentenceFormLines());

  Button2 = NewButton(client, "Button2", 230, 8, 209, 25,
                      QStringLiteral("Работа с устройством GPS"), true);
  Button3 = NewButton(client, "Button3", 8, 8, 209, 25,
                      QStringLiteral("Загрузить файл (эмуляция GPS)"), true);
  Button4 = NewButton(client, "Button4", 472, 458, 209, 25,
                      QStringLiteral("Определить количество COM-портов"), true);
  Button5 = NewButton(client, "Button5", 449, 8, 139, 25, QStringLiteral("Запуск"), false);
  Button6 = NewButton(client, "Button6", 598, 8, 139, 25, QStringLiteral("Останов."), false);

  ListBox1 = Place(gps::ui::NewListBox(12, client), "ListBox1", 8, 266, 385, 128);
  ListBox1->setFont(SmallSerifFont());
  ListBox1->addItem(QStringLiteral("Выбери строку одиночным нажатием мыши!!!"));
  ListBox1->setEnabled(false);

  StringGrid1 =
      Place(new StringGrid(kGridRows, kGridColumns, client), "StringGrid1", 8, 400, 385, 297);
  StringGrid1->setFont(SmallSerifFont(true));
  StringGrid1->horizontalHeader()->setDefaultSectionSize(250);
  StringGrid1->verticalHeader()->setDefaultSectionSize(18);
  StringGrid1->setRowHeight(1, 16);
  StringGrid1->SetFixedRows(1);
  StringGrid1->SetFixedCols(1);
  StringGrid1->setCurrentCell(1, 1);

  ListBox2 = Place(gps::ui::NewListBox(13, client), "ListBox2", 472, 489, 209, 80);

  BuildContactPanel();

  QWidget* previous = Memo1;
  for (QWidget* next :
       std::initializer_list<QWidget*>{Vybor1, Edit1, Memo3, Memo4, Button2, Button3, Button4,
                                       Button5, Button6, ListBox1, StringGrid1, ListBox2}) {
    setTabOrder(previous, next);
    previous = next;
  }
}

void TForm1::BuildContactPanel() {
  GroupBox1 = Place(new QGroupBox(QStringLiteral("Пример работы с GPS"), centralWidget()),
                    "GroupBox1", 432, 575, 282, 118);
  Label4 = NewLabel(GroupBox1, "Label4", 65, 22, 147, 13, gps::ui::kAuthorName);
  Label5 = Place(new LinkLabel(gps::ui::kMailAddress, GroupBox1), "Label5", 100, 41, 77, 13);
  SetLabelText(Label5, gps::ui::kMailAddress);
  Label6 = Place(new LinkLabel(gps::ui::kWebShown, GroupBox1), "Label6", 78, 60, 109, 13);
  SetLabelText(Label6, gps::ui::kWebShown);
  Label7 = NewLabel(GroupBox1, "Label7", 40, 96, 207, 13, gps::ui::kNotice);
}

void TForm1::BuildMenu() {
  N1 = menuBar()->addMenu(QStringLiteral("Файл"));
  N1->setObjectName(QStringLiteral("N1"));
  GPS1 = N1->addAction(QStringLiteral("Загрузить GPS-файл"));
  GPS1->setObjectName(QStringLiteral("GPS1"));
  N4 = N1->addAction(QStringLiteral("Выборка"));
  N4->setObjectName(QStringLiteral("N4"));
  N4->setEnabled(false);
  N2 = N1->addAction(QStringLiteral("Выход"));
  N2->setObjectName(QStringLiteral("N2"));
  // "СОМ" in Cyrillic letters; a menu-bar action acts at once, without a drop-down.
  N3 = menuBar()->addAction(QStringLiteral("\u0421\u041E\u041C port"));
  N3->setObjectName(QStringLiteral("N3"));
}

void TForm1::ConnectCommands() {
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(GPS1, &QAction::triggered, this, &TForm1::GPS1Click);
  connect(Vybor1, &QPushButton::clicked, this, &TForm1::Vybor1Click);
  connect(N4, &QAction::triggered, this, &TForm1::N4Click);
  connect(N2, &QAction::triggered, this, &TForm1::N2Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(N3, &QAction::triggered, this, &TForm1::N3Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(ListBox1, &QListWidget::currentRowChanged, this, &TForm1::ListBox1Click);
  connect(Label5, &LinkLabel::clicked, this, &TForm1::mail);
  connect(Label5, &LinkLabel::mouseMoved, this, &TForm1::mail_n);
  connect(Label5, &LinkLabel::mouseLeft, this, &TForm1::mail_d);
  connect(Label6, &LinkLabel::clicked, this, &TForm1::sait);
  connect(Label6, &LinkLabel::mouseMoved, this, &TForm1::sait_n);
  connect(Label6, &LinkLabel::mouseLeft, this, &TForm1::sait_d);
}

void TForm1::PlaceWindow() {
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QRect desk = screen->availableGeometry();
  QRect frame(QPoint(0, 0), size());
  frame.moveCenter(desk.center());
  move(std::max(frame.left(), desk.left()), std::max(frame.top(), desk.top()));
}

void TForm1::FormCreate() {
  gps::Reset(store_);
  ComThread = std::make_unique<gps::TCOMTHREAD>(
      store_, static_cast<gps::CaptureDisplay&>(*this), [this](std::function<void()> task) {
        // Queued in order on the UI thread; dropped if the window is already gone.
        QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
      });
}

void TForm1::Button3Click() {
  LoadGpsFile();
}
void TForm1::GPS1Click() {
  LoadGpsFile();
}
void TForm1::Vybor1Click() {
  SelectSentences();
}
void TForm1::N4Click() {
  SelectSentences();
}
void TForm1::ListBox1Click() {
  ShowSentenceFields();
}
void TForm1::N2Click() {
  pacer_->Flush();
  QApplication::quit();
}

// The device command: a fresh capture from COM1.
void TForm1::Button2Click() {
  pacer_->Flush();
  ComThread->DiscardQueued();
  Memo1->Clear();
  gps::Reset(store_);
  SetLabelText(Label1, FromUtf8(gps::StoreSizeText(store_.WritePos)));
  SetLabelText(Label3, FromUtf8(gps::LineCountText(store_.LineCount)));
  Button5->setEnabled(true);
  Button6->setEnabled(true);
  gps::OpenPort();  // a port that fails to open is not reported
}

void TForm1::Button4Click() {
  ProbePorts();
}
void TForm1::N3Click() {
  ProbePorts();
}

void TForm1::Button5Click() {
  Vybor1->setEnabled(false);
  if (store_.Full()) {
    StoreFull();  // nothing more fits: leave the receiver's bytes in the port
    return;
  }
  ComThread->Resume();
}

void TForm1::Button6Click() {
  ComThread->Suspend();
  pacer_->Flush();
  Vybor1->setEnabled(true);
}

void TForm1::ProbePorts() {
  ListBox2->clear();
  for (const std::string& name : gps::ProbePorts()) ListBox2->addItem(FromUtf8(name));
}

// The store already holds these bytes; the view and the labels catch up with the next frame.
void TForm1::AppendCapturedText(std::string_view utf8) {
  pacer_->AddText(FromUtf8(utf8));
}

void TForm1::ShowCounters(int32_t writePos, int32_t lineCount) {
  pacer_->SetCounters(writePos, lineCount);
}

void TForm1::StoreFull() {
  pacer_->Flush();
  Vybor1->setEnabled(true);
  report_(gps::ui::InformationBoxRequest(
      QStringLiteral("Хранилище заполнено (%1 байт): приём остановлен.").arg(gps::kStoreSize)));
}

void TForm1::mail() {
  openUrl_(QUrl(QStringLiteral("mailto:") + gps::ui::kMailAddress));
}
void TForm1::mail_n() {
  gps::ui::SetLinkHover(Label5, true);
}
void TForm1::mail_d() {
  gps::ui::SetLinkHover(Label5, false);
}
void TForm1::sait() {
  openUrl_(QUrl(gps::ui::kWebUrl));
}
void TForm1::sait_n() {
  gps::ui::SetLinkHover(Label6, true);
}
void TForm1::sait_d() {
  gps::ui::SetLinkHover(Label6, false);
}

void TForm1::LoadGpsFile() {
  pacer_->Flush();
  const QString path = chooseFile_();
  if (!path.isEmpty()) {
    const gps::FileLoad load = gps::LoadGpsFileInto(store_, QFile::encodeName(path).toStdString());
    // What was stored is shown, also when reading stopped on an error.
    pacer_->Flush();  // live text the dialog let in goes before the file's
    Memo1->Append(FromUtf8(load.viewText));
    Memo1->ScrollToStart();
    if (load.error) {
      ReportError(FromUtf8(*load.error));
      return;
    }
    SetLabelText(Label1, FromUtf8(gps::StoreSizeText(store_.WritePos)));
    SetLabelText(Label3, FromUtf8(gps::LineCountText(store_.LineCount)));
    EnableSelectionCommands();
    if (load.leftOut > 0) {
      report_(gps::ui::InformationBoxRequest(
          QStringLiteral("Хранилище заполнено (%1 байт): не загружено %2 байт файла.")
              .arg(gps::kStoreSize)
              .arg(load.leftOut)));
    }
    return;
  }
  EnableSelectionCommands();
}

void TForm1::EnableSelectionCommands() {
  N4->setEnabled(true);
  Vybor1->setEnabled(true);
}

void TForm1::SelectSentences() {
  pacer_->Flush();
  ListBox1->setEnabled(true);
  ListBox1->clear();
  const std::string key = gps::Utf8ToCp1251(Edit1->text().toStdString()).value_or(std::string());
  const gps::SelectionResult selection = gps::SelectSentences(store_, key);
  ListBox1->setUpdatesEnabled(false);
  for (const std::string& text : selection.items) {
    const QString full = FromUtf8(text);
    // The list shows one line per sentence; the line ends stay with the item for decoding.
    QString shown = full;
    shown.remove(QLatin1Char('\r'));
    shown.remove(QLatin1Char('\n'));
    auto* item = new QListWidgetItem(shown);
    item->setData(Qt::UserRole, full);
    ListBox1->addItem(item);
  }
  ListBox1->setUpdatesEnabled(true);
  SetLabelText(Label2, FromUtf8(gps::SelectionSizeText(selection.byteCount)));
}

void TForm1::ShowSentenceFields() {
  const QListWidgetItem* item = ListBox1->currentItem();
  if (item == nullptr) return;
  const QByteArray text = item->data(Qt::UserRole).toString().toUtf8();
  const gps::GgaFields decoded =
      gps::DecodeGga(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));

  StringGrid1->SetRowCount(1);
  StringGrid1->SetRowCount(kDecodedRows);
  StringGrid1->setCurrentCell(0, 1);
  StringGrid1->scrollToTop();
  StringGrid1->horizontalScrollBar()->setValue(0);
  for (int row = 0; row < gps::kGgaRows; ++row) {
    StringGrid1->SetCell(row, 0, FromUtf8(gps::GgaRowLabels[static_cast<std::size_t>(row)]));
  }
  const int present = static_cast<int>(decoded.fields.size());
  for (int row = 0; row < gps::kGgaRows; ++row) {
    // A short sentence leaves no value of an earlier one beside its own.
    StringGrid1->SetCell(
        row, 1,
        row < present ? FromUtf8(decoded.fields[static_cast<std::size_t>(row)]) : QString());
  }
  if (decoded.missingRow >= 0) ReportError(FromUtf8(gps::ListIndexErrorText(decoded.missingRow)));
}

QString TForm1::ChooseFileWithDialog() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("gps файл (*.gps)"));
  dialog.setDefaultSuffix(QStringLiteral("gps"));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

void TForm1::ReportError(const QString& message) {
  report_(gps::ui::ErrorBoxRequest(message));
}
