#pragma once
// The receiver's serial port: opening and configuring COM1, reading from it, and the probe
// of COM1 to COM32. The port handle is the layer's own; one per program.
//
// Threads: ReadPort runs on the reader thread; every other routine on the UI thread.
// OpenPort and ClosePort end a ReadPort under way at once (the bytes it did not read stay
// queued in the port) and never close a descriptor a read is still using.

#include <cstdint>
#include <string>
#include <vector>

#include "port_names.h"
#include "port_settings.h"

namespace gps {

// Closes the port this layer opened before, if any, then opens COM1 exclusively and sets
// it to raw 9600 baud, 8 data bits, no parity, one stop bit. Stops silently at the first
// step that fails and then holds no port. Nothing is written to the receiver. The result
// is for tests and logging; the program goes on either way.
bool OpenPort();

// Fills dest[0..n) with 0, then reads up to n bytes into it. Returns the number of bytes
// that arrived: as soon as any are there (without waiting for n), or 0 after about
// 1 ms * n + 50 ms without any. With no open port it waits about as long and returns 0, so
// a loop around it never spins. Ends early, returning 0, when the port is changed or on
// CancelPortRead; a zero-length read returns 0 at once.
int ReadPort(uint8_t* dest, uint16_t n);

// The reader's read: like ReadPort, but with no time limit, so a silent port costs no
// wake-ups. Waits until bytes arrive, then lets more of them queue up for about gatherMs
// while there is room, so a fast receiver is taken in few large reads. Returns 0 only when
// ended by CancelPortRead or a change of the port (also with no port open: it then waits
// for the next change).
int ReadPortGathering(uint8_t* dest, uint16_t n, int gatherMs);

// Makes the ReadPort under way return 0 at once; given while no read is under way, it ends
// the next one at once. Either way the cancel is used up by the one read that ends after
// it. Set the reader's own pause or stop flag first: a reader that checks that flag and then
// calls ReadPort cannot then miss a cancel given between the two, and one whose read ended
// with bytes just before the cancel sees the flag on its next check.
void CancelPortRead();

// Ends any read under way and closes the port. Used at program exit.
void ClosePort();

bool PortIsOpen();

// The names among COM1 to COM32, in ascending order, whose port could be opened exclusively
// at this moment; each is opened non-blocking, its settings left untouched, and closed at
// once. The port this program holds through OpenPort is not listed.
std::vector<std::string> ProbePorts();

// The settings and timeouts recorded by the OpenPort that opened the current port; zeros
// while no port is open.
PortSettings CurrentPortSettings();
CommTimeouts CurrentPortTimeouts();

}  // namespace gps
