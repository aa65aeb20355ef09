// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Why the receiver's source did not open, in the window's words (Russian), with what usually
// helps: the window's line for what standard error tells in one line of its own.

#include <QString>

#include "sources/gpsd_address.h"
#include "sources/gpsd_failure.h"
#include "sources/net_address.h"
#include "sources/net_failure.h"
#include "sources/port_claim.h"

namespace gps::ui {

QString PortFailureWords(int comNumber, const PortFailure& failure);
QString GpsdFailureWords(const GpsdAddress& address, const GpsdFailure& failure);
QString NetFailureWords(const NetAddress& address, const NetFailure& failure);

}  // namespace gps::ui
