// The same scene stepped twice gives byte-identical poses, in this process and in another.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/physics/physics_fixture.h"

namespace cd {
namespace {

constexpr const char* childVariable = "CITYDRIFT_PRINT_POSE_HASH";

class PhysicsDeterminism : public test::PhysicsTest {
 protected:
  /// Steps the busy city in a runtime of its own and hashes every body's pose and velocity
  /// after every step.
  std::uint64_t run(int count) {
    engine::Runtime own;
    engine::PhysicsSystem ownPhysics;
    const std::vector<Rigidbody*> bodies = busyCity();
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const auto& value) {
      unsigned char bytes[sizeof value];
      std::memcpy(bytes, &value, sizeof value);
      for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    };
    for (int i = 0; i < count; ++i) {
      own.step(Time::fixedDeltaTime());
      for (const Rigidbody* rb : bodies) {
        mix(rb->gameObject().position());
        mix(rb->gameObject().rotation());
        mix(rb->velocity());
        mix(rb->angularVelocity());
      }
    }
    return hash;
  }
};

TEST_F(PhysicsDeterminism, TheSameSceneGivesByteIdenticalPosesInOneProcessAndInAnother) {
  constexpr int count = 600;
  const std::uint64_t first = run(count);
  if (std::getenv(childVariable)) {
    std::printf("pose hash %016llx\n", static_cast<unsigned long long>(first));
    return;
  }
  EXPECT_EQ(run(count), first);

  // Another process lays out its memory elsewhere: nothing may depend on where things are.
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string command =
      std::string(childVariable) + "=1 '" + self + "' --gtest_filter=PhysicsDeterminism.* 2>/dev/null";
  FILE* child = popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, child)) output += buffer;
  EXPECT_EQ(pclose(child), 0);
  char expected[40];
  std::snprintf(expected, sizeof expected, "pose hash %016llx", static_cast<unsigned long long>(first));
  EXPECT_NE(output.find(expected), std::string::npos) << output;
}

}  // namespace
}  // namespace cd
