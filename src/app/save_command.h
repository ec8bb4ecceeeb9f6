#pragma once
// The support commands that inspect and reset the save store.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace cd::app {

/// One logical entry as `save show` prints it.
struct SaveEntryView {
  std::string name;
  std::string value;  // decoded text of the primary copy ("" when it is missing)
  bool ok = false;    // both copies present and agreeing
};

struct SaveReport {
  std::vector<SaveEntryView> entries;  // sorted by name
  int unknown = 0;                     // physical keys of no known name
};

/// Reads physical entries as the store holds them and pairs them up under the names the
/// game knows.
SaveReport describeSave(const std::vector<std::pair<std::string, std::string>>& physical);

/// `citydrift save show`: prints the report of the store in folder, which it only reads.
/// 1, after one line on standard error, when the store cannot be read or is not ours.
int saveShow(const std::string& folder, std::FILE* out);
/// `citydrift save reset`: deletes every entry after asking on in/out (unless yes). 1 when
/// the answer is not yes, or (after one line on standard error) when the store cannot be
/// read, is not ours or cannot be written; the store is then left as it was.
int saveReset(const std::string& folder, bool yes, std::FILE* in, std::FILE* out);

}  // namespace cd::app
