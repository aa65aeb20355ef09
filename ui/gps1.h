#pragma once
// The program's one window: capture view, selection, field grid, reference texts, contacts.

#include <QMainWindow>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "capture_store.h"
#include "display_pacer.h"
#include "error_box.h"
#include "gps2.h"
#include "raw_text_view.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTextEdit;

namespace gps::ui {
class LinkLabel;
class StringGrid;
}  // namespace gps::ui

class TForm1 : public QMainWindow, private gps::CaptureDisplay {
  Q_OBJECT
 public:
  using FileChooser = std::function<QString()>;  // an empty name means cancelled
  using MessageReporter = std::function<void(const gps::ui::MessageBoxRequest&)>;
  using UrlOpener = std::function<void(const QUrl&)>;

  // The window works on store, which outlives it.
  explicit TForm1(gps::CaptureStore& store, QWidget* parent = nullptr);
  // Stops the port reader and closes the port.
  ~TForm1() override;

  // The defaults are the open-file dialog, a modal message box and the desktop's opener.
  void SetFileChooser(FileChooser chooser);
  void SetMessageReporter(MessageReporter reporter);
  void SetUrlOpener(UrlOpener opener);

  static constexpr int kClientWidth = 759;
  static constexpr int kClientHeight = 701;

  // Controls, named as in the window's design.
  QLabel* Label2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  gps::ui::RawTextView* Memo1 = nullptr;
  QPushButton* Vybor1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QTextEdit* Memo3 = nullptr;
  QTextEdit* Memo4 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* Button6 = nullptr;
  QListWidget* ListBox1 = nullptr;
  gps::ui::StringGrid* StringGrid1 = nullptr;
  QListWidget* ListBox2 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label4 = nullptr;
  gps::ui::LinkLabel* Label5 = nullptr;
  gps::ui::LinkLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QMenu* N1 = nullptr;
  QAction* GPS1 = nullptr;
  QAction* N4 = nullptr;
  QAction* N2 = nullptr;
  QAction* N3 = nullptr;

  // The port reader, created paused with the window.
  std::unique_ptr<gps::TCOMTHREAD> ComThread;

 public slots:
  void FormCreate();
  void Button3Click();
  void GPS1Click();
  void Vybor1Click();
  void N4Click();
  void ListBox1Click();
  void N2Click();
  void Button2Click();
  void Button4Click();
  void N3Click();
  void Button5Click();
  void Button6Click();
  void mail();
  void mail_n();
  void mail_d();
  void sait();
  void sait_n();
  void sait_d();

 private:
  void BuildControls();
  void BuildContactPanel();
  void BuildMenu();
  void ConnectCommands();
  void PlaceWindow();

  void LoadGpsFile();
  void SelectSentences();
  void ShowSentenceFields();
  void EnableSelectionCommands();
  void ProbePorts();

  // What the port reader shows, on the UI thread.
  void AppendCapturedText(std::string_view utf8) override;
  void ShowCounters(int32_t writePos, int32_t lineCount) override;
  void StoreFull() override;

  QString ChooseFileWithDialog();
  void ReportError(const QString& message);

  gps::CaptureStore& store_;
  // Live text and counters reach the view and labels at most once a frame.
  gps::ui::DisplayPacer* pacer_ = nullptr;
  FileChooser chooseFile_;
  MessageReporter report_;
  UrlOpener openUrl_;
};
