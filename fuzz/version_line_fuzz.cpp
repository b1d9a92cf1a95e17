// libFuzzer target: the readers of text from outside the program. The version file's first
// line and its comparison, and the update address and the request built from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "update/http_response.h"
#include "update/version_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string_view line = velkaro::FirstLine(text);
    if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
    for (const velkaro::VersionNumber running : {velkaro::VersionNumber{1, 2, 3}, velkaro::VersionNumber{0, 0, 0},
                                                 velkaro::VersionNumber{1, 99999, 99999}}) {
        velkaro::AnnouncesUpdate(line, running);
    }
    for (size_t from = 0; from < line.size() && from < 64; ++from)
        if (velkaro::VersionPart(line.substr(from)) < 0) std::abort();

    velkaro::UrlParts parts;
    if (velkaro::SplitUrl(text, parts)) {
        // The request has its five line ends and no other: nothing of the address adds a line.
        const std::string request = velkaro::RequestText(parts);
        size_t breaks = 0;
        for (char c : request) breaks += c == '\n' || c == '\r';
        if (breaks != 10 || parts.host.empty() || parts.port == 0 || parts.path.empty() || parts.path[0] != '/')
            std::abort();
    }
    return 0;
}
