// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// "Выбрать источник...": where the device command reads the receiver (a serial device as the
// port list finds it and its speed, gpsd and one of its devices, a TCP server, a UDP port) and
// the talker the selection looks for. Designed in source_dialog.ui; nothing is saved.

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "sources/gpsd_connect.h"
#include "sources/port_list.h"
#include "ui/window/source_choice.h"

namespace Ui {
class SourceDialog;
}

namespace gps::ui {
class GpsdDeviceQuery;

class SourceDialog : public QDialog {
  Q_OBJECT
 public:
  struct Choice {
    SourceChoice source;
    QString talker;  // two capital letters or digits
  };

  // Shows current; the devices are those ListSerialDevices finds under roots.
  SourceDialog(const Choice& current, PortListRoots roots, QWidget* parent = nullptr);
  ~SourceDialog() override;

  // What the dialog shows as chosen; none (and the reason shown) while an entry is not valid.
  std::optional<Choice> Chosen();

  // OK: only with valid entries.
  void accept() override;

 private:
  void ListPorts();
  void ShowPortInfo();
  void AskGpsd();
  void ShowGpsdDevices(const GpsdAddress& address, const GpsdDeviceList& list);
  void ShowKind();
  void ShowProblem(const QString& words);

  std::unique_ptr<Ui::SourceDialog> ui_;
  PortListRoots roots_;
  std::vector<SerialDevice> devices_;
  std::unique_ptr<GpsdDeviceQuery> query_;
  bool gpsdAsked_ = false;
};

// Runs the dialog over parent; nothing when cancelled.
std::optional<SourceDialog::Choice> RunSourceDialog(QWidget* parent,
                                                    const SourceDialog::Choice& current,
                                                    const PortListRoots& roots);

}  // namespace gps::ui
