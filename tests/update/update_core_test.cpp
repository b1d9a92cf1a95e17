// The portable half of the update check: splitting the address, taking responses apart in
// every cut the network could make, and the version rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "update/http_response.h"
#include "update/txt_read.h"
#include "update/version_check.h"

namespace velkaro {
namespace {

// --- addresses -----------------------------------------------------------------------------

TEST(SplitUrl, DropsTheSchemeInAnyCaseAndSplitsHostPortAndPath) {
    // Each case gives the host without the brackets of an IPv6 literal, the authority as written
    // (the port only when one was given), the port (80 when none is written) and the path ("/"
    // when none is written).
    const struct {
        const char* url;
        const char* host;
        const char* authority;
        uint16_t port;
        const char* path;
    } cases[] = {
        {"http://update.velkaro.de/Velkaro/Update.txt", "update.velkaro.de", "update.velkaro.de", 80,
         "/Velkaro/Update.txt"},
        {"HTTP://Update.Velkaro.de/a/b?x=1&y=2", "Update.Velkaro.de", "Update.Velkaro.de", 80, "/a/b?x=1&y=2"},
        {"hTtP://mirror.example", "mirror.example", "mirror.example", 80, "/"},
        {"mirror.example", "mirror.example", "mirror.example", 80, "/"},
        {"http://127.0.0.1:8123/Velkaro/Update.txt", "127.0.0.1", "127.0.0.1:8123", 8123, "/Velkaro/Update.txt"},
        {"http://mirror.example:65535", "mirror.example", "mirror.example:65535", 65535, "/"},
        {"http://[::1]:8080/v.txt", "::1", "[::1]:8080", 8080, "/v.txt"},
        {"http://[::1]/v.txt", "::1", "[::1]", 80, "/v.txt"},
        {"http://host/http://other/", "host", "host", 80, "/http://other/"},
    };
    // ASSERT on the split itself, because the field checks after it mean nothing for a refused
    // address.
    for (const auto& c : cases) {
        UrlParts parts;
        ASSERT_TRUE(SplitUrl(c.url, parts)) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.authority, c.authority) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
        EXPECT_EQ(parts.path, c.path) << c.url;
    }
}

TEST(SplitUrl, RefusesWhatCannotBeAskedOrWouldChangeTheRequest) {
    // The cases cover: no host, a scheme other than http, a port that is 0, above 65535, not all
    // digits or empty, a bracket left open or followed by junk, and spaces, control bytes, line
    // breaks or non-ASCII bytes that would land inside the request text.
    for (const char* url : {"", "http://", "http:///Update.txt", "https://update.velkaro.de/Update.txt",
                            "http://host:0/", "http://host:65536/", "http://host:123456/", "http://host:8a/",
                            "http://host:/x", "http://:80/x", "http://[::1/x", "http://[::1]x/", "http://[::1]:/",
                            "http://host/a b", "http://host/a\r\nX-Injected: 1", "http://host/\tx",
                            "http://h\xc3\xb6st/x", "http://host/\x7f"}) {
        UrlParts parts;
        EXPECT_FALSE(SplitUrl(url, parts)) << url;
    }
}

TEST(RequestText, IsTheMinimalRequestWithTheHostAsWritten) {
    UrlParts parts;
    ASSERT_TRUE(SplitUrl("http://127.0.0.1:8123/Velkaro/Update.txt?a=1", parts));
    // The Host line carries the authority, so the port appears as written; the query stays in the
    // request line.
    EXPECT_EQ(RequestText(parts),
              "GET /Velkaro/Update.txt?a=1 HTTP/1.1\r\nHost: 127.0.0.1:8123\r\nAccept: */*\r\n"
              "Connection: close\r\n\r\n");
    // An upper-case scheme and no path still give a request for "/" with the host left as it was.
    ASSERT_TRUE(SplitUrl("HTTP://mirror.example", parts));
    EXPECT_EQ(RequestText(parts), "GET / HTTP/1.1\r\nHost: mirror.example\r\nAccept: */*\r\nConnection: close\r\n\r\n");
}

// --- responses -----------------------------------------------------------------------------

struct Outcome {
    std::string body;
    // What Content-Length announced: 0 when it is missing, not a number or above 2147483647, as
    // the cases show.
    long fileSize = 0;
    // True only once a complete header no longer than kMaxHeader has been taken apart.
    bool headerSeen = false;
    ResponseParser::Failure failure = ResponseParser::Failure::None;
};

// Feeds `stream` cut at the given offsets (ascending) and collects what the parser gives.
Outcome Parse(const std::string& stream, const std::vector<size_t>& cuts) {
    ResponseParser parser;
    Outcome out;
    size_t from = 0;
    for (size_t cut : cuts) {
        out.body += parser.Feed(std::string_view(stream).substr(from, cut - from));
        from = cut;
    }
    out.body += parser.Feed(std::string_view(stream).substr(from));
    // Finish marks the end of the connection: a header that never ended or a body short of its
    // announced length can only be told from it.
    out.body += parser.Finish();
    out.fileSize = parser.FileSize();
    out.headerSeen = parser.HeaderSeen();
    out.failure = parser.failure();
    if (parser.Failed()) out.body.clear();  // the downloader discards what it stored
    return out;
}

// Every way of cutting the stream that the test can afford: whole, every single cut, every
// pair of cuts for short streams, byte by byte, and random cuts.
std::vector<std::vector<size_t>> Splits(size_t length) {
    std::vector<std::vector<size_t>> splits{{}};
    // A 1000-byte stream gives step 1000 / 97 + 1 = 11 and single cuts at 1, 12, 23, …, 991, 91 of
    // them; streams up to 400 bytes get every single cut.
    const size_t step = length <= 400 ? 1 : length / 97 + 1;
    for (size_t a = 1; a < length; a += step) splits.push_back({a});
    // Pairs grow with the square of the length: 120 bytes give 119 * 118 / 2 = 7021 splits.
    if (length <= 120)
        for (size_t a = 1; a < length; ++a)
            for (size_t b = a + 1; b < length; ++b) splits.push_back({a, b});
    std::vector<size_t> bytes;
    for (size_t a = 1; a < length; ++a) bytes.push_back(a);
    splits.push_back(bytes);
    // Seeded with the length, so each stream gets the same random cuts on every run and a failing
    // split comes back.
    std::mt19937 random(static_cast<unsigned>(length));
    for (int n = 0; n < 20 && length > 1; ++n) {
        std::vector<size_t> cuts;
        for (size_t at = 0;;) {
            // Gaps of 1 to 3000 bytes; a stream no longer than the first gap gets an empty list,
            // which is the same as the whole stream.
            at += 1 + random() % 3000;
            if (at >= length) break;
            cuts.push_back(at);
        }
        splits.push_back(cuts);
    }
    return splits;
}

// Header("") is the bare status line and the blank line, 19 bytes.
std::string Header(const std::string& fields) { return "HTTP/1.1 200 OK\r\n" + fields + "\r\n"; }

TEST(ResponseParser, GivesTheSameResultForEveryCutOfTheStream) {
    using F = ResponseParser::Failure;
    // Exactly kMaxBody bytes; one byte more fails with BodyTooLong.
    const std::string bigBody(ResponseParser::kMaxBody, 'b');
    // A header of exactly the limit, blank line included.
    const std::string fullHeader =
        "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(ResponseParser::kMaxHeader - 28, 'p') + "\r\n\r\n";
    ASSERT_EQ(fullHeader.size(), ResponseParser::kMaxHeader);
    // The cases show the rules: a stream that does not open as a header is passed on whole as
    // body; bytes past an announced length are kept; an announced length that is never reached
    // fails as BodyCutShort, even above kMaxBody.
    const struct {
        const char* name;
        std::string stream;
        Outcome expected;
    } cases[] = {
        {"version file", Header("Content-Length: 7\r\nContent-Type: text/plain\r\n") + "1.2.4\r\n",
         {"1.2.4\r\n", 7, true}},
        {"error page", "HTTP/1.0 404 Not Found\r\nContent-Length: 22\r\n\r\n<html>Not Found</html>",
         {"<html>Not Found</html>", 22, true}},
        {"no content length", Header("Server: test\r\n") + "1.3.0", {"1.3.0", 0, true}},
        {"no header", "1.2.4\r\nHTTP/1.1 200 OK\r\n\r\nstays", {"1.2.4\r\nHTTP/1.1 200 OK\r\n\r\nstays", 0, false}},
        {"short, like a status line", "HTT", {"HTT", 0, false}},
        {"empty", "", {"", 0, false}},
        {"header only", Header("Content-Length: 0\r\n"), {"", 0, true}},
        {"body looks like a header", Header("") + "HTTP/1.1 200 OK\r\n\r\nx", {"HTTP/1.1 200 OK\r\n\r\nx", 0, true}},
        {"blanks before the length", Header("Content-Length: \t  4xyz\r\n") + "1234", {"1234", 4, true}},
        {"length garbage", Header("Content-Length: abc\r\n") + "1", {"1", 0, true}},
        {"length of the largest 32-bit value", Header("Content-Length: 2147483647\r\n") + "1",
         {"", 2147483647, true, F::BodyCutShort}},
        {"length past 32 bits", Header("Content-Length: 2147483648\r\n") + "1", {"1", 0, true}},
        {"length overflow", Header("Content-Length: 99999999999999999999999999999\r\n") + "1", {"1", 0, true}},
        {"header of the limit", fullHeader + "1.2.4", {"1.2.4", 0, true}},
        {"header past the limit", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(ResponseParser::kMaxHeader, 'p') +
                                      "\r\n\r\n1.2.4",
         {"", 0, false, F::HeaderTooLong}},
        {"endless header", "HTTP/1.1 200 OK\r\n" + std::string(3 * ResponseParser::kMaxHeader, 'h'),
         {"", 0, false, F::HeaderTooLong}},
        {"header never ends", Header("Content-Len").substr(0, 30), {"", 0, false, F::HeaderUnfinished}},
        {"body of the limit", Header("") + bigBody, {bigBody, 0, true}},
        {"body past the limit", Header("Content-Length: 65537\r\n") + bigBody + "b",
         {"", 65537, true, F::BodyTooLong}},
        {"headerless body past the limit", bigBody + "b", {"", 0, false, F::BodyTooLong}},
        // A connection cut off before the announced length: nothing of it counts, however much
        // of it looks like a version.
        {"body shorter than announced", Header("Content-Length: 107\r\n") + "1.99.0\r\n",
         {"", 107, true, F::BodyCutShort}},
        {"header alone of an announced body", Header("Content-Length: 7\r\n"), {"", 7, true, F::BodyCutShort}},
        {"body one byte short", Header("Content-Length: 8\r\n") + "1.2.4\r\n", {"", 8, true, F::BodyCutShort}},
        {"body longer than announced", Header("Content-Length: 3\r\n") + "1.2.4\r\n", {"1.2.4\r\n", 3, true}},
    };
    // Every split of a case must give the one expected outcome, so nothing may depend on where a
    // read happened to end.
    for (const auto& c : cases) {
        for (const std::vector<size_t>& cuts : Splits(c.stream.size())) {
            const Outcome got = Parse(c.stream, cuts);
            // Names the case, the number of pieces and the first cut, to find the split that
            // failed.
            const std::string where = std::string(c.name) + ", " + std::to_string(cuts.size() + 1) + " pieces" +
                                      (cuts.empty() ? "" : ", first cut at " + std::to_string(cuts[0]));
            // ASSERT stops at the first split that fails, so one wrong case reports once rather
            // than for thousands of splits.
            ASSERT_EQ(got.failure, c.expected.failure) << where;
            ASSERT_EQ(got.body, c.expected.body) << where;
            ASSERT_EQ(got.headerSeen, c.expected.headerSeen) << where;
            // A failure after the header keeps the length it announced.
            ASSERT_EQ(got.fileSize, c.expected.fileSize) << where;
        }
    }
}

// The first kMaxBody bytes were already released when the limit was passed; after that, neither
// Feed nor Finish gives anything, whatever follows.
TEST(ResponseParser, TakesNothingMoreOnceTheBodyHasFailed) {
    ResponseParser parser;
    EXPECT_EQ(parser.Feed(Header("")), "");
    EXPECT_EQ(parser.Feed(std::string(ResponseParser::kMaxBody, 'x')).size(), ResponseParser::kMaxBody);
    EXPECT_EQ(parser.Feed("y"), "");
    EXPECT_TRUE(parser.Failed());
    EXPECT_EQ(parser.Feed("1.2.4"), "");
    EXPECT_EQ(parser.Finish(), "");
}

// --- the version rule ------------------------------------------------------------------------

TEST(AnnouncesUpdate, AgainstVersion123) {
    // By the cases, only a higher minor or revision under the same major announces, compared as
    // numbers. Blanks before a number, a tail after the third number and a revision too large to
    // hold still count. A leading letter, a missing third number or a fourth one do not.
    const VersionNumber running{1, 2, 3};
    const struct {
        const char* file;
        bool announce;
    } cases[] = {
        {"1.2.4", true},
        {"1.3.0", true},
        {"1.2.3", false},
        {"1.1.9", false},
        {"2.0.0", false},
        {"0.9.9", false},
        {"1.2", false},
        {"1.2.4beta", true},
        {"1.2.4\r\n1.0.0\r\n", true},
        {"1.2.3\r\n1.2.4\r\n", false},
        {"1.10.0", true},  // numbers, not texts: 10 is after 2
        {"1.2.10", true},
        {" 1. 2. 4", true},
        {"1.2.", false},
        {"1.2.3.9", false},
        {"1.2.99999999999999999999999", true},
        {"v1.2.4", false},
        {"", false},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\r\n        \"http://www.w3.org/TR/html4/strict.dtd\">\r\n"
         "<html><head><title>Error response</title></head><body>Error code: 404.1.2.5</body></html>",
         false},
        {"<html><body>Version 1.2.4 gibt es nicht</body></html>", false},
    };
    // Each text goes through FirstLine first, so lines after the first (a lower version, an error
    // page's later text) have no say.
    for (const auto& c : cases) EXPECT_EQ(AnnouncesUpdate(FirstLine(c.file), running), c.announce) << c.file;
}

