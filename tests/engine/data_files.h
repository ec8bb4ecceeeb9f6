#pragma once
// A test's own data folder, and reading, writing and finding the files a store keeps there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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

}  // namespace cd::test
