#include "server/board_index.h"

#include <hiredis/hiredis.h>
#include <signal.h>
#include <sys/time.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace cd::server {
namespace {

// Every board's name, so that a rebuild knows which keys to replace, and the marker that the
// index is whole.
constexpr const char* boardNamesKey = "boards:names";
constexpr const char* builtKey = "boards:built";
// A Redis that stops answering fails a call after this long instead of holding it.
constexpr timeval patience{5, 0};
// Members per ZADD when a board is rebuilt.
constexpr std::size_t membersPerCommand = 1000;

std::string boardKey(const std::string& board) { return "board:{" + board + "}"; }

struct ReplyFree {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

struct ContextFree {
  void operator()(redisContext* context) const { redisFree(context); }
};
using Context = std::unique_ptr<redisContext, ContextFree>;

using Command = std::vector<std::string>;

std::string replyText(const redisReply& reply) { return std::string(reply.str, reply.len); }

// A member's score as Redis writes it: an integer, or a double for one too large to be one.
std::int64_t scoreOf(const redisReply& reply) {
  double score = 0;
  std::from_chars(reply.str, reply.str + reply.len, score);
  return static_cast<std::int64_t>(std::llround(score));
}

// hiredis writes to its socket plainly: a Redis gone away would end the process by SIGPIPE.
// While one lives, that signal is held back on this thread, and one it raised is taken.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
  }
  ~PipeSignalHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipe_;
  sigset_t before_;
  bool wasPending_ = false;
};

class RedisBoardIndex final : public BoardIndex {
 public:
  explicit RedisBoardIndex(std::string socketPath) : socketPath_(std::move(socketPath)) {}

  bool open(std::string& error) {
    context_.reset(redisConnectUnixWithTimeout(socketPath_.c_str(), patience));
    if (!context_) {
      error = "redis: no memory for a connection";
      return false;
    }
    if (context_->err != 0) {
      error = std::string("redis: ") + context_->errstr;
      context_.reset();
      return false;
    }
    redisSetTimeout(context_.get(), patience);
    return true;
  }

  bool raise(const std::vector<Best>& bests, std::string& error) override {
    if (bests.empty()) return true;
    std::vector<Command> commands;
    std::set<std::string> boards;
    for (const Best& best : bests) {
      commands.push_back({"ZADD", boardKey(best.board), "GT", std::to_string(best.score), best.player});
      boards.insert(best.board);
    }
    Command names{"SADD", boardNamesKey};
    names.insert(names.end(), boards.begin(), boards.end());
    commands.push_back(std::move(names));
    return run(commands, error, true).has_value();
  }

  bool built() override {
    std::string error;
    const auto replies = run({{"EXISTS", builtKey}}, error, true);
    return replies && (*replies)[0]->type == REDIS_REPLY_INTEGER && (*replies)[0]->integer == 1;
  }

  bool rebuild(const std::vector<Best>& bests, std::string& error) override {
    std::map<std::string, std::vector<const Best*>> byBoard;
    for (const Best& best : bests) byBoard[best.board].push_back(&best);
    // A board named by a raise between reading the names and replacing them would be left
    // out of both: the names are watched, and the rebuild begun again when they change.
    for (int tries = 0; tries < 5; ++tries) {
      const auto known = run({{"WATCH", boardNamesKey}, {"SMEMBERS", boardNamesKey}}, error, true);
      if (!known) return false;
      std::vector<Command> commands{{"MULTI"}};
      Command del{"DEL", boardNamesKey, builtKey};
      const redisReply& members = *(*known)[1];
      for (std::size_t i = 0; i < members.elements; ++i) del.push_back(boardKey(replyText(*members.element[i])));
      for (const auto& [board, entries] : byBoard) del.push_back(boardKey(board));
      commands.push_back(std::move(del));
      for (const auto& [board, entries] : byBoard) {
        for (std::size_t from = 0; from < entries.size(); from += membersPerCommand) {
          Command zadd{"ZADD", boardKey(board), "GT"};
          for (std::size_t i = from; i < std::min(entries.size(), from + membersPerCommand); ++i) {
            zadd.push_back(std::to_string(entries[i]->score));
            zadd.push_back(entries[i]->player);
          }
          commands.push_back(std::move(zadd));
        }
      }
      if (!byBoard.empty()) {
        Command names{"SADD", boardNamesKey};
        for (const auto& [board, entries] : byBoard) names.push_back(board);
        commands.push_back(std::move(names));
      }
      commands.push_back({"SET", builtKey, "1"});
      commands.push_back({"EXEC"});
      // Not sent again on a new connection: the watch would not be on it.
      const auto replies = run(commands, error, false);
      if (!replies) {
        if (context_) return false;
        continue;
      }
      const redisReply& exec = *replies->back();
      if (exec.type == REDIS_REPLY_NIL) continue;
      for (std::size_t i = 0; i < exec.elements; ++i) {
        if (exec.element[i]->type == REDIS_REPLY_ERROR) {
          error = "redis: " + replyText(*exec.element[i]);
          return false;
        }
      }
      return true;
    }
    if (error.empty()) error = "redis: the boards kept changing during the rebuild";
    return false;
  }