// A lone \n ends a line as well as \r\n; a text that starts with a line break has an empty first
// line.
TEST(FirstLine, EndsAtTheFirstLineBreak) {
    EXPECT_EQ(FirstLine("1.2.4\r\nx"), "1.2.4");
    EXPECT_EQ(FirstLine("1.2.4\nx"), "1.2.4");
    EXPECT_EQ(FirstLine("1.2.4"), "1.2.4");
    EXPECT_EQ(FirstLine("\r\n1.2.4"), "");
}

TEST(ReadTextFile, GivesEveryByteOrNothing) {
    // A folder of the test's own; create_directories also accepts one that is left over from an
    // earlier run.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velkaro_txt_read_test";
    std::filesystem::create_directories(folder);
    // The explicit length of 10 keeps the NUL byte, where a C string would stop; the bytes after
    // it are high bytes.
    const std::string bytes = std::string("1.2.4\r\n\0\xff\x80", 10) + "end";
    { std::ofstream(folder / "Update.txt", std::ios::binary) << bytes; }
    // Read back byte for byte, with no change to line ends.
    EXPECT_EQ(ReadTextFile(folder / "Update.txt"), bytes);
    // A file that does not exist reads as empty, the same as an empty file.
    EXPECT_EQ(ReadTextFile(folder / "fehlt.txt"), "");
    // EXPECT rather than ASSERT above lets the test reach this cleanup even when a check fails.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velkaro
