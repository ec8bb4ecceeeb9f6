#pragma once
// Runs a test body as a user whom permission bits bind. Root ignores them, and the tests
// run as root here, so a read-only file or folder is only read-only to a plain user.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "support/fresh_process.h"

namespace cd::test {

/// A fresh folder under the system's temporary folder that every user may enter, for what a
/// body run asPlainUser reaches: the build tree may lie in a folder only its owner enters,
/// such as a home folder of mode 0700. It goes, with all it holds, when the object does.
class ReachableFolder {
 public:
  explicit ReachableFolder(const std::string& prefix) { make(prefix); }
  ~ReachableFolder() {
    namespace fs = std::filesystem;
    if (path_.empty()) return;
    // A test leaves folders read-only; without root, their files go only once they are writable again.
    std::error_code error;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::recursive_directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
      if (it->is_directory(error) && !it->is_symlink(error)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
      }
    }
    fs::remove_all(path_, error);
  }
  ReachableFolder(const ReachableFolder&) = delete;
  ReachableFolder& operator=(const ReachableFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  /// The program under test, linked (or else copied) into the folder, for a plain user to run.
  std::filesystem::path program() const {
    namespace fs = std::filesystem;
    const fs::path copy = path_ / "citydrift";
    std::error_code error;
    fs::create_hard_link(CITYDRIFT_BINARY, copy, error);
    if (error) fs::copy_file(CITYDRIFT_BINARY, copy, fs::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << "cannot put the program into " << path_ << ": " << error.message();
    return copy;
  }

 private:
  void make(const std::string& prefix) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    ASSERT_FALSE(error) << "no temporary folder: " << error.message();
    for (fs::path at = temporary; !at.empty(); at = at.parent_path()) {
      ASSERT_NE(fs::status(at, error).permissions() & fs::perms::others_exec, fs::perms::none)
          << "other users cannot enter " << at << ", so a plain user cannot reach " << temporary
          << "; set TMPDIR to a folder they can reach";
      if (at == at.root_path()) break;
    }
    std::string name = (temporary / ("citydrift-" + prefix + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr) << "cannot make a folder in " << temporary;
    path_ = name;
    fs::permissions(path_,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    error);
  }

  std::filesystem::path path_;
};

/// Runs body in a child process, which as root first becomes "nobody" for good. Failures
/// inside it are failures of the calling test. The files body reaches must be open to all:
/// keep them in a ReachableFolder.
inline void asPlainUser(const std::function<void()>& body) {
  inFreshProcess([&body] {
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      ASSERT_NE(nobody, nullptr) << "no user \"nobody\" to drop root for";
      ASSERT_EQ(::setgroups(0, nullptr), 0);
      ASSERT_EQ(::setgid(nobody->pw_gid), 0);
      ASSERT_EQ(::setuid(nobody->pw_uid), 0);
    }
    body();
  });
}

}  // namespace cd::test
