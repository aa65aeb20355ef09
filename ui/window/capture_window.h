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
#include "port_reader.h"
#include "raw_text_view.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace gps {
class SerialPort;
}
namespace Ui {
class CaptureWindow;
}

namespace gps::ui {

class LinkLabel;
class ReferenceTextView;
class StringGrid;

class CaptureWindow : public QMainWindow, private gps::CaptureDisplay {
  Q_OBJECT
 public:
  using FileChooser = std::function<QString()>;  // an empty name means cancelled
  using MessageReporter = std::function<void(const gps::ui::MessageBoxRequest&)>;
  using UrlOpener = std::function<void(const QUrl&)>;

  // The window works on store and port, which outlive it. The design of its controls lives in
  // gps1.ui; this class binds them to their commands.
  CaptureWindow(gps::CaptureStore& store, gps::SerialPort& port, QWidget* parent = nullptr);
  // On the default port (gps::DefaultPort).
  explicit CaptureWindow(gps::CaptureStore& store, QWidget* parent = nullptr);
  // Stops the port reader and closes the port.
  ~CaptureWindow() override;

  // The defaults are the open-file dialog, a modal message box and the desktop's opener.
  void SetFileChooser(FileChooser chooser);
  // Where "Сохранить GPS-файл" writes; the default is the save-file dialog.
  void SetSaveFileChooser(FileChooser chooser);
  void SetMessageReporter(MessageReporter reporter);
  void SetUrlOpener(UrlOpener opener);

  static constexpr int kClientWidth = 759;
  static constexpr int kClientHeight = 701;

  // Controls, named as in the window's design (gps1.ui).
  QLabel* Label2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  gps::ui::RawTextView* Memo1 = nullptr;
  QPushButton* Vybor1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  gps::ui::ReferenceTextView* Memo3 = nullptr;
  gps::ui::ReferenceTextView* Memo4 = nullptr;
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
  QAction* N5 = nullptr;  // "Сохранить GPS-файл"
  QAction* N4 = nullptr;
  QAction* N2 = nullptr;
  QAction* N3 = nullptr;

  // The port reader of the current capture, created paused with it.
  gps::PortReader& Reader() { return *reader_; }

 public slots:
  // Replaces the port reader with a paused one and empties the store.
  void StartFreshCapture();
  // "Загрузить файл (эмуляция GPS)" and "Загрузить GPS-файл": a recorded file into the store.
  void LoadRecordedFile();
  // "Сохранить GPS-файл": the capture as it is stored, for the file road to load again.
  void SaveCapture();
  // "2.Выборка" and "Выборка": the sentences that start with the key, into the list.
  void SelectSentences();
  // The list line the user selected, decoded into the field grid.
  void DecodeSelectedSentence();
  // "Работа с устройством GPS": a fresh capture from COM1.
  void OpenDevice();
  // "Запуск" and "Останов.": the reader runs or pauses.
  void StartCapture();
  void PauseCapture();
  // "Определить количество COM-портов" and "СОМ port": the ports that open, into ListBox2.
  void ProbePorts();
  // The contact links.
  void WriteToAuthor();
  void OpenWebSite();
  // "Выход".
  void Quit();

 private:
  void TakeControls(const Ui::CaptureWindow& ui);
  void ConnectCommands();

  void LoadFile(const QString& path);  // an empty path is a cancelled choice
  void EnableSelectionCommands();

  // What the port reader shows, on the UI thread.
  void BytesStored() override;
  void AppendCapturedText(std::string_view utf8) override;
  void ShowCounters(int32_t writePos, int32_t lineCount) override;
  void StoreFull() override;
  // Both counters' labels at once, for commands that change the store on the UI thread.
  void ShowCountersNow(int32_t writePos, int32_t lineCount);

  void ReportError(const QString& message);
  // The store for the window's own use, with all live text stored so far shown first.
  gps::PortReader::Hold HoldStore();

  gps::CaptureStore& store_;
  gps::SerialPort& port_;
  // Receives the display updates of the current reader; replaced with it, so an update
  // still queued for a replaced reader is dropped with its context, never run.
  std::unique_ptr<QObject> readerContext_;
  std::unique_ptr<gps::PortReader> reader_;
  // Live text and counters reach the view and labels at most once a frame.
  gps::ui::DisplayPacer* pacer_ = nullptr;
  FileChooser chooseFile_;
  FileChooser chooseSaveFile_;
  MessageReporter report_;
  UrlOpener openUrl_;
};

}  // namespace gps::ui
