// What the helper's tests share: a temporary folder removed with everything in it at the end of
// the test, and readable printing of the machine's values in failure messages.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "helper/machine.h"

namespace kova::testing {

class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-helper-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TestFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes `content` to the relative path (folders above it are made) and returns the full path.
  std::string write(const std::string& relative, const std::string& content) const {
    std::string full = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << content;
    return full;
  }

  // A /bin/sh script at the relative path, made executable.
  std::string script(const std::string& relative, const std::string& body) const {
    std::string full = write(relative, "#!/bin/sh\n" + body + "\n");
    ::chmod(full.c_str(), 0755);
    return full;
  }

  // The whole content of a file under the folder; empty when it cannot be read.
  std::string read(const std::string& relative) const {
    std::ifstream in(*this / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

}  // namespace kova::testing

namespace kova {

inline void PrintTo(const RunResult& r, std::ostream* os) {
  *os << "{" << r.status << ", \"" << r.output << "\"}";
}

inline void PrintTo(const RunningProgram& p, std::ostream* os) {
  *os << "{" << p.pid << ", " << p.uid << ", " << p.path << "}";
}

}  // namespace kova
