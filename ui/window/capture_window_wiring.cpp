// SPDX-License-Identifier: BSD-2-Clause
// The window's commands: each control's signal to its slot; a button and its menu item run the
// same command. The contact links open what their captions in the design show.

#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include "ui/widgets/link_label.h"
#include "ui/window/capture_window.h"
#include "ui_gps1.h"

namespace gps::ui {

void CaptureWindow::ConnectCommands() {
  const Ui::CaptureWindow& ui = *ui_;
  connect(ui.Button3, &QPushButton::clicked, this, &CaptureWindow::LoadRecordedFile);
  connect(ui.GPS1, &QAction::triggered, this, &CaptureWindow::LoadRecordedFile);
  connect(ui.N5, &QAction::triggered, this, &CaptureWindow::SaveCapture);
  connect(ui.N6, &QAction::triggered, this, &CaptureWindow::ExportCapture);
  connect(ui.Analiz2, &QAction::triggered, this, &CaptureWindow::OpenAnalysis);
  connect(ui.Vybor1, &QPushButton::clicked, this, &CaptureWindow::SelectSentences);
  connect(ui.N4, &QAction::triggered, this, &CaptureWindow::SelectSentences);
  connect(ui.N2, &QAction::triggered, this, &CaptureWindow::Quit);
  connect(ui.Button2, &QPushButton::clicked, this, &CaptureWindow::OpenDevice);
  connect(ui.Button4, &QPushButton::clicked, this, &CaptureWindow::ProbePorts);
  connect(ui.N3, &QAction::triggered, this, &CaptureWindow::ProbePorts);
  connect(ui.Button5, &QPushButton::clicked, this, &CaptureWindow::StartCapture);
  connect(ui.Button6, &QPushButton::clicked, this, &CaptureWindow::PauseCapture);
  // The line the user selects, not the current one: focus alone makes a line current.
  connect(ui.ListBox1, &QListWidget::itemSelectionChanged, this,
          &CaptureWindow::DecodeSelectedSentence);

  // The design's captions are the address and the site.
  LinkLabel* mail = ui.Label5;
  LinkLabel* site = ui.Label6;
  connect(mail, &LinkLabel::clicked, this,
          [this, mail] { openUrl_(QUrl(QStringLiteral("mailto:") + mail->text())); });
  connect(site, &LinkLabel::clicked, this,
          [this, site] { openUrl_(QUrl(QStringLiteral("https://") + site->text())); });
  for (LinkLabel* link : {mail, site}) {
    connect(link, &LinkLabel::mouseMoved, this, [link] { SetLinkHover(link, true); });
    connect(link, &LinkLabel::mouseLeft, this, [link] { SetLinkHover(link, false); });
  }
}

}  // namespace gps::ui