  std::vector<RankedPlayer> top(const std::string& board, int n, std::string& error) override {
    if (n <= 0) return {};
    return range(board, 0, n - 1, error);
  }

  std::vector<RankedPlayer> around(const std::string& board, const std::string& player, int n,
                                   std::string& error) override {
    const auto at = rankFrom(board, player, error);
    if (!at) return {};
    const std::int64_t side = std::max(n, 0);
    return range(board, std::max<std::int64_t>(*at - side, 0), *at + side, error);
  }

  std::optional<std::int64_t> rank(const std::string& board, const std::string& player) override {
    std::string error;
    const auto at = rankFrom(board, player, error);
    if (!at) return std::nullopt;
    return *at + 1;
  }

 private:
  // The player's place from 0, the best; nothing when it has none.
  std::optional<std::int64_t> rankFrom(const std::string& board, const std::string& player, std::string& error) {
    const auto replies = run({{"ZREVRANK", boardKey(board), player}}, error, true);
    if (!replies || (*replies)[0]->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return (*replies)[0]->integer;
  }

  std::vector<RankedPlayer> range(const std::string& board, std::int64_t from, std::int64_t to, std::string& error) {
    const auto replies =
        run({{"ZREVRANGE", boardKey(board), std::to_string(from), std::to_string(to), "WITHSCORES"}}, error, true);
    if (!replies) return {};
    const redisReply& list = *(*replies)[0];
    std::vector<RankedPlayer> ranked;
    for (std::size_t i = 0; i + 1 < list.elements; i += 2) {
      ranked.push_back(RankedPlayer{.rank = from + 1 + static_cast<std::int64_t>(i / 2),
                                    .player = replyText(*list.element[i]),
                                    .score = scoreOf(*list.element[i + 1])});
    }
    return ranked;
  }

  // Sends `commands` at once and reads their replies, in argv form alone so that no value is
  // ever read as a command. A connection found broken is opened again and, when `again`, the
  // commands sent once more. Nothing, with the error, when any command failed.
  std::optional<std::vector<Reply>> run(const std::vector<Command>& commands, std::string& error, bool again) {
    const PipeSignalHeld held;
    for (int tries = 0; tries < (again ? 2 : 1); ++tries) {
      if (!context_ && !open(error)) return std::nullopt;
      for (const Command& command : commands) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& arg : command) {
          argv.push_back(arg.data());
          lengths.push_back(arg.size());
        }
        redisAppendCommandArgv(context_.get(), static_cast<int>(argv.size()), argv.data(), lengths.data());
      }
      std::vector<Reply> replies;
      for (std::size_t i = 0; i < commands.size(); ++i) {
        void* reply = nullptr;
        if (redisGetReply(context_.get(), &reply) != REDIS_OK) break;
        replies.emplace_back(static_cast<redisReply*>(reply));
      }
      if (replies.size() < commands.size()) {
        error = std::string("redis: ") + (context_->errstr[0] != '\0' ? context_->errstr : "the connection broke");
        context_.reset();
        continue;
      }
      for (const Reply& reply : replies) {
        if (reply->type == REDIS_REPLY_ERROR) {
          error = "redis: " + replyText(*reply);
          return std::nullopt;
        }
      }
      return replies;
    }
    return std::nullopt;
  }

  std::string socketPath_;
  Context context_;
};

}  // namespace

std::unique_ptr<BoardIndex> BoardIndex::connect(const std::string& socketPath, std::string& error) {
  auto index = std::make_unique<RedisBoardIndex>(socketPath);
  if (!index->open(error)) return nullptr;
  return index;
}

}  // namespace cd::server
