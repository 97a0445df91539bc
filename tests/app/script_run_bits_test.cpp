// Every script the README tells a reader to run, and every script CI runs, can be run as a
// command: it exists and has its run bit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The repository paths that open the command lines of `file`: lines indented as code in the
// README, every line of a shell script; only paths into the folders that hold scripts.
std::set<std::string> CommandsIn(const fs::path& file, bool indentedOnly) {
  std::set<std::string> commands;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (indentedOnly && line.rfind("    ", 0) != 0) continue;
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string word = line.substr(start, line.find(' ', start) - start);
    for (const char* folder : {"scripts/", "web/", "tools/", ".ci/"})
      if (word.rfind(folder, 0) == 0) commands.insert(word);
  }
  return commands;
}

TEST(ScriptRunBits, EveryScriptTheReadmeOrCiRunsIsExecutable) {
  const fs::path root = CRATERED_SOURCE_DIR;
  std::set<std::string> commands = CommandsIn(root / "README.md", true);
  for (const std::string& c : CommandsIn(root / ".ci/run", false)) commands.insert(c);
  commands.insert(".ci/run");
  ASSERT_GE(commands.size(), 5u) << "the README's commands were not found";
  for (const std::string& command : commands) {
    const fs::path path = root / command;
    ASSERT_TRUE(fs::is_regular_file(path)) << command << " is named but missing";
    EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none) << command << " has no run bit";
  }
}

}  // namespace
