// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The little of JSON that the talk with gpsd needs: one string member of a report, and a
// string written as a JSON string for a request.

#include <optional>
#include <string>
#include <string_view>

namespace gps {

// The value of the top-level member key of the JSON object json, when it is a string, with
// its escapes decoded (\uXXXX as UTF-8). None when json is not an object, the member is
// missing or not a string, or the text breaks off.
std::optional<std::string> JsonStringMember(std::string_view json, std::string_view key);

// text as a JSON string, quotes included: '"', '\' and every control character escaped
// ("\u001b"), so that it cannot end the string or the line it stands in.
std::string JsonString(std::string_view text);

}  // namespace gps
