// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The program's one window: capture view, selection, field grid, reference texts, contacts.
// Its controls are designed in gps1.ui (their object names are the design's: Memo1, ListBox1,
// Button2, N3 ...); this class binds them to their commands and shows the live capture.

#include <QMainWindow>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/capture_store.h"
#include "core/sent_sentences.h"
#include "sources/capture_reader.h"
#include "sources/file_identity.h"
#include "sources/port_list.h"
#include "ui/support/error_box.h"
#include "ui/window/display_pacer.h"

namespace gps {
class GpsdSource;
class NetSource;
class ReplaySource;
class SerialPort;
}  // namespace gps
namespace Ui {
class CaptureWindow;
}

namespace gps::ui {
class AnalysisHandOff;
class CaptureExport;
class LiveSession;
class ConsoleChannel;
class ReceiverConsole;
class ReceiverSource;
class ReplayControl;
class SentenceSelection;
class StatusLine;
class ThreadWake;

class CaptureWindow : public QMainWindow {
  Q_OBJECT
 public:
  using FileChooser = std::function<QString()>;  // an empty name means cancelled
  using MessageReporter = std::function<void(const MessageBoxRequest&)>;
  using UrlOpener = std::function<void(const QUrl&)>;

  // The window works on store and port, which outlive it. Given gpsd (which outlives it too),
  // the capture reads the receiver through gpsd instead of COM1; the port probe stays the port's.
  CaptureWindow(CaptureStore& store, SerialPort& port, GpsdSource* gpsd = nullptr,
                QWidget* parent = nullptr);
  // The same, the capture reading NMEA over the network (net outlives the window).
  CaptureWindow(CaptureStore& store, SerialPort& port, NetSource& net, QWidget* parent = nullptr);
  // Stops the capture reader and closes the port and gpsd's connection.
  ~CaptureWindow() override;

  // The defaults are the open-file dialog, a modal message box and the desktop's opener.
  void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  // Where "Сохранить GPS-файл" writes; the default is the save-file dialog.
  void SetSaveFileChooser(FileChooser chooser) { chooseSaveFile_ = std::move(chooser); }
  // Where "Записывать приём в файл..." writes; the default is the save-file dialog.
  void SetLogFileChooser(FileChooser chooser) { chooseLogFile_ = std::move(chooser); }
  void SetMessageReporter(MessageReporter reporter) { report_ = std::move(reporter); }
  void SetUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }
  // The key the selection looks for, in place of the design's "$GPGGA".
  void SetSelectionKey(const QString& key);
  // Where "Выбрать источник..." finds the machine's serial devices (the system's by default).
  void SetPortListRoots(PortListRoots roots) { portRoots_ = std::move(roots); }

  // The capture reader of the current capture, created paused with it.
  CaptureReader& Reader() { return *reader_; }
  // "Экспорт..." (N6), whose dialogs tests replace.
  CaptureExport& Exporter() { return *exporter_; }
  // Continuous capture, the session log and the session's statistics.
  LiveSession& Session() { return *session_; }
  // "Команды приёмнику", once opened; nullptr before.
  ReceiverConsole* Console() { return console_; }
  // Why the device command's source did not open, as the window shows it; empty when it did.
  QString SourceFailureText() const;
  // A sentence the user sent to the receiver, wire its bytes as they went (line end
  // included; the program's code page): shown in the raw view in its place, on a line of its
  // own marked as sent, and in the analysis window's list, never among the receiver's bytes:
  // the store, its counters, the selection, save and export stay the receiver's. Its place is
  // where the capture stands at the call. Not from inside a hold of the store.
  void NoteSent(std::string_view wire);
  // Where the capture stands as a sentence starts to go out, for noting it once it went:
  // the receiver's answer may be stored before the sender hears that it did.
  struct SentPlace {
    uint64_t generation = 0;  // the capture's (CaptureStore::Generation)
    uint64_t at = 0;          // CaptureStore::End then
    qsizetype viewAt = 0;     // the raw view's text position then
    uint64_t viewClears = 0;  // RawTextView::Clears then
  };
  SentPlace PlaceNow();
  // As NoteSent, in the place taken before it went; nothing when a fresh capture began since.
  void NoteSent(std::string_view wire, const SentPlace& place);
  // The sentences sent during the current capture.
  const SentSentences& Sent() const { return sent_; }

  static constexpr int kClientWidth = 759;
  static constexpr int kClientHeight = 701;

