/*
 * Reads the store's bests twice, before and after the index is replaced, and stops at the first
 * failing step with its error.
 */
#include "server/index_repair.h"

namespace cd::server {

bool rebuildIndex(RunStore& store, BoardIndex& index, std::string& error) {
  error.clear();
  const std::vector<Best> first = store.allBests(error);
  if (!error.empty() || !index.rebuild(first, error)) return false;
  const std::vector<Best> second = store.allBests(error);
  if (!error.empty() || !index.raise(second, error)) return false;
  return store.markIndexed(second, error);
}

}  // namespace cd::server
