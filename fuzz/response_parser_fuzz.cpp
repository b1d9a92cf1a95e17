// libFuzzer target: the response parser, fed one stream once whole and once in pieces.
//
// Input: one byte n (number of cuts, at most 31), then n pairs of bytes giving the length of
// each piece before the last, then the stream. Whatever the cuts, the result must be the same
// as for the whole stream, and no limit may be passed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "update/http_response.h"

namespace {

struct Result {
    std::string body;
    long fileSize;
    bool headerSeen;
    velkaro::ResponseParser::Failure failure;
    size_t loaded;
};

Result Parse(std::string_view stream, const std::vector<size_t>& pieces) {
    velkaro::ResponseParser parser;
    Result r{};
    for (size_t length : pieces) {
        const size_t take = std::min(length, stream.size());
        r.body += parser.Feed(stream.substr(0, take));
        stream.remove_prefix(take);
    }
    r.body += parser.Feed(stream);
    r.body += parser.Finish();
    r.fileSize = parser.FileSize();
    r.headerSeen = parser.HeaderSeen();
    r.failure = parser.failure();
    r.loaded = parser.BytesLoaded();
    if (r.body.size() > velkaro::ResponseParser::kMaxBody) std::abort();
    if (r.fileSize < 0) std::abort();
    if (parser.Failed()) r.body.clear();  // the downloader throws the file away
    else if (r.loaded != r.body.size()) std::abort();
    // Once ended, nothing more comes out.
    if (!parser.Feed("HTTP/1.1 200 OK\r\n\r\nmore").empty()) std::abort();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t cuts = data[0] % 32;
    size_t at = 1;
    std::vector<size_t> pieces;
    for (size_t i = 0; i < cuts && at + 1 < size; ++i, at += 2) pieces.push_back(data[at] | (data[at + 1] << 8));
    const std::string_view stream(reinterpret_cast<const char*>(data) + at, size - at);

    const Result whole = Parse(stream, {});
    const Result cut = Parse(stream, pieces);
    if (whole.failure != cut.failure || whole.body != cut.body || whole.fileSize != cut.fileSize ||
        whole.headerSeen != cut.headerSeen)
        std::abort();
    // Without a status line at the start, everything that fits is body.
    if (stream.substr(0, 6) != "HTTP/1" && stream.size() <= velkaro::ResponseParser::kMaxBody && whole.body != stream)
        std::abort();
    return 0;
}
