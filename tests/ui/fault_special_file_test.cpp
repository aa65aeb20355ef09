// SPDX-License-Identifier: BSD-2-Clause
// Inputs that are not regular files, chosen as the file to load: a pipe nobody writes to, a
// pipe whose writer falls silent, a terminal, an endless device. Each load returns, stores
// exactly what arrived, and the window takes the next command.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <functional>

#include "core/status_texts.h"
#include "form_fixture.h"
#include "pseudo_terminal.h"
#include "watchdog.h"
#include "write_all.h"

namespace gps::test {
namespace {

using namespace std::chrono_literals;

// Receiver text of the given length, CR LF line ends.
std::vector<uint8_t> Sentences(std::size_t n) {
  static const std::string line =
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  std::vector<uint8_t> out;
  while (out.size() < n) out.push_back(static_cast<uint8_t>(line[out.size() % line.size()]));
  return out;
}

// One input: made ready before the load, kept alive (writer open, silent) during it.
struct SpecialInput {
  QString path;
  std::vector<uint8_t> arrives;  // what the load must store
  bool endless = false;          // fills the store and has more
  std::function<void()> release = [] {};
};

class SpecialFileTest : public FormTest {
 protected:
  QTemporaryDir dir;

  void LoadAndExpect(const char* what, const SpecialInput& in) {
    SCOPED_TRACE(what);
    store->StartFresh();
    messages.clear();
    nextFile = in.path;
    {
      Watchdog watchdog(std::string("loading ") + what, 60s);
      Click("Button3");
    }
    in.release();
    const int32_t n = static_cast<int32_t>(in.arrives.size());
    EXPECT_EQ(store->Size(), n);
    EXPECT_TRUE(std::equal(in.arrives.begin(), in.arrives.end(), store->Bytes().begin()));
    EXPECT_EQ(store->LineCount(), CountByte(in.arrives, '\r'));
    EXPECT_EQ(TextOf("Label1"), Q(StoreSizeText(n)));
    if (in.endless) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].icon, QMessageBox::Information);
      EXPECT_EQ(messages[0].text,
                QStringLiteral("Хранилище заполнено (100000 байт): остаток файла не загружен."));
    } else {
      EXPECT_TRUE(messages.empty());
    }
    // The window goes on: the selection runs over what was stored.
    ASSERT_TRUE(Get<QPushButton>("Vybor1")->isEnabled());
    Click("Vybor1");
    EXPECT_EQ(Get<QListWidget>("ListBox1")->count(),
              static_cast<int>(GgaSentences(in.arrives).items.size()));
  }
};

TEST_F(SpecialFileTest, EachLoadReturnsWithWhatArrived) {
  ASSERT_TRUE(dir.isValid());

  // A pipe no program writes to: opening it for reading would wait for a writer.
  const QString silent = dir.filePath(QStringLiteral("silent.gps"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(silent).constData(), 0600), 0);
  LoadAndExpect("a pipe with no writer", {silent, {}});

  // A pipe whose writer sent 500 bytes and then stays open without a word.
  const QString quiet = dir.filePath(QStringLiteral("quiet.gps"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(quiet).constData(), 0600), 0);
  const int writer = ::open(QFile::encodeName(quiet).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::vector<uint8_t> five = Sentences(500);
  ASSERT_TRUE(WriteAll(writer, five));
  LoadAndExpect("a pipe whose writer fell silent",
                {quiet, five, false, [writer] { ::close(writer); }});

  // A terminal: the receiver's side sends, then keeps the line open.
  Pty pty;
  ASSERT_TRUE(pty.MakeRaw());
  const std::vector<uint8_t> sent = Sentences(700);
  ASSERT_TRUE(pty.Send(sent));
  LoadAndExpect("a terminal", {QString::fromStdString(pty.path()), sent});

  // An endless device: the store fills and the rest is named without a made-up count.
  LoadAndExpect("an endless device",
                {QStringLiteral("/dev/zero"), std::vector<uint8_t>(kStoreSize, 0), true});
}

}  // namespace
}  // namespace gps::test
