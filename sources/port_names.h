// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Where each "COMn" name lives on this machine. A port's map starts empty: until it is
// given one, no COM name reaches a device (an empty path fails to open).

#include <functional>
#include <string>

namespace gps {

inline constexpr int kReceiverComNumber = 1;  // the receiver is always on COM1
inline constexpr int kFirstProbedCom = 1;
inline constexpr int kLastProbedCom = 32;

using PortPathMap = std::function<std::string(int comNumber)>;

// "COM" followed by the number in decimal.
std::string ComName(int comNumber);

// The machine's serial ports: COMn is /dev/ttyS{n-1}; "" below COM1.
std::string SystemPortPath(int comNumber);

}  // namespace gps
