// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The window of the live benchmarks: COM1 mapped to a pseudo-terminal, shown offscreen, with
// the device command and "Запуск" one call away; a receiver at 9600 baud into it.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "child_writer.h"
#include "core/capture_store.h"
#include "perf_qt.h"
#include "port_map.h"
#include "process_cpu.h"
#include "pseudo_terminal.h"
#include "sources/serial_port.h"
#include "stored_now.h"
#include "ui/window/capture_window.h"

namespace gps::bench {

// The window with COM1 on a pseudo-terminal, after the device command and "Запуск".
struct LiveWindow {
  LiveWindow() {
    form->SetMessageReporter([this](const gps::ui::MessageBoxRequest&) {
      ++messages;
      if (store->Full() && fullAt == Clock::time_point{}) fullAt = Clock::now();
    });
    form->show();
    shown = WaitExposed(*form);
  }
  int32_t StoredNow() const { return gps::test::StoredNow(form->Reader(), *store); }
  bool Start() {
    form->OpenDevice();
    if (!gps::test::PortIsOpen()) return false;
    startedAt = Clock::now();
    form->StartCapture();
    return true;
  }

  gps::test::Pty pty;
  gps::test::ScopedPortMap map{{{gps::kReceiverComNumber, pty.path()}}};
  std::unique_ptr<gps::CaptureStore> store = std::make_unique<gps::CaptureStore>();
  std::unique_ptr<gps::ui::CaptureWindow> form =
      std::make_unique<gps::ui::CaptureWindow>(*store, gps::test::TestPort());
  int messages = 0;
  bool shown = false;
  Clock::time_point startedAt{};
  Clock::time_point fullAt{};
};

struct LineRateRun {
  double share = 0;  // process CPU, % of a core
  int32_t stored = 0;
  bool ok = false;  // about 960 bytes a second reached the store, in order
};

// A receiver at 9600 baud (960 bytes a second, byte by byte) into the started window for the
// given time, with the process's CPU counted meanwhile; `beforeCount` runs once the receiver
// has ended, before the store is counted.
inline LineRateRun FeedAtLineRate(LiveWindow& w, const std::vector<uint8_t>& bytes, int seconds,
                                  const std::function<void()>& beforeCount = {}) {
  LineRateRun r;
  const double cpu0 = ProcCpuSeconds();
  const auto start = Clock::now();
  {
    ChildWriter writer(w.pty.master(), bytes, 960);
    Serve(seconds * 1000);
    r.share = (ProcCpuSeconds() - cpu0) / SecondsSince(start) * 100.0;
  }
  if (beforeCount) beforeCount();
  r.stored = w.StoredNow();
  r.ok = r.stored > 900 * seconds && r.stored < 1000 * seconds + 100 &&
         std::equal(bytes.begin(), bytes.begin() + r.stored, w.store->Bytes().begin());
  return r;
}

}  // namespace gps::bench
