// SPDX-License-Identifier: BSD-2-Clause
// Commands sent through the open source to the receiver simulator: straight through the
// serial port, and through Debian's gpsd that each test runs on the simulator's terminal.

#include "sources/command_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "gpsd_daemon.h"
#include "receiver_simulator.h"
#include "source_drain.h"
#include "sources/gpsd_device_request.h"
#include "sources/gpsd_source.h"
#include "sources/serial_port.h"

namespace gps {
namespace {

using test::GpsdDaemon;
using test::ReceiverSimulator;
using test::SimChecksummed;
using test::SimulatorSettings;
using Kind = SendResult::Kind;

// Sends and waits for done, which must be told exactly once (a limit against hangs only).
SendResult SendAndWait(CommandChannel& channel, const std::string& wire) {
  auto told = std::make_shared<std::promise<SendResult>>();
  auto count = std::make_shared<std::atomic<int>>(0);
  channel.Send(wire, [told, count](const SendResult& r) {
    if (count->fetch_add(1) == 0) told->set_value(r);
  });
  auto future = told->get_future();
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "done was never told";
    return {};
  }
  const SendResult result = future.get();
  EXPECT_EQ(count->load(), 1);
  return result;
}

// Waits until the drained bytes hold needle (a limit against hangs only).
template <typename Source>
bool ArrivesThrough(test::SourceDrain<Source>& drain, const std::string& needle) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (drain.Bytes().find(needle) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

PortPathMap Com1At(const std::string& path) {
  return [path](int com) { return com == 1 ? path : std::string(); };
}

TEST(SerialCommandTest, TheSentenceGoesOutByteForByteAndTheReplyComesBack) {
  ReceiverSimulator sim;
  SerialPort port(Com1At(sim.path()));
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.Speed(), 9600u);
  test::SourceDrain drain(port);
  const SendResult r = SendAndWait(port, "$PMTK220,200*2C\r\n");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.device, sim.path());
  ASSERT_TRUE(ArrivesThrough(drain, SimChecksummed("PMTK001,220,3")));
  EXPECT_EQ(sim.Received(), "$PMTK220,200*2C\r\n") << "nothing else reached the receiver";
}

TEST(SerialCommandTest, NothingIsWrittenWithoutAnOpenPortOrByTheProbeOrAnOpen) {
  ReceiverSimulator sim;
  SerialPort port(Com1At(sim.path()));
  EXPECT_EQ(SendAndWait(port, "$PMTK000*32\r\n").kind, Kind::kNoSource);
  EXPECT_EQ(port.Probe(), std::vector<std::string>{"COM1"});
  ASSERT_TRUE(port.Open());
  port.Close();
  EXPECT_EQ(SendAndWait(port, "$PMTK000*32\r\n").kind, Kind::kNoSource);
  ASSERT_TRUE(port.Open());
  EXPECT_TRUE(SendAndWait(port, "$PMTK605*31\r\n").ok());
  ASSERT_TRUE(sim.WaitFor([](const ReceiverSimulator& s) { return !s.Replies().empty(); }));
  EXPECT_EQ(sim.Received(), "$PMTK605*31\r\n");
}

TEST(SerialCommandTest, AWriteToAReceiverThatHungUpFailsWithTheSystemsReason) {
  SerialPort port;
  {
    ReceiverSimulator sim;
    port.SetPathMap(Com1At(sim.path()));
    ASSERT_TRUE(port.Open());
  }
  const SendResult r = SendAndWait(port, "$PMTK000*32\r\n");
  EXPECT_EQ(r.kind, Kind::kWriteFailed);
  EXPECT_EQ(r.error, EIO);
  EXPECT_FALSE(r.detail.empty());
}

TEST(SerialCommandTest, AfterASpeedCommandThePortReopensAtTheReceiversNewSpeed) {
  ReceiverSimulator sim;
  SerialPort port(Com1At(sim.path()));
  ASSERT_TRUE(port.Open());
  {
    test::SourceDrain drain(port);
    EXPECT_TRUE(SendAndWait(port, "$PMTK251,38400*27\r\n").ok());
    ASSERT_TRUE(ArrivesThrough(drain, SimChecksummed("PMTK001,251,3")));
  }
  EXPECT_EQ(sim.Baud(), 38400u);
  // At the old speed the receiver is noise.
  ASSERT_TRUE(sim.WaitFor([](const ReceiverSimulator& s) { return s.NoiseBytes() > 0; }));
  ASSERT_TRUE(port.Reopen(38400));
  EXPECT_EQ(port.Speed(), 38400u);
  EXPECT_EQ(sim.TerminalBaud(), 38400u);
  test::SourceDrain drain(port);
  ASSERT_TRUE(ArrivesThrough(drain, "$GPRMC,"));
  EXPECT_TRUE(SendAndWait(port, "$PMTK000*32\r\n").ok());
  EXPECT_TRUE(ArrivesThrough(drain, SimChecksummed("PMTK001,000,3")));
}