 public slots:
  // Replaces the capture reader with a paused one and empties the store.
  void StartFreshCapture();
  // "Загрузить файл (эмуляция GPS)" and "Загрузить GPS-файл": a recorded file into the store.
  void LoadRecordedFile();
  // The recorded file at path into the store, as the load command loads the file chosen.
  void LoadRecording(const QString& path);
  // "Сохранить GPS-файл": the capture as it is stored, for the file road to load again.
  void SaveCapture();
  // "Экспорт...": the capture's fixes as GPX, KML or CSV.
  void ExportCapture();
  // "2.Выборка" and "Выборка": the sentences that start with the key, into the list.
  void SelectSentences();
  // The list line the user selected, decoded into the field grid.
  void DecodeSelectedSentence();
  // A double click or Enter on a line of the list: the analysis window on its sentence.
  void AnalyseCurrentSentence();
  // "Работа с устройством GPS": a fresh capture from COM1, or from gpsd when given.
  void OpenDevice();
  // "Выбрать источник...": the receiver the device command opens from now on, and the talker
  // the selection looks for.
  void ChooseSource();
  // "Запуск" and "Останов.": the reader runs or pauses.
  void StartCapture();
  void PauseCapture();
  // "Определить количество COM-портов" and "СОМ port": the ports that open, into ListBox2.
  void ProbePorts();
  // "Выход".
  void Quit();
  // "Анализ предложений...": the one analysis window over this window's store.
  void OpenAnalysis();
  // "Команды приёмнику...": the one console over the device command's source.
  void OpenConsole();
  // "Сравнить с записью...": the capture against a recorded file, in a window of its own.
  void CompareWithRecording();
  // "Непрерывный приём" (--continuous): a full store keeps the newest bytes.
  void SetContinuous(bool on);
  // "Записывать приём в файл..." (--record FILE): every byte received goes to path too.
  // False, with the reason shown, when the log cannot be made.
  bool StartRecording(const QString& path);
  void StopRecording();
  // --replay FILE, "Воспроизвести запись...": the device command plays replay (which outlives
  // the window) as its receiver from now on.
  void UseReplay(ReplaySource& replay);
  // The line speed of a recording "Воспроизвести запись..." plays (--baud).
  void SetReplayBaud(uint32_t baud) { replayBaud_ = baud; }

 private:
  CaptureWindow(CaptureStore& store, SerialPort& port, GpsdSource* gpsd, NetSource* net,
                QWidget* parent);
  void ConnectCommands();
  // A new receiver: the capture so far and its reader end, change makes the new source, then
  // a fresh capture waits for the device command, the title naming the source.
  void ChangeReceiver(const std::function<void()>& change);
  // The device command's source did not open: the window says why, and nothing can start.
  void ShowSourceFailure(const QString& words);
  void LoadFile(const QString& path);  // an empty path is a cancelled choice
  void PlayRecording();                // "Воспроизвести запись..."
  void EnableSelectionCommands();
  // One frame of the live capture (see DisplayPacer).
  void ShowFrame(const DisplayPacer::Frame& frame);
  void ShowCounters(StoreCounters counters);
  // The whole store's text, beginning at capture offset begin, in place of what the view
  // shows, with the sentences sent since then in their places.
  void ShowRebuilt(const QString& text, uint64_t begin);
  // The reader stopped at a full store: the selection may run, and the user is told.
  void ReportStoreFull();
  void ReportError(const QString& message);
  // The store for the window's own use, with all live text stored so far shown first.
  CaptureReader::Hold HoldStore();
  // What arrived since the pacer last asked; the analysis window hears of it.
  Arrived TakeArrived();
  // Reopens the port at baud for the console's speed command; the words why not, or empty.
  QString ReopenPortAt(uint32_t baud);
  // After a replay delivered bytes: its control shows where it stands, and the status bar
  // tells each new kind of what it did instead of following the recording's times.
  void ShowReplayState();
  // Notes a file loaded into the current capture, and gives those of the current capture.
  void RememberLoaded(const std::optional<FileIdentity>& file);
  std::vector<FileIdentity> LoadedFiles() const;

  std::unique_ptr<Ui::CaptureWindow> ui_;
  CaptureStore& store_;
  // The device commands' receiver: COM1, gpsd or the network, and the port probe.
  std::unique_ptr<ReceiverSource> receiver_;
  // What the user sent to the receiver during the current capture (NoteSent).
  SentSentences sent_;
  std::unique_ptr<StatusLine> failureLine_;
  // What a replay did where the recording's times could not be followed, told once a kind.
  std::unique_ptr<StatusLine> replayNoticeLine_;
  unsigned replayNoticesShown_ = 0;  // ReplayNotice bits told since the device command
  // Live text and counters reach the view and labels at most once a frame.
  DisplayPacer* pacer_ = nullptr;
  // The reader's wake of the pacer, through a descriptor; it outlives every reader.
  ThreadWake* readerWake_ = nullptr;
  std::unique_ptr<CaptureReader> reader_;
  FileChooser chooseFile_;
  FileChooser chooseSaveFile_;
  FileChooser chooseLogFile_;
  MessageReporter report_;
  UrlOpener openUrl_;
  // The files loaded into the capture of generation loadedGeneration_: an export must not
  // replace one.
  std::vector<FileIdentity> loadedFiles_;
  uint64_t loadedGeneration_ = 0;
  std::unique_ptr<CaptureExport> exporter_;
  std::unique_ptr<SentenceSelection> selection_;
  std::unique_ptr<AnalysisHandOff> analysis_;
  LiveSession* session_ = nullptr;
  // The recording "Воспроизвести запись..." chose, and the window that steers a replay.
  std::unique_ptr<ReplaySource> ownReplay_;
  ReplayControl* replayControl_ = nullptr;
  ReceiverConsole* console_ = nullptr;
  ConsoleChannel* consoleChannel_ = nullptr;  // the console's sends, told on the UI thread
  uint32_t replayBaud_ = 9600;
  PortListRoots portRoots_;
  QString designTitle_;  // the title without the source's name
};

}  // namespace gps::ui
