// SPDX-License-Identifier: BSD-2-Clause
#include "ui/export/capture_export.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/fix_track.h"
#include "sources/atomic_file.h"

namespace gps::ui {
namespace {

QString SkippedText(int skipped) {
  return QStringLiteral(
             "Пропущено точек без координат, времени или с неверной контрольной "
             "суммой: %1.")
      .arg(skipped);
}

// Why a write failed, in the window's language where the reason is a common one.
QString FailureReason(const FileWriteResult& failure) {
  if (failure.TargetNotRegular()) return QStringLiteral("это не обычный файл");
  switch (failure.errnum) {
    case ENOSPC:
      return QStringLiteral("на диске нет места");
    case EDQUOT:
      return QStringLiteral("превышена дисковая квота");
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав на запись в эту папку");
    case EROFS:
      return QStringLiteral("файловая система только для чтения");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("папка не найдена");
    default:
      return QString::fromUtf8(std::strerror(failure.errnum));
  }
}

}  // namespace

CaptureExport::CaptureExport(QWidget* parent)
    : chooseTarget_([parent] { return ChooseExportTarget(parent); }),
      askDate_([parent](bool partlyDated) { return AskFirstFixDate(parent, partlyDated); }),
      report_([parent](const MessageBoxRequest& r) { ShowMessageBox(parent, r); }) {}

void CaptureExport::Run(std::string_view capture, std::span<const FileIdentity> inputs) {
  FixTrack track = BuildFixTrack(capture);
  if (track.fixes.empty()) {
    report_(InformationBoxRequest(QStringLiteral("В записи нет ни одной точки для экспорта. ") +
                                  SkippedText(track.skipped)));
    return;
  }
  const std::optional<ExportTarget> target = chooseTarget_();
  if (!target || target->path.isEmpty()) return;
  const std::string path = QFile::encodeName(target->path).toStdString();
  if (const auto chosen = IdentityOf(path);
      chosen && std::find(inputs.begin(), inputs.end(), *chosen) != inputs.end()) {
    report_(ErrorBoxRequest(
        QStringLiteral("Экспорт не записан в «%1»: это загруженный файл записи, экспорт заменил "
                       "бы его; выберите другое имя. Прежний файл не изменён")
            .arg(target->path)));
    return;
  }
  if (!track.dated) {
    const bool partlyDated = std::any_of(track.fixes.begin(), track.fixes.end(),
                                         [](const Fix& fix) { return fix.day.has_value(); });
    const std::optional<int32_t> day = askDate_(partlyDated);
    if (!day) return;
    DateUndatedFixes(track, *day);
  }
  const std::string text = ExportText(target->format, track);
  if (const FileWriteResult written = WriteFileAtomically(path, text); !written.ok()) {
    report_(ErrorBoxRequest(QStringLiteral("Экспорт не записан в «%1»: %2. Прежний файл не изменён")
                                .arg(target->path, FailureReason(written))));
    return;
  }
  report_(InformationBoxRequest(
      QStringLiteral("Записано точек: %1 в «%2».\n").arg(track.fixes.size()).arg(target->path) +
      SkippedText(track.skipped)));
}

}  // namespace gps::ui
