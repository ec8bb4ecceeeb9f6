/*
 * Puts uploads through the gate and checks the HTTP status it answers with. Each test starts from
 * an upload, a ticket and a context that together are admitted, and changes what it is about. The
 * time is passed in, so expiry does not depend on the clock.
 */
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
  // The digest is taken over the recording as it was before compression.
  return {"citydrift 0.1",
          {{"score", 100}, {"coins", 3}, {"frames", 3601}, {"seed", 7}, {"car", 2}, {"hash", "00ff"}},
          deflated(recording),
          sha256Hex(recording)};
}

const Ticket ticket{"run-1", "player-1", 7, now + 600};
// The fields are the uploading player, the number of recent uploads and whether the ticket has
// been used before.
const UploadContext firstUpload{"player-1", 0, false};

TEST(UploadGate, AdmitsAWholeUploadOnALiveTicket) {
  UploadGate gate;
  const Admission a = gate.admit(goodUpload(), ticket, firstUpload, now);
  EXPECT_EQ(a.status, 202) << a.reason;
  EXPECT_EQ(a.recording, recording);
}

TEST(UploadGate, RefusesBeforeStoringAnything) {
  struct Case {
    const char* what;
    // Each change edits fresh copies of the good values, so the status can be traced to that one
    // edit.
    std::function<void(Upload&, std::optional<Ticket>&, UploadContext&)> change;
    int status;
  };
  const Case cases[] = {
      {"too large as sent", [](Upload& u, auto&, auto&) { u.compressed = std::string((1u << 20) + 1, 'x'); }, 413},
      {"a bomb",
       [](Upload& u, auto&, auto&) {
         // 8 MiB of zeros deflate to a few KiB, so this passes the size check on what was sent and
         // is caught while inflating.
         const std::string huge(8u << 20, '\0');
         u.compressed = deflated(huge);
       },
       413},
      {"no ticket", [](Upload&, std::optional<Ticket>& t, auto&) { t.reset(); }, 400},
      {"another player's ticket", [](Upload&, auto&, UploadContext& c) { c.player = "player-2"; }, 403},
      {"an expired ticket", [](Upload&, std::optional<Ticket>& t, auto&) { t->expiresAt = now; }, 410},
      {"the player's limit reached", [](Upload&, auto&, UploadContext& c) { c.recentUploads = 10; }, 429},
      {"a retry that is not a whole stream",
       [](Upload& u, auto&, UploadContext& c) {
         u.compressed = recording;
         c.ticketUsed = true;
       },
       400},
      {"not compressed", [](Upload& u, auto&, auto&) { u.compressed = recording; }, 400},
      {"another recording than its SHA-256", [](Upload& u, auto&, auto&) { u.sha256 = sha256Hex("other"); }, 400},
      {"a claim without a hash", [](Upload& u, auto&, auto&) { u.claim.erase("hash"); }, 400},
      {"no build", [](Upload& u, auto&, auto&) { u.buildId.clear(); }, 400},
  };
  for (const Case& c : cases) {
    const UploadGate gate;
    Upload u = goodUpload();
    std::optional<Ticket> t = ticket;
    UploadContext context = firstUpload;
    c.change(u, t, context);
    const Admission a = gate.admit(u, t, context, now);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.reason;
    // A refusal hands back no recording, so a caller has nothing to store.
    EXPECT_TRUE(a.recording.empty()) << c.what;
    EXPECT_FALSE(a.reason.empty()) << c.what;
  }
}

TEST(UploadGate, TheLimitCountsThePlayersRecentUploads) {
  const UploadGate gate(3);
  // The count is of earlier uploads: with a limit of 3, two before this one still pass, and three
  // do not.
  for (const auto& [recent, status] : {std::pair{0, 202}, {2, 202}, {3, 429}, {40, 429}}) {
    const Admission a = gate.admit(goodUpload(), ticket, {"player-1", recent, false}, now);
    EXPECT_EQ(a.status, status) << recent << " recent uploads";
  }
}

TEST(UploadGate, ARetryOnItsTicketPassesWhatHasChangedSince) {
  // Its first answer was lost: since then the ticket expired and the player reached the limit.
  const UploadGate gate(3);
  Ticket expired = ticket;
  expired.expiresAt = now - 1;
  // The last field marks the ticket as used. That waives the expiry, one second past, and the
  // limit, reached at 3 of 3.
  const Admission a = gate.admit(goodUpload(), expired, {"player-1", 3, true}, now);
  EXPECT_EQ(a.status, 202) << a.reason;
  // No recent uploads here, so the limit cannot be the cause: the ticket belongs to player-1.
  EXPECT_EQ(gate.admit(goodUpload(), expired, {"player-2", 0, true}, now).status, 403)
      << "a retry is still its player's alone";
}

}  // namespace
}  // namespace cd::server
