// Whole-file reads of small text files (the version file).
#include "update/txt_read.h"

#include <fstream>
#include <iterator>

namespace velkaro {

std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace velkaro
