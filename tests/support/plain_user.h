#pragma once
// Runs a test body as a user whom permission bits bind. Root ignores them, and the tests
// run as root here, so a read-only file or folder is only read-only to a plain user.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <functional>

#include "support/fresh_process.h"

namespace cd::test {

/// Runs body in a child process, which as root first becomes "nobody" for good. Failures
/// inside it are failures of the calling test. The files body reaches must be open to all.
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
