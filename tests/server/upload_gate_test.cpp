#include "server/upload_gate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/deflated.h"

namespace cd::server {
namespace {

using test::deflated;

constexpr std::int64_t now = 1'800'000'000;
const std::string recording = "# citydrift race recording\nframes 3600\n";

Upload goodUpload() {
  return {"citydrift 0.1",
          {{"score", 100}, {"coins", 3}, {"frames", 3601}, {"seed", 7}, {"car", 2}, {"hash", "00ff"}},
          deflated(recording),
          sha256Hex(recording)};
}

const Ticket ticket{"run-1", "player-1", 7, now + 600};

TEST(UploadGate, AdmitsAWholeUploadOnALiveTicket) {
  UploadGate gate;
  const Admission a = gate.admit(goodUpload(), ticket, now);
  EXPECT_EQ(a.status, 202) << a.reason;
  EXPECT_EQ(a.recording, recording);
}

TEST(UploadGate, RefusesBeforeStoringAnything) {
  struct Case {
    const char* what;
    std::function<void(Upload&, std::optional<Ticket>&)> change;
    int status;
  };
  const Case cases[] = {
      {"too large as sent", [](Upload& u, auto&) { u.compressed = std::string((1u << 20) + 1, 'x'); }, 413},
      {"a bomb",
       [](Upload& u, auto&) {
         const std::string huge(8u << 20, '\0');
         u.compressed = deflated(huge);
       },
       413},
      {"no ticket", [](Upload&, std::optional<Ticket>& t) { t.reset(); }, 400},
      {"an expired ticket", [](Upload&, std::optional<Ticket>& t) { t->expiresAt = now; }, 410},
      {"not compressed", [](Upload& u, auto&) { u.compressed = recording; }, 400},
      {"another recording than its SHA-256", [](Upload& u, auto&) { u.sha256 = sha256Hex("other"); }, 400},
      {"a claim without a hash", [](Upload& u, auto&) { u.claim.erase("hash"); }, 400},
      {"no build", [](Upload& u, auto&) { u.buildId.clear(); }, 400},
  };
  for (const Case& c : cases) {
    UploadGate gate;
    Upload u = goodUpload();
    std::optional<Ticket> t = ticket;
    c.change(u, t);
    const Admission a = gate.admit(u, t, now);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.reason;
    EXPECT_TRUE(a.recording.empty()) << c.what;
    EXPECT_FALSE(a.reason.empty()) << c.what;
  }
}

TEST(UploadGate, APlayerSendingTooOftenWaitsAMinute) {
  UploadGate gate(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gate.admit(goodUpload(), ticket, now + i).status, 202);
  EXPECT_EQ(gate.admit(goodUpload(), ticket, now + 10).status, 429);
  Ticket other = ticket;
  other.player = "player-2";
  EXPECT_EQ(gate.admit(goodUpload(), other, now + 10).status, 202) << "another player is not held up";
  EXPECT_EQ(gate.admit(goodUpload(), ticket, now + 61).status, 202) << "a minute after the first";
}

}  // namespace
}  // namespace cd::server
