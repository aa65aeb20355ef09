// Binds the controls that setupUi made from gps1.ui to the window: its control pointers, and
// each control's signal to its command.

#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include "capture_window.h"
#include "link_label.h"
#include "ui_gps1.h"

namespace gps::ui {

void CaptureWindow::TakeControls(const Ui::CaptureWindow& ui) {
  Label2 = ui.Label2;
  Label1 = ui.Label1;
  Label3 = ui.Label3;
  Memo1 = ui.Memo1;
  Vybor1 = ui.Vybor1;
  Edit1 = ui.Edit1;
  Memo3 = ui.Memo3;
  Memo4 = ui.Memo4;
  Button2 = ui.Button2;
  Button3 = ui.Button3;
  Button4 = ui.Button4;
  Button5 = ui.Button5;
  Button6 = ui.Button6;
  ListBox1 = ui.ListBox1;
  StringGrid1 = ui.StringGrid1;
  ListBox2 = ui.ListBox2;
  GroupBox1 = ui.GroupBox1;
  Label4 = ui.Label4;
  Label5 = ui.Label5;
  Label6 = ui.Label6;
  Label7 = ui.Label7;
  N1 = ui.N1;
  GPS1 = ui.GPS1;
  N5 = ui.N5;
  N4 = ui.N4;
  N2 = ui.N2;
  N3 = ui.N3;
}

void CaptureWindow::ConnectCommands() {
  // A button and its menu item run the same command.
  connect(Button3, &QPushButton::clicked, this, &CaptureWindow::LoadRecordedFile);
  connect(GPS1, &QAction::triggered, this, &CaptureWindow::LoadRecordedFile);
  connect(N5, &QAction::triggered, this, &CaptureWindow::SaveCapture);
  connect(Vybor1, &QPushButton::clicked, this, &CaptureWindow::SelectSentences);
  connect(N4, &QAction::triggered, this, &CaptureWindow::SelectSentences);
  connect(N2, &QAction::triggered, this, &CaptureWindow::Quit);
  connect(Button2, &QPushButton::clicked, this, &CaptureWindow::OpenDevice);
  connect(Button4, &QPushButton::clicked, this, &CaptureWindow::ProbePorts);
  connect(N3, &QAction::triggered, this, &CaptureWindow::ProbePorts);
  connect(Button5, &QPushButton::clicked, this, &CaptureWindow::StartCapture);
  connect(Button6, &QPushButton::clicked, this, &CaptureWindow::PauseCapture);
  // The line the user selects, not the current one: focus alone makes a line current.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          &CaptureWindow::DecodeSelectedSentence);
  connect(Label5, &LinkLabel::clicked, this, &CaptureWindow::WriteToAuthor);
  connect(Label6, &LinkLabel::clicked, this, &CaptureWindow::OpenWebSite);
  for (LinkLabel* link : {Label5, Label6}) {
    connect(link, &LinkLabel::mouseMoved, this, [link] { SetLinkHover(link, true); });
    connect(link, &LinkLabel::mouseLeft, this, [link] { SetLinkHover(link, false); });
  }
}

}  // namespace gps::ui
