// SPDX-License-Identifier: BSD-2-Clause
#include "ui/export/export_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <array>

#include "core/utc_text.h"

namespace gps::ui {
namespace {

struct FormatFilter {
  ExportFormat format;
  const char* filter;
};
constexpr std::array<FormatFilter, 3> kFilters = {{
    {ExportFormat::kGpx, "GPX 1.1 (*.gpx)"},
    {ExportFormat::kKml, "KML 2.2 (*.kml)"},
    {ExportFormat::kCsv, "CSV (*.csv)"},
}};

const FormatFilter& FilterOf(const QString& filter) {
  for (const FormatFilter& f : kFilters) {
    if (filter == QLatin1String(f.filter)) return f;
  }
  return kFilters[0];
}

QString Suffix(ExportFormat format) {
  const std::string_view name = ExportFormatName(format);
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

std::optional<ExportTarget> ChooseExportTarget(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Экспорт"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const FormatFilter& f : kFilters) filters << QLatin1String(f.filter);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(Suffix(kFilters[0].format));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
    dialog.setDefaultSuffix(Suffix(FilterOf(f).format));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ExportTarget{dialog.selectedFiles().first(), FilterOf(dialog.selectedNameFilter()).format};
}

std::optional<int32_t> AskFirstFixDate(QWidget* parent, bool partlyDated) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Дата записи"));
  auto* layout = new QFormLayout(&dialog);
  auto* why = new QLabel(
      partlyDated ? QStringLiteral("У части точек записи нет даты: где время идёт назад или "
                                   "прерывается больше чем на 5 минут, дата не переносится, а "
                                   "дальше нет предложений RMC или ZDA с датой.\n"
                                   "Укажите дату первой точки по UTC (точки с датой её сохранят):")
                  : QStringLiteral("В записи нет даты (нет предложений RMC или ZDA с датой).\n"
                                   "Укажите дату первой точки по UTC:"),
      &dialog);
  why->setWordWrap(true);
  layout->addRow(why);
  auto* field = new QLineEdit(&dialog);
  field->setObjectName(QStringLiteral("FirstFixDate"));
  field->setPlaceholderText(QStringLiteral("ГГГГ-ММ-ДД"));
  field->setAccessibleName(QStringLiteral("Дата первой точки (UTC), ГГГГ-ММ-ДД"));
  field->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,4}(-[0-9]{0,2}(-[0-9]{0,2})?)?")), field));
  auto* label = new QLabel(QStringLiteral("&Дата:"), &dialog);
  label->setBuddy(field);
  layout->addRow(label, field);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setEnabled(false);
  layout->addRow(buttons);
  QObject::connect(field, &QLineEdit::textChanged, ok, [ok](const QString& text) {
    ok->setEnabled(ParseIsoDate(text.toStdString()).has_value());
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ParseIsoDate(field->text().toStdString());
}

}  // namespace gps::ui
