// Reading a whole text file as bytes.
#pragma once

#include <filesystem>
#include <string>

namespace velkaro {

// The whole content of the file, one character per byte; empty when the file does not exist
// or cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);

}  // namespace velkaro
