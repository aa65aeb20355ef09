// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The window with COM1 mapped to a pseudo-terminal, whose master side plays the receiver.
// Waits are for conditions, with generous limits; none of them measures speed.

#include <sys/ioctl.h>
#include <unistd.h>

#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/status_texts.h"
#include "form_fixture.h"
#include "port_map.h"
#include "pseudo_terminal.h"
#include "receiver.h"
#include "sources/serial_port.h"
#include "stored_now.h"

namespace gps::test {

inline constexpr int kWaitMs = 60000;  // a limit against hangs only

// Descriptors of this process that are open on path.
inline int OpenDescriptorsOn(const std::string& path) {
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(e.path(), ec);
    if (!ec && target == path) ++count;
  }
  return count;
}

// Bytes waiting in a terminal's input queue, unread by anyone.
inline int QueuedInput(int fd) {
  int n = -1;
  return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// The size the label shows after byte-by-byte capture: the store's size right after the last
// LF (sizeBefore if none).
inline int32_t SizeAtLastLf(const std::vector<uint8_t>& bytes, int32_t sizeBefore = 0) {
  for (std::size_t i = bytes.size(); i > 0; --i) {
    if (bytes[i - 1] == '\n') return sizeBefore + static_cast<int32_t>(i);
  }
  return sizeBefore;
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class LiveFormTest : public FormTest {
 protected:
  void TearDown() override {
    // The window (and its reader) ends before the receiver and the terminal it reads.
    form.reset();
    receiver.reset();
  }

  // The device command, with COM1 on the pseudo-terminal unless mapped otherwise before.
  void DeviceCommand() { Click("Button2"); }
  void Start() { Click("Button5"); }
  void Pause() { Click("Button6"); }

  // Starts the receiver sending bytes; the one before must have sent all of its own.
  void Send(const std::vector<uint8_t>& bytes, ReceiverPace pace = {}) {
    if (receiver) {
      ASSERT_TRUE(QTest::qWaitFor([this] { return receiver->Done(); }, kWaitMs));
    }
    receiver = std::make_unique<Receiver>(pty.master(), bytes, pace);
  }
  bool AllSent() {
    return receiver && QTest::qWaitFor([this] { return receiver->Done(); }, kWaitMs);
  }
  // The store's byte count while the reader may be storing.
  int32_t StoredNow() const { return test::StoredNow(form->Reader(), *store); }
  // Runs the window's event loop until the store holds n bytes.
  bool WaitStored(int32_t n) {
    return QTest::qWaitFor([&] { return StoredNow() == n; }, kWaitMs);
  }

  std::vector<uint8_t> StoredBytes(int32_t from = 0) const {
    return {store->Bytes().begin() + from, store->Bytes().end()};
  }
  // The view's text, each line end one LF.
  QString ViewShown() const { return Get<RawTextView>("Memo1")->toPlainText(); }
  bool Enabled(const char* button) const { return Get<QPushButton>(button)->isEnabled(); }

  // The store, counters, labels and view after live capture of exactly bytes.
  void ExpectCaptured(const std::vector<uint8_t>& bytes) {
    // The view and the labels catch up with the store within a frame.
    const QString view = ViewText(bytes);
    const QString size = Q(StoreSizeText(SizeAtLastLf(bytes)));
    (void)QTest::qWaitFor([&] { return ViewShown() == view && TextOf("Label1") == size; }, kWaitMs);
    EXPECT_EQ(store->Size(), static_cast<int32_t>(bytes.size()));
    EXPECT_TRUE(StoredBytes() == bytes) << "stored bytes differ from the bytes sent";
    EXPECT_EQ(store->LineCount(), CountByte(bytes, '\n'));
    EXPECT_EQ(TextOf("Label1"), Q(StoreSizeText(SizeAtLastLf(bytes))));
    EXPECT_EQ(TextOf("Label3"), Q(LineCountText(CountByte(bytes, '\n'))));
    ExpectViewShows(ViewText(bytes));
  }

  // After "Останов." and "2.Выборка": the list holds exactly these sentences, Label2 their
  // size, and the first one decodes into the grid.
  void ExpectSelectedAndDecoded(const GgaSelection& gga) {
    Pause();
    ASSERT_TRUE(Enabled("Vybor1"));
    Click("Vybor1");
    QListWidget* list = Get<QListWidget>("ListBox1");
    EXPECT_TRUE(list->isEnabled());
    ASSERT_EQ(list->count(), static_cast<int>(gga.items.size()));
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_EQ(list->item(i)->data(Qt::UserRole).toString(),
                gga.items[static_cast<std::size_t>(i)])
          << i;
    }
    EXPECT_EQ(TextOf("Label2"), Q(SelectionSizeText(gga.bytes)));
    ClickListRow(0);
    EXPECT_EQ(Grid()->Cell(1, 1), gga.items[0].section(QLatin1Char(','), 1, 1));
  }

  // A started reader that gets nothing sleeps in one pass, where a spinning reader would make
  // thousands.
  void ExpectNoSpin() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->Reader().Passes() >= 1; }, kWaitMs));
    const uint64_t before = form->Reader().Passes();
    QTest::qWait(500);
    EXPECT_LT(form->Reader().Passes() - before, 50u);
  }

  // Compares the view's text, naming the first character that differs.
  void ExpectViewShows(const QString& want) {
    const QString shown = ViewShown();
    qsizetype at = 0;
    while (at < shown.size() && at < want.size() && shown[at] == want[at]) ++at;
    EXPECT_TRUE(shown == want) << "the view differs at character " << at << " of " << want.size()
                               << " (shown " << shown.size() << "): U+" << std::hex
                               << (at < shown.size() ? shown[at].unicode() : 0) << " instead of U+"
                               << (at < want.size() ? want[at].unicode() : 0);
  }

  Pty pty;
  ScopedPortMap ports{{{kReceiverComNumber, pty.path()}}};
  std::unique_ptr<Receiver> receiver;
};

}  // namespace gps::test
