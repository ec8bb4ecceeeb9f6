/*
 * Turns an uploaded race into an admission carrying the inflated recording, or into a refusal with
 * an HTTP status and a reason. The checks run in order and the first that fails answers. Inflating
 * and hashing come last, so that work is spent only on uploads whose size, ticket, rate and claim
 * fields have passed.
 */
#include "server/upload_gate.h"

namespace cd::server {

namespace {

Admission refused(int status, std::string reason) { return {status, std::move(reason), {}}; }

}  // namespace

Admission UploadGate::admit(const Upload& upload, const std::optional<Ticket>& ticket, const UploadContext& context,
                            std::int64_t now) const {
  if (upload.compressed.size() > limits_.compressedBytes) return refused(413, "the upload is larger than a race's");
  if (!ticket) return refused(400, "no such run ticket");
  if (ticket->player != context.player) return refused(403, "the run ticket is another player's");
  if (!context.ticketUsed) {
    // A ticket is expired from the second expiresAt itself. With perMinute_ at 10, a player with
    // 10 recent uploads is refused the eleventh.
    if (now >= ticket->expiresAt) return refused(410, "the run ticket has expired");
    if (context.recentUploads >= perMinute_) return refused(429, "too many uploads; wait a minute");
  }
  for (const char* field : {"score", "coins", "frames", "seed", "car", "hash"}) {
    if (!upload.claim.is_object() || !upload.claim.contains(field)) {
      return refused(400, std::string("the claim has no ") + field);
    }
  }
  if (upload.buildId.empty()) return refused(400, "the upload names no build");
  UploadProblem problem = UploadProblem::None;
  auto recording = inflateRecording(upload.compressed, problem, limits_);
  if (!recording) {
    return problem == UploadProblem::TooLarge ? refused(413, "the recording inflates to more than a race's")
                                              : refused(400, "the recording is not a whole compressed stream");
  }
  if (sha256Hex(*recording) != upload.sha256) return refused(400, "the recording is not the one its SHA-256 names");
  return {202, {}, std::move(*recording)};
}

}  // namespace cd::server
