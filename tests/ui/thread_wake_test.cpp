// SPDX-License-Identifier: BSD-2-Clause
// The UI thread's wake from another thread: the handler runs on the UI thread, once for all the
// wakes given before it answers, after what the waking thread wrote before its wake (under
// ThreadSanitizer an unordered hand-off is reported here); a wake left when the object goes is
// dropped. The same holds when the system has no descriptor to give.

#include "ui/support/thread_wake.h"

#include <gtest/gtest.h>

#include <QTest>
#include <optional>
#include <thread>

#include "no_new_descriptors.h"

namespace gps::test {
namespace {

using ui::ThreadWake;

struct Answers {
  int calls = 0;
  bool onUiThread = true;
  int seen = -1;  // what the waker had written when the handler ran
};

class ThreadWakeTest : public ::testing::TestWithParam<bool> {
 protected:
  bool Descriptors() const { return GetParam(); }

  void SetUp() override {
#ifdef GPS_TYPE_CHECKS_NEED_DESCRIPTORS
    // The sanitizer's own check of the object's type would fail, not the wake.
    if (!Descriptors()) GTEST_SKIP() << "UBSan's type checks need a free descriptor";
#endif
  }

  std::unique_ptr<ThreadWake> Make(Answers& answers, const int& written) {
    std::optional<NoNewDescriptors> none;
    if (!Descriptors()) none.emplace();
    const std::thread::id ui = std::this_thread::get_id();
    auto wake = std::make_unique<ThreadWake>([&answers, &written, ui] {
      ++answers.calls;
      answers.onUiThread = answers.onUiThread && std::this_thread::get_id() == ui;
      answers.seen = written;
    });
    EXPECT_EQ(wake->ThroughDescriptor(), Descriptors());
    return wake;
  }
};

TEST_P(ThreadWakeTest, AnswersOnTheUiThreadOnceForTheWakesBeforeAndAfterWhatTheWakerWrote) {
  Answers answers;
  int written = 0;  // the waker's, handed over by the wake alone
  const auto wake = Make(answers, written);

  // Not joined before the answer: only the wake orders the write before the handler's read.
  std::thread waker([&] {
    written = 1;
    wake->Wake();
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return answers.calls == 1; }, 5000));
  waker.join();
  EXPECT_EQ(answers.seen, 1);

  // Three wakes before the UI thread looks: one answer.
  std::thread burst([&] {
    for (int i = 0; i < 3; ++i) wake->Wake();
  });
  burst.join();
  written = 2;
  EXPECT_TRUE(QTest::qWaitFor([&] { return answers.calls >= 2; }, 5000));
  QTest::qWait(2 * ThreadWake::kLookMs);  // a look or a readable descriptor more would answer
  EXPECT_EQ(answers.calls, 2);
  EXPECT_EQ(answers.seen, 2);
  EXPECT_TRUE(answers.onUiThread);
}

TEST_P(ThreadWakeTest, WakeNotYetAnsweredWhenItGoesIsDropped) {
  Answers answers;
  const int written = 0;
  auto wake = Make(answers, written);
  std::thread waker([&] { wake->Wake(); });
  waker.join();
  wake.reset();
  QTest::qWait(2 * ThreadWake::kLookMs);  // a look or a readable descriptor more would answer
  EXPECT_EQ(answers.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Wake, ThreadWakeTest, ::testing::Bool(), [](const auto& param) {
  return param.param ? "ThroughDescriptor" : "NoDescriptorLeft";
});

}  // namespace
}  // namespace gps::test
