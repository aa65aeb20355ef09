#pragma once
// Where each "COMn" name lives on this machine. The map starts empty: until the program
// installs the system names, no COM name reaches a device (an empty path fails to open).

#include <functional>
#include <string>

namespace gps {

inline constexpr int kReceiverComNumber = 1;  // the receiver is always on COM1
inline constexpr int kFirstProbedCom = 1;
inline constexpr int kLastProbedCom = 32;

using PortPathMap = std::function<std::string(int comNumber)>;

// Installs map for every later open and probe; an empty map restores the default one,
// which maps nothing.
void SetPortPathMap(PortPathMap map);

// The device path of "COM" + comNumber, or "" when it maps to nothing.
std::string PortPath(int comNumber);

// "COM" followed by the number in decimal.
std::string ComName(int comNumber);

// The machine's serial ports: COMn is /dev/ttyS{n-1}; "" below COM1.
std::string SystemPortPath(int comNumber);

// Maps the COM names to the machine's serial ports. Only the program's start calls this.
void UseSystemPortNames();

}  // namespace gps
