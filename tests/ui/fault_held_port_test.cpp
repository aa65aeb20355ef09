// Another program holds COM1: a second process with the terminal locked and in exclusive
// mode, as a serial program keeps its port.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "live_fixture.h"

namespace gps::test {
namespace {

class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path) {
    int ready[2];
    int release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
    const char* device = path.c_str();
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only plain system calls here: the parent runs threads.
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
      const char ok =
          fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ioctl(fd, TIOCEXCL) == 0 ? 1 : 0;
      (void)!::write(ready[1], &ok, 1);
      char c = 0;
      while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
      }
      ::ioctl(fd, TIOCNXCL);  // a program leaving its port ends exclusive mode
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = 0;
    holding_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
  }
  // The program ends, letting go of the port.
  ~OtherProgram() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  bool Holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

TEST_F(LiveFormTest, ComHeldByAnotherProgramCapturesNothingUntilItLetsGo) {
  auto other = std::make_unique<OtherProgram>(pty.path());
  ASSERT_TRUE(other->Holding());

  DeviceCommand();
  EXPECT_FALSE(PortIsOpen());
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 1);  // only the test's own
  EXPECT_TRUE(Enabled("Button5"));
  EXPECT_TRUE(Enabled("Button6"));
  EXPECT_TRUE(messages.empty());
  Click("Button4");
  EXPECT_EQ(Get<QListWidget>("ListBox2")->count(), 0);  // nor does the probe list it

  // The receiver talks to the other program; the reader gets none of it and does not spin.
  const std::string held = "$GPGGA,held,by,the,other\r\n";
  Start();
  ASSERT_TRUE(pty.Send(held));
  ExpectNoSpin();
  EXPECT_EQ(store->WritePos, 1);
  EXPECT_TRUE(ViewShown().isEmpty());
  EXPECT_EQ(TextOf("Label1"), QStringLiteral("Размер: 1"));
  EXPECT_EQ(QueuedInput(pty.slave()), static_cast<int>(held.size()));
  ASSERT_EQ(::tcflush(pty.slave(), TCIFLUSH), 0);  // the other program's bytes

  other.reset();
  DeviceCommand();
  EXPECT_TRUE(PortIsOpen());
  EXPECT_TRUE(form->ComThread->Running());  // Запуск still holds
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "garmin17n.gps");
  Send(bytes);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(bytes.size())));
  ExpectCaptured(bytes);
  Pause();
  Click("Vybor1");
  EXPECT_EQ(Get<QListWidget>("ListBox1")->count(), static_cast<int>(GgaSentences(bytes).size()));
}

}  // namespace
}  // namespace gps::test
