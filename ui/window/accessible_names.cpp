#include "accessible_names.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "capture_window.h"
#include "link_label.h"
#include "reference_text_view.h"
#include "string_grid.h"

namespace gps::ui {

void NameControls(CaptureWindow& form) {
  form.Memo1->setAccessibleName(QStringLiteral("Принятые данные"));
  form.Edit1->setAccessibleName(QStringLiteral("Ключ выборки"));
  form.Memo4->setAccessibleName(QStringLiteral("Общий вид строк NMEA 0183"));
  form.Memo3->setAccessibleName(QStringLiteral("Идентификаторы строк NMEA 0183"));
  form.ListBox1->setAccessibleName(QStringLiteral("Список выбранных строк"));
  form.StringGrid1->setAccessibleName(QStringLiteral("Поля строки GGA"));
  form.ListBox2->setAccessibleName(QStringLiteral("Доступные COM-порты"));
  form.Label5->setAccessibleName(QStringLiteral("Написать автору: ") + kMailAddress);
  form.Label6->setAccessibleName(QStringLiteral("Сайт программы: ") + kWebShown);

  // The status labels read only "Размер: 00000": say what is counted.
  form.Label1->setAccessibleDescription(QStringLiteral("Размер принятых данных, байт"));
  form.Label2->setAccessibleDescription(QStringLiteral("Размер выбранных строк, байт"));
  form.Label3->setAccessibleDescription(QStringLiteral("Количество принятых строк"));

  form.Button3->setAccessibleDescription(QStringLiteral("Открыть записанный файл .gps"));
  form.Button2->setAccessibleDescription(
      QStringLiteral("Очистить принятые данные и открыть порт COM1"));
  form.Button5->setAccessibleDescription(QStringLiteral("Начать приём с порта COM1"));
  form.Button6->setAccessibleDescription(QStringLiteral("Приостановить приём"));
  form.Vybor1->setAccessibleDescription(
      QStringLiteral("Выбрать из принятых данных строки с ключом выборки"));
  form.Button4->setAccessibleDescription(
      QStringLiteral("Проверить, какие из портов COM1–COM32 открываются"));
}

}  // namespace gps::ui
