#pragma once
// A test's own data folder, and reading, writing and finding the files a store keeps there.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cd::test {

/// An empty folder for the running test alone: CITYDRIFT_TEST_TMP/suite/<test name>.
inline std::filesystem::path freshFolder(const std::string& suite) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path folder = std::filesystem::path(CITYDRIFT_TEST_TMP) / suite / test->name();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

/// The damaged copies of folder/fileName that were moved aside, sorted, without their side files.
inline std::vector<std::filesystem::path> damagedFiles(const std::filesystem::path& folder,
                                                       const std::string& fileName) {
  std::vector<std::filesystem::path> found;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    const std::string name = item.path().filename().string();
    if (name.starts_with(fileName + ".damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
      found.push_back(item.path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

/// Every file in folder by name, with its size and a hash of its bytes (a link by where it
/// leads, a folder or a special file by its kind, none of them opened): what "left exactly
/// as it was" compares, short enough to read in a failure.
inline std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> contents;
  for (const auto& item : fs::directory_iterator(folder)) {
    std::string& seen = contents[item.path().filename().string()];
    switch (item.symlink_status().type()) {
      case fs::file_type::regular: {
        const std::string bytes = readBytes(item.path());
        seen = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
        break;
      }
      case fs::file_type::symlink: seen = "link to " + fs::read_symlink(item.path()).string(); break;
      case fs::file_type::directory: seen = "folder"; break;
      case fs::file_type::fifo: seen = "FIFO"; break;
      case fs::file_type::socket: seen = "socket"; break;
      default: seen = "device";
    }
  }
  return contents;
}

/// Unpacks tests/fixtures/<name>.tgz, whose files stand in one folder, into folder.
inline void unpackFixture(const std::string& name, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::string command = "tar -xzf '" + std::string(CITYDRIFT_TEST_FIXTURES) + "/" + name +
                              ".tgz' --strip-components=1 -C '" + folder.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

/// Runs write in a child process that then dies at once, as a killed game would: what write
/// returns (the open store, say) is never closed, so its log stays beside the file.
inline void asIfKilledAfter(const std::function<std::shared_ptr<void>()>& write) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0) << "fork failed";
  if (child == 0) {
    const auto held = write();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace cd::test
