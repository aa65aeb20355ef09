#pragma once
// The receiver port's fixed settings, recorded in the fields the program names them by.
//
// What each one does here, on a POSIX terminal:
// - baudRate, byteSize, parity, stopBits: applied through termios (9600 baud, CS8, no
//   PARENB, no CSTOPB), together with raw input and CREAD | CLOCAL.
// - ReadTotalTimeoutMultiplier, ReadTotalTimeoutConstant: applied by ReadPort, which waits
//   at most multiplier * n + constant ms for the first byte.
// - ReadIntervalTimeout: recorded only; ReadPort returns whatever has arrived as soon as
//   anything has, so there is no gap between bytes to time.
// - inQueue, outQueue: recorded only; the kernel's terminal buffers have a fixed size.
// - evtChar, eventMask: recorded only; terminals have no event mask, and nothing waits for
//   port events anyway.
// - WriteTotalTimeoutMultiplier, WriteTotalTimeoutConstant: recorded only; nothing is ever
//   written to the receiver.

#include <cstdint>

namespace gps {

struct CommTimeouts {
  uint32_t ReadIntervalTimeout = 0;
  uint32_t ReadTotalTimeoutMultiplier = 0;
  uint32_t ReadTotalTimeoutConstant = 0;
  uint32_t WriteTotalTimeoutMultiplier = 0;
  uint32_t WriteTotalTimeoutConstant = 0;

  friend bool operator==(const CommTimeouts&, const CommTimeouts&) = default;
};

struct PortSettings {
  uint32_t inQueue = 0;   // bytes
  uint32_t outQueue = 0;  // bytes
  uint32_t baudRate = 0;
  uint8_t byteSize = 0;
  uint8_t parity = 0;    // 0: none
  uint8_t stopBits = 0;  // 0: one stop bit
  uint8_t evtChar = 0;
  uint32_t eventMask = 0;

  friend bool operator==(const PortSettings&, const PortSettings&) = default;
};

// Event mask bits: received character, event character, output empty, ring.
inline constexpr uint32_t kEvRxChar = 0x0001;
inline constexpr uint32_t kEvRxFlag = 0x0002;
inline constexpr uint32_t kEvTxEmpty = 0x0004;
inline constexpr uint32_t kEvRing = 0x0100;

inline constexpr PortSettings kReceiverSettings{
    .inQueue = 2048,
    .outQueue = 2048,
    .baudRate = 9600,
    .byteSize = 8,
    .parity = 0,
    .stopBits = 0,
    .evtChar = 13,
    .eventMask = kEvRxChar | kEvRxFlag | kEvTxEmpty | kEvRing,
};

inline constexpr CommTimeouts kReceiverTimeouts{
    .ReadIntervalTimeout = 50,
    .ReadTotalTimeoutMultiplier = 1,
    .ReadTotalTimeoutConstant = 50,
    .WriteTotalTimeoutMultiplier = 0,
    .WriteTotalTimeoutConstant = 10,
};

// How long a read of n bytes waits when nothing arrives, in ms.
constexpr uint64_t ReadWaitMs(const CommTimeouts& t, uint16_t n) {
  return uint64_t{t.ReadTotalTimeoutMultiplier} * n + t.ReadTotalTimeoutConstant;
}

}  // namespace gps
