// Binds the controls that setupUi made from gps1.ui to the window: its control pointers, and
// each control's signal to its command.

#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include "contact_panel.h"
#include "gps1.h"
#include "ui_gps1.h"

using gps::ui::LinkLabel;

void TForm1::TakeControls(const Ui::TForm1& ui) {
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

void TForm1::ConnectCommands() {
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(GPS1, &QAction::triggered, this, &TForm1::GPS1Click);
  connect(N5, &QAction::triggered, this, &TForm1::N5Click);
  connect(Vybor1, &QPushButton::clicked, this, &TForm1::Vybor1Click);
  connect(N4, &QAction::triggered, this, &TForm1::N4Click);
  connect(N2, &QAction::triggered, this, &TForm1::N2Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(N3, &QAction::triggered, this, &TForm1::N3Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  // The line the user selects, not the current one: focus alone makes a line current.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TForm1::ListBox1Click);
  connect(Label5, &LinkLabel::clicked, this, &TForm1::mail);
  connect(Label5, &LinkLabel::mouseMoved, this, &TForm1::mail_n);
  connect(Label5, &LinkLabel::mouseLeft, this, &TForm1::mail_d);
  connect(Label6, &LinkLabel::clicked, this, &TForm1::sait);
  connect(Label6, &LinkLabel::mouseMoved, this, &TForm1::sait_n);
  connect(Label6, &LinkLabel::mouseLeft, this, &TForm1::sait_d);
}
