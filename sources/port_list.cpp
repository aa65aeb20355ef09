// SPDX-License-Identifier: BSD-2-Clause
#include "sources/port_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "sources/port_claim.h"
#include "sources/printable_text.h"

namespace gps {
namespace {

namespace fs = std::filesystem;

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The driver of the device or of the nearest parent with one that is not one of the serial
// core's own layers ("port", "ctrl").
std::string DriverOf(fs::path device) {
  for (int up = 0; up < 4 && !device.empty(); ++up, device = device.parent_path()) {
    std::error_code ec;
    const fs::path driver = fs::read_symlink(device / "driver", ec);
    const std::string name = driver.filename().string();
    if (!ec && name != "port" && name != "ctrl") return name;
  }
  return {};
}

void ReadUsb(fs::path device, SerialDevice& out) {
  for (int up = 0; up < 4 && !device.empty(); ++up, device = device.parent_path()) {
    const std::string vendor = FirstLine(device / "idVendor");
    if (vendor.empty()) continue;
    out.usbId = vendor + ":" + FirstLine(device / "idProduct");
    const std::string maker = FirstLine(device / "manufacturer");
    const std::string product = FirstLine(device / "product");
    out.product = maker.empty() ? product : product.empty() ? maker : maker + " " + product;
    return;
  }
}

void ReadNode(const std::string& path, const PortListRoots& roots, const PortUse& use,
              SerialDevice& out) {
  out.path = path;
  struct stat st {};
  out.exists = ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
  if (!out.exists) return;
  // The device command's first check: who holds such a node says nothing of a receiver.
  out.kind = KindOfDevice(st.st_rdev, roots.sys.c_str());
  if (out.kind != DeviceKind::kOther) return;
  out.mayOpen = ::access(path.c_str(), R_OK | W_OK) == 0;
  out.group = GroupName(st.st_gid);
  if (out.group.empty()) out.group = std::to_string(st.st_gid);
  out.holder = use.HolderOf(path, st.st_rdev);
}

}  // namespace

std::vector<SerialDevice> ListSerialDevices(const PortListRoots& roots, const PortUse& use) {
  std::vector<SerialDevice> devices;
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(roots.sys) / "class/tty", ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::map<std::string, std::size_t> byRealPath;
  for (const std::string& name : names) {
    const fs::path tty = fs::path(roots.sys) / "class/tty" / name;
    std::error_code linkEc;
    const fs::path device = fs::canonical(tty / "device", linkEc);
    if (linkEc) continue;  // virtual terminals, ptys and the like have no device
    // Serial ports the kernel reserves without a UART behind them report type 0.
    const std::string type = FirstLine(tty / "type");
    if (!type.empty() && type == "0") continue;
    SerialDevice d;
    ReadNode(roots.dev + "/" + name, roots, use, d);
    d.driver = DriverOf(device);
    ReadUsb(device, d);
    std::error_code realEc;
    const fs::path real = fs::canonical(d.path, realEc);
    byRealPath[realEc ? d.path : real.string()] = devices.size();
    devices.push_back(std::move(d));
  }

  std::vector<std::string> byId;
  for (const auto& entry : fs::directory_iterator(fs::path(roots.dev) / "serial/by-id", ec)) {
    byId.push_back(entry.path().string());
  }
  std::sort(byId.begin(), byId.end());
  for (const std::string& alias : byId) {
    std::error_code realEc;
    const fs::path real = fs::canonical(alias, realEc);
    const auto it = realEc ? byRealPath.end() : byRealPath.find(real.string());
    if (it != byRealPath.end()) {
      devices[it->second].byIdNames.push_back(alias);
      continue;
    }
    SerialDevice d;
    ReadNode(alias, roots, use, d);
    devices.push_back(std::move(d));
  }
  return devices;
}

std::string PortListText(const std::vector<SerialDevice>& devices) {
  if (devices.empty()) return "No serial devices found.\n";
  std::string text;
  for (const SerialDevice& d : devices) {
    // Every name here comes from the system or the device: printed escaped.
    std::string line = Printable(d.path);
    if (!d.driver.empty()) line += "  driver " + Printable(d.driver);
    if (!d.usbId.empty()) line += "  USB " + Printable(d.usbId);
    if (!d.product.empty()) line += " \"" + Printable(d.product) + "\"";
    if (!d.exists) {
      line += "  no device node";
    } else if (d.kind == DeviceKind::kAlias) {
      line += "  a name for another terminal";
    } else if (d.kind == DeviceKind::kNotTerminal) {
      line += "  not a serial device";
    } else {
      line +=
          d.mayOpen ? "  you may open it" : "  no permission (group " + Printable(d.group) + ")";
      switch (d.holder.kind) {
        case PortHolder::Kind::kNone:
          line += ", free";
          break;
        case PortHolder::Kind::kConsole:
          line += ", kernel console (" + Printable(d.holder.where) + ")";
          break;
        case PortHolder::Kind::kOwnTerminal:
          line += ", this program's terminal";
          break;
        case PortHolder::Kind::kProcess:
          if (HeldByGpsd(d.holder)) {
            line += ", in use (gpsd) by process " + std::to_string(d.holder.pid) +
                    "; read it with --gpsd";
            break;
          }
          [[fallthrough]];
        case PortHolder::Kind::kLockFile:
          line += ", in use by process " + std::to_string(d.holder.pid);
          if (!d.holder.program.empty()) line += " (" + Printable(d.holder.program) + ")";
          break;
      }
    }
    for (const std::string& alias : d.byIdNames) line += "  also " + Printable(alias);
    text += line + "\n";
  }
  return text;
}

}  // namespace gps
