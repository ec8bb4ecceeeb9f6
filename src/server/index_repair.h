#pragma once
// Making the boards' Redis index whole again from PostgreSQL's bests, for a Redis that lost
// its data: the front before a listing, the verifiers in their sweeps.

#include <string>

#include "server/board_index.h"
#include "server/run_store.h"

namespace cd::server {

/// Rebuilds the index from every best, then raises it with a second reading of them and marks
/// those as indexed: a best that a verifier committed and raised while the first reading was
/// on its way would otherwise be lost to the rebuild. False, with a one-line error, when either
/// server did not answer (the index may then still lack its marker, and is rebuilt again).
bool rebuildIndex(RunStore& store, BoardIndex& index, std::string& error);

}  // namespace cd::server
