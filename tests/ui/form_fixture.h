// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A shown window on its own store, with the file dialog, message boxes and link opener
// replaced by recorders.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/capture_store.h"
#include "core/cp1251.h"
#include "core/selection.h"
#include "corpus.h"
#include "find_control.h"
#include "port_map.h"
#include "ui/support/error_box.h"
#include "ui/widgets/raw_text_view.h"
#include "ui/widgets/string_grid.h"
#include "ui/window/capture_window.h"

namespace gps::test {

using gps::ui::RawTextView;

inline QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The text the raw view shows for bytes: Windows-1251 characters, each line end one break.
inline QString ViewText(const std::vector<uint8_t>& bytes) {
  QString text = Q(Cp1251ToUtf8(bytes));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The bytes a load takes: all of them up to the first 0x1A.
inline std::vector<uint8_t> LoadedPart(std::vector<uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0x1A) {
      bytes.resize(i);
      break;
    }
  }
  return bytes;
}

inline int CountByte(const std::vector<uint8_t>& bytes, uint8_t b) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), b));
}

struct GgaSelection {
  std::vector<QString> items;  // each after the "$" through the LF
  int bytes = 0;               // all of them, "$" to LF
};

// The "$GPGGA" sentences that the selection finds in bytes (at most a store's worth), for
// checking that the window lists them; what the selection finds in each recording is kept in
// its golden file.
inline GgaSelection GgaSentences(const std::vector<uint8_t>& bytes) {
  auto store = std::make_unique<CaptureStore>();
  store->Append(bytes, '\r');
  const SelectionResult selection = SelectSentences(*store, test::kGpggaKey);
  GgaSelection out;
  for (const std::string& item : selection.items) out.items.push_back(Q(item));
  out.bytes = selection.byteCount;
  return out;
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<CaptureStore>();
    form = net != nullptr ? std::make_unique<gps::ui::CaptureWindow>(*store, TestPort(), *net)
                          : std::make_unique<gps::ui::CaptureWindow>(*store, TestPort(), gpsd);
    form->SetFileChooser([this] {
      ++chooserCalls;
      return nextFile;
    });
    form->SetMessageReporter(
        [this](const ui::MessageBoxRequest& request) { messages.push_back(request); });
    form->SetUrlOpener([this](const QUrl& url) { urls.push_back(url); });
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  template <typename T>
  T* Get(const char* name) const {
    T* found = Find<T>(*form, name);
    if (found == nullptr) ADD_FAILURE() << "no control " << name;
    return found;
  }
  QString TextOf(const char* label) const { return Get<QLabel>(label)->text(); }

  void ChooseFile(const std::filesystem::path& path) {
    nextFile = QString::fromStdString(path.string());
  }
  void Click(const char* button) { QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton); }
  void LoadByButton(const std::filesystem::path& path) {
    ChooseFile(path);
    Click("Button3");
  }
  void ClickListRow(int row) {
    QListWidget* list = Get<QListWidget>("ListBox1");
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
  ui::StringGrid* Grid() const { return Get<ui::StringGrid>("StringGrid1"); }

  std::unique_ptr<CaptureStore> store;
  std::unique_ptr<gps::ui::CaptureWindow> form;
  GpsdSource* gpsd = nullptr;  // set before SetUp: the window reads through gpsd
  NetSource* net = nullptr;    // set before SetUp: the window reads NMEA over the network
  QString nextFile;
  int chooserCalls = 0;
  std::vector<ui::MessageBoxRequest> messages;
  std::vector<QUrl> urls;
};

}  // namespace gps::test
