// Replays a fuzz target's saved corpus: each file once through the target's body, which aborts
// on any broken rule of its own; the sanitizers catch the rest. Built once per target, with the
// target's name and corpus folder given by the build.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The input under way, named when the target aborts on it.
std::string g_current;

void NameTheInput(int) {
    std::fprintf(stderr, "\nthe fuzz target aborted on %s\n", g_current.c_str());
    std::fflush(stderr);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

TEST(VELKARO_FUZZ_TARGET, EverySavedInputPassesTheTarget) {
    const std::filesystem::path folder(VELKARO_FUZZ_CORPUS);
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    ASSERT_FALSE(inputs.empty()) << "no saved inputs in " << folder;

    const auto previous = std::signal(SIGABRT, NameTheInput);
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(in.good() || in.eof()) << path;
        g_current = path.string();
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << path;
    }
    std::signal(SIGABRT, previous);
}

}  // namespace
