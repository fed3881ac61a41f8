// What the tests of the Secret Service share: whether the private Secret Service of
// scripts/with-secret-service.sh is there, running a tool without a shell, and a check of the
// keyring daemon's files.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace kova::testing {

// True inside scripts/with-secret-service.sh, whose bus and keyring are throwaway ones.
inline bool havePrivateSecretService() {
  const char* mark = std::getenv("KOVA_SECRET_SERVICE");
  return mark && std::string(mark) == "private";
}

// Skips the test outside the wrapper: the user's own keyring is never touched.
#define KOVA_REQUIRE_PRIVATE_SECRET_SERVICE()                                                  \
  do {                                                                                         \
    if (!::kova::testing::havePrivateSecretService())                                          \
      GTEST_SKIP() << "needs the private Secret Service of scripts/with-secret-service.sh, "   \
                      "which the test command starts; the user's own keyring is not used";     \
  } while (0)

// Runs the program (looked up in PATH) with the arguments and the text on its standard input;
// gives its exit status, or -1 when it could not run or was killed.
inline int runTool(const std::vector<std::string>& argv, const std::string& input) {
  int in[2];
  if (pipe(in) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  if (spawned != 0) {
    close(in[1]);
    return -1;
  }
  const char* p = input.data();
  std::size_t left = input.size();
  while (left > 0) {
    ssize_t n = write(in[1], p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  close(in[1]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The regular files under HOME (the wrapper's temporary one) that contain the text; and how many
// files were looked at.
struct FilesHolding {
  std::vector<std::string> holding;
  int looked = 0;
};
inline FilesHolding filesHolding(const std::string& text) {
  FilesHolding found;
  const char* home = std::getenv("HOME");
  if (!home) return found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(home, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ++found.looked;
    if (bytes.find(text) != std::string::npos) found.holding.push_back(it->path().string());
  }
  return found;
}

}  // namespace kova::testing
