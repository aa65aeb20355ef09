// SPDX-License-Identifier: BSD-2-Clause
// The program as it starts, on a home folder of its own: Qt's dialogs speak Russian, and a
// load through the real file dialog and a selection leave the home folder empty.
// Runs in a process of its own: Qt reads HOME and XDG_CONFIG_HOME once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/capture_store.h"
#include "corpus.h"
#include "find_control.h"
#include "port_map.h"
#include "ui/support/no_saved_state.h"
#include "ui/support/qt_translations.h"
#include "ui/window/capture_window.h"

namespace gps::test {
namespace {

QTemporaryDir* home = nullptr;

class ProgramStartEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home_->isValid());
    home = home_.get();
    const QByteArray path = QFile::encodeName(home_->path());
    setenv("HOME", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", path.constData(), 1);
    unsetenv("XDG_CACHE_HOME");  // so that a cache would land in the home folder too
    unsetenv("XDG_DATA_HOME");
    static int argc = 1;
    static char name[] = "home_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gps-capture"));
    // As the program starts.
    ui::KeepNothingOnDisk();
    missingInstalled_ = ui::InstallRussianQtTexts(home_->filePath(QStringLiteral("none")));
    installed_ = ui::InstallRussianQtTexts();
  }
  void TearDown() override {
    app_.reset();
    home = nullptr;
    home_.reset();
  }

  static inline bool installed_ = false;
  static inline bool missingInstalled_ = false;

 private:
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const ::testing::Environment* const kProgramStart =
    ::testing::AddGlobalTestEnvironment(new ProgramStartEnvironment);

std::vector<std::string> HomeEntries() {
  std::vector<std::string> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(home->path().toStdString())) {
    entries.push_back(e.path().string());
  }
  return entries;
}

// Answers the next file dialog: lets `inspect` look at it, then chooses `path` (or cancels).
void AnswerFileDialog(const QString& path, std::function<void(QFileDialog*)> inspect = {}) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, path, inspect] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    timer->stop();
    timer->deleteLater();
    if (inspect) inspect(dialog);
    if (path.isEmpty()) {
      dialog->reject();
      return;
    }
    // Typed into the name field as a user types it: selectFile leaves that field alone while
    // it has the focus, and the dialog would then open the folder instead.
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
      ADD_FAILURE() << "the file dialog has no name field";
      dialog->reject();
      return;
    }
    name->setText(file.fileName());
    QMetaObject::invokeMethod(dialog, "accept");
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
      dialog->reject();
    }
  });
  timer->start(10);
}

TEST(ProgramStart, QtTranslationsLoadWhenPresent) {
  EXPECT_FALSE(ProgramStartEnvironment::missingInstalled_);
  ASSERT_TRUE(ProgramStartEnvironment::installed_)
      << "qtbase_ru.qm not found in " << ui::QtTranslationsDir().toStdString();
  EXPECT_EQ(QLocale().language(), QLocale::Russian);

  CaptureStore store;
  gps::ui::CaptureWindow form(store, gps::test::TestPort());
  form.SetMessageReporter([](const ui::MessageBoxRequest&) {});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QStringList buttons;
  AnswerFileDialog(QString(), [&buttons](QFileDialog* dialog) {
    for (const QPushButton* b : dialog->findChildren<QPushButton*>()) {
      buttons << b->text().remove(QLatin1Char('&'));
    }
  });
  gps::test::Find<QPushButton>(form, "Button3")->click();
  EXPECT_TRUE(buttons.contains(QStringLiteral("Отмена"))) << buttons.join(u'|').toStdString();
  EXPECT_TRUE(buttons.contains(QStringLiteral("Открыть"))) << buttons.join(u'|').toStdString();
}

TEST(ProgramStart, LoadAndSelectionLeaveTheHomeFolderEmpty) {
  ASSERT_TRUE(HomeEntries().empty());
  {
    CaptureStore store;
    gps::ui::CaptureWindow form(store, gps::test::TestPort());
    form.SetMessageReporter([](const ui::MessageBoxRequest&) {});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    AnswerFileDialog(QString::fromStdString((CorpusDir() / "hemi.gps").string()));
    gps::test::Find<QPushButton>(form, "Button3")->click();
    ASSERT_GT(store.Size(), 0);
    gps::test::Find<QPushButton>(form, "Vybor1")->click();
    ASSERT_GT(gps::test::Find<QListWidget>(form, "ListBox1")->count(), 1);
    gps::test::Find<QListWidget>(form, "ListBox1")->setCurrentRow(1);
    AnswerFileDialog(QString());  // a cancelled choice closes the dialog too
    gps::test::Find<QPushButton>(form, "Button3")->click();
  }
  QApplication::processEvents();
  EXPECT_EQ(HomeEntries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gps::test
