#pragma once
// What the front lets through of an uploaded race before anything is stored: an upload too
// large (413), malformed or for no ticket (400), on another player's ticket (403), on an
// expired ticket (410) or sent too often by its player (429) is answered at once and keeps
// nothing. What passes is the recording, inflated and checked against its SHA-256, ready to be
// stored and queued for a verifier. The gate keeps no state: what it needs of the past comes
// from the store with each upload, so that any front may judge any upload.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/recording_upload.h"

namespace cd::server {

/// A run ticket, taken before the race.
struct Ticket {
  std::string runId;
  std::string player;
  std::uint64_t seed = 0;
  std::int64_t expiresAt = 0;  ///< s since the epoch
};

struct Upload {
  std::string buildId;
  nlohmann::json claim;  ///< the "race" event's fields
  std::string compressed;
  std::string sha256;  ///< of the recording, inflated
};

struct Admission {
  int status = 0;      ///< 202 when admitted, else the HTTP status to answer with
  std::string reason;  ///< one line when refused
  std::string recording;
};

/// What the store says about an upload's sender and ticket when it comes.
struct UploadContext {
  std::string player;       ///< who signed the upload
  int recentUploads = 0;    ///< the player's uploads stored in the last 60 s
  bool ticketUsed = false;  ///< the ticket carries an upload already: this may be its retry
};

class UploadGate {
 public:
  /// `perMinute` uploads a player may send in any 60 s.
  explicit UploadGate(int perMinute = 10, UploadLimits limits = {}) : perMinute_(perMinute), limits_(limits) {}

  /// Judges an upload for `ticket` (nothing: no such ticket) at time `now` (s since the epoch).
  /// A ticket already used is neither expired nor rate-limited: a client whose answer was
  /// lost sends the same upload again and must hear 202 again (the store tells it apart from
  /// another upload on that ticket).
  Admission admit(const Upload& upload, const std::optional<Ticket>& ticket, const UploadContext& context,
                  std::int64_t now) const;

  int perMinute() const { return perMinute_; }
  const UploadLimits& limits() const { return limits_; }

 private:
  int perMinute_;
  UploadLimits limits_;
};

}  // namespace cd::server
