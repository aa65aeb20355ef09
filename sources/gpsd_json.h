// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The little of JSON that the talk with gpsd needs to read: one string member of a report, and the
// objects of one array member.
// (Strings are written as JSON by JsonString, core/session_report.h.)

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gps {

// The value of the top-level member key of the JSON object json, when it is a string, with
// its escapes decoded (\uXXXX as UTF-8). None when json is not an object, the member is
// missing or not a string, or the text breaks off.
std::optional<std::string> JsonStringMember(std::string_view json, std::string_view key);

// gpsd's reports name their class in a member of their own, wherever it stands.
bool IsGpsdClass(std::string_view json, std::string_view name);
// The text of gpsd's "message" member, or the whole report when it has none.
std::string GpsdMessage(std::string_view json);

// The objects of the top-level member key of json, when it is an array of objects (as gpsd's
// DEVICES report lists its devices), each as its own text, which JsonStringMember reads. None
// when json is not an object, the member is missing or not such an array, or the text breaks
// off.
std::vector<std::string_view> JsonObjectsOfMember(std::string_view json, std::string_view key);

}  // namespace gps