TEST(GpsdRefusalTest, GpsdsMessagesAreToldApartByKind) {
  EXPECT_EQ(GpsdRefusalKind("Type of /dev/pts/3 is unknown."), Kind::kGpsdNotIdentified);
  EXPECT_EQ(GpsdRefusalKind("Can't open /dev/pts/999."), Kind::kGpsdUnknownDevice);
  EXPECT_EQ(GpsdRefusalKind("Multiple subscribers, cannot change control bits on /dev/pts/3."),
            Kind::kGpsdRefused);
  EXPECT_EQ(GpsdDeviceRequest("/dev/pts/3", "$PMTK000*32\r\n"),
            "?DEVICE={\"path\":\"/dev/pts/3\",\"hexdata\":\"24504d544b3030302a33320d0a\"}\n");
}

class GpsdCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::GpsdInstalled()) GTEST_SKIP() << "gpsd is not installed";
  }
  GpsdAddress Address(uint16_t port, std::string device = {}) const {
    GpsdAddress a;
    a.port = port;
    a.device = std::move(device);
    return a;
  }
};

TEST_F(GpsdCommandTest, GpsdWritesTheWholeSentenceAndRelaysTheReply) {
  ReceiverSimulator sim;
  GpsdDaemon gpsd(test::FreeLoopbackPort(), sim.path(), /*readOnly=*/false);
  ASSERT_TRUE(gpsd.WaitUntilActive());
  GpsdSource source(Address(gpsd.port()), [](const std::string&) {});
  source.Open();
  test::SourceDrain drain(source);
  ASSERT_TRUE(ArrivesThrough(drain, "$GPRMC,"));
  const SendResult r = SendAndWait(source, "$PMTK220,200*2C\r\n");
  EXPECT_EQ(r.kind, Kind::kSent) << r.detail;
  EXPECT_EQ(r.device, sim.path());
  EXPECT_TRUE(ArrivesThrough(drain, SimChecksummed("PMTK001,220,3")));
  // Among gpsd's own probes and settings, the sentence came whole and once.
  const std::vector<std::string> commands = sim.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "$PMTK220,200*2C\r\n"), 1);
}

TEST_F(GpsdCommandTest, AReadOnlyGpsdIsToldAndNothingReachesTheReceiver) {
  ReceiverSimulator sim;
  GpsdDaemon gpsd(test::FreeLoopbackPort(), sim.path());
  ASSERT_TRUE(gpsd.WaitUntilActive());
  GpsdSource source(Address(gpsd.port()), [](const std::string&) {});
  source.Open();
  test::SourceDrain drain(source);
  ASSERT_TRUE(ArrivesThrough(drain, "$GPRMC,"));
  const SendResult r = SendAndWait(source, "$PMTK220,200*2C\r\n");
  EXPECT_EQ(r.kind, Kind::kGpsdReadOnly);
  EXPECT_EQ(r.device, sim.path());
  EXPECT_EQ(sim.Received(), "");
}

TEST_F(GpsdCommandTest, AnUnknownOrUnidentifiedDeviceOrNoGpsdIsRefused) {
  SimulatorSettings quiet;
  quiet.every = {};  // sends nothing: gpsd never learns what it is
  ReceiverSimulator sim(quiet);
  GpsdDaemon gpsd(test::FreeLoopbackPort(), sim.path());
  ASSERT_TRUE(gpsd.WaitUntilActive());
  const std::string wire = "$PMTK000*32\r\n";
  EXPECT_EQ(SendThroughGpsd(Address(gpsd.port(), "/dev/pts/9999"), wire, 300, -1).kind,
            Kind::kGpsdUnknownDevice);
  const SendResult unidentified = SendThroughGpsd(Address(gpsd.port()), wire, 300, -1);
  EXPECT_EQ(unidentified.kind, Kind::kGpsdNotIdentified);
  EXPECT_EQ(unidentified.device, sim.path());
  EXPECT_EQ(SendThroughGpsd(Address(test::FreeLoopbackPort()), wire, 300, -1).kind,
            Kind::kGpsdGone);
  GpsdSource closed(Address(gpsd.port()), [](const std::string&) {});
  EXPECT_EQ(SendAndWait(closed, wire).kind, Kind::kNoSource);
  EXPECT_EQ(sim.Received(), "");
}

}  // namespace
}  // namespace gps
