// The version file's rule: does its first line name a newer release of the running major
// version?
#pragma once

#include <string_view>

namespace velkaro {

struct VersionNumber {
    long major = 0, minor = 0, revision = 0;
};

// The text before the first line break (carriage return or line feed).
std::string_view FirstLine(std::string_view text);

// A part of a version line as a number: blanks skipped, then its leading digits; 0 when it
// starts with anything else ("4beta" reads 4, "beta" reads 0).
long VersionPart(std::string_view part);

// True when `line` holds at least three parts separated by "."; the first equals the running
// major version and the other two make a newer minor version, or the same minor version with
// a newer revision. A newer major version is never announced.
bool AnnouncesUpdate(std::string_view line, const VersionNumber& running);

}  // namespace velkaro
