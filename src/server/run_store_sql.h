#pragma once
// The SQL of the PostgreSQL RunStore: its schema and every statement it prepares. Values are
// never part of these texts; they are bound to the $n parameters.

#include <array>
#include <cstdint>

namespace cd::server::sql {

/// The key of the advisory lock that lets one process at a time create the schema.
constexpr std::int64_t migrationLock = 0x63697479647269;  // "citydri"

/// Statements run in order, in one transaction holding `migrationLock`.
constexpr std::array schema = {
    "CREATE TABLE IF NOT EXISTS players ("
    " id text PRIMARY KEY,"
    " name text,"
    " created timestamptz NOT NULL DEFAULT now())",
    // A session is known by its token's digest alone: the database holds no token that works.
    "CREATE TABLE IF NOT EXISTS sessions ("
    " digest text PRIMARY KEY,"
    " player text NOT NULL REFERENCES players (id),"
    " created timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS tickets ("
    " run text PRIMARY KEY,"
    " player text NOT NULL REFERENCES players (id),"
    " seed bigint NOT NULL CHECK (seed >= 0 AND seed < 9007199254740992),"
    " expires timestamptz NOT NULL,"
    " created timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS runs ("
    " run text PRIMARY KEY REFERENCES tickets (run),"
    " player text NOT NULL REFERENCES players (id),"
    " build text NOT NULL,"
    " claim jsonb NOT NULL,"
    " recording bytea NOT NULL,"
    " sha256 text NOT NULL,"
    " status text NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'accepted', 'rejected')),"
    " result jsonb,"
    " reason text,"
    " ghost bytea,"
    " attempts integer NOT NULL DEFAULT 0,"
    " lease_until timestamptz,"
    " created timestamptz NOT NULL DEFAULT now(),"
    " judged timestamptz)",
    "CREATE INDEX IF NOT EXISTS runs_pending ON runs (created) WHERE status = 'pending'",
    "CREATE INDEX IF NOT EXISTS runs_by_player ON runs (player, created)",
    "CREATE TABLE IF NOT EXISTS bests ("
    " board text NOT NULL,"
    " player text NOT NULL REFERENCES players (id),"
    " score bigint NOT NULL,"
    " run text NOT NULL REFERENCES runs (run),"
    " car integer NOT NULL,"
    " indexed boolean NOT NULL DEFAULT false,"
    " updated timestamptz NOT NULL DEFAULT now(),"
    " PRIMARY KEY (board, player))",
    "CREATE INDEX IF NOT EXISTS bests_unindexed ON bests (updated) WHERE NOT indexed",
};

struct Statement {
  const char* name;
  const char* text;
};

// A player's name as listings show it.
#define CITYDRIFT_SHOWN_NAME "COALESCE(p.name, 'Driver ' || substr(p.id, 1, 6))"

constexpr std::array statements = {
    Statement{"quiet", "SET client_min_messages TO warning"},
    Statement{"ping", "SELECT 1"},
    Statement{"lock_schema", "SELECT pg_advisory_xact_lock($1)"},
    Statement{"add_player", "INSERT INTO players (id) VALUES ($1)"},
    Statement{"add_session", "INSERT INTO sessions (digest, player) VALUES ($1, $2)"},
    Statement{"player_of_digest", "SELECT player FROM sessions WHERE digest = $1"},
    Statement{"set_name", "UPDATE players SET name = $2 WHERE id = $1"},
    Statement{"add_ticket",
              "INSERT INTO tickets (run, player, seed, expires) VALUES ($1, $2, $3, now() + $4 * interval '1 second')"
              " RETURNING floor(extract(epoch FROM expires))::bigint"},
    Statement{"ticket", "SELECT run, player, seed, floor(extract(epoch FROM expires))::bigint FROM tickets WHERE run = $1"},
    Statement{"recent_uploads",
              "SELECT count(*) FROM runs WHERE player = $1 AND created > now() - $2 * interval '1 second'"},
    // Stored only on the player's own ticket, and only once.
    Statement{"add_run",
              "INSERT INTO runs (run, player, build, claim, recording, sha256)"
              " SELECT run, player, $3, $4::jsonb, $5, $6 FROM tickets WHERE run = $1 AND player = $2"
              " ON CONFLICT (run) DO NOTHING RETURNING run"},
    Statement{"run_sha256", "SELECT sha256 FROM runs WHERE run = $1 AND player = $2"},
    Statement{"run", "SELECT run, player, status, result, reason FROM runs WHERE run = $1"},
    Statement{"accepted_recording", "SELECT recording FROM runs WHERE run = $1 AND status = 'accepted'"},
    Statement{"accepted_ghost",
              "SELECT ghost FROM runs WHERE run = $1 AND status = 'accepted' AND ghost IS NOT NULL"},
    Statement{"pending_run",
              "SELECT r.run, r.player, r.build, r.claim, r.recording, t.seed FROM runs r"
              " JOIN tickets t ON t.run = r.run"
              " WHERE r.status = 'pending' AND (r.lease_until IS NULL OR r.lease_until < now())"
              " ORDER BY r.created LIMIT 1 FOR UPDATE OF r SKIP LOCKED"},
    Statement{"lease_run",
              "UPDATE runs SET lease_until = now() + $2 * interval '1 second', attempts = attempts + 1"
              " WHERE run = $1 RETURNING attempts"},
    // A run is judged once: a verdict on a run no longer pending changes nothing. No result
    // and no ghost are kept as none.
    Statement{"judge_run",
              "UPDATE runs SET status = $2, result = NULLIF($3::jsonb, 'null'::jsonb), reason = $4,"
              " ghost = NULLIF($5::bytea, ''::bytea), judged = now(), lease_until = NULL"
              " WHERE run = $1 AND status = 'pending' RETURNING player"},
    Statement{"run_exists", "SELECT 1 FROM runs WHERE run = $1"},
    Statement{"shown_name", "SELECT " CITYDRIFT_SHOWN_NAME " FROM players p WHERE p.id = $1"},
    Statement{"raise_best",
              "INSERT INTO bests (board, player, score, run, car) VALUES ($1, $2, $3, $4, $5)"
              " ON CONFLICT (board, player) DO UPDATE SET score = excluded.score, run = excluded.run,"
              " car = excluded.car, indexed = false, updated = now() WHERE excluded.score > bests.score"
              " RETURNING board"},
    Statement{"unindexed_bests",
              "SELECT b.board, b.player, " CITYDRIFT_SHOWN_NAME ", b.score, b.run, b.car FROM bests b"
              " JOIN players p ON p.id = b.player WHERE NOT b.indexed ORDER BY b.updated, b.board, b.player LIMIT $1"},
    Statement{"mark_indexed",
              "UPDATE bests SET indexed = true WHERE board = $1 AND player = $2 AND run = $3 AND score = $4"},
    Statement{"all_bests",
              "SELECT b.board, b.player, " CITYDRIFT_SHOWN_NAME ", b.score, b.run, b.car FROM bests b"
              " JOIN players p ON p.id = b.player ORDER BY b.board, b.score DESC, b.player DESC"},
    // The players come as a JSON array of strings: one bound value, however many they are.
    Statement{"bests_of",
              "SELECT b.board, b.player, " CITYDRIFT_SHOWN_NAME ", b.score, b.run, b.car FROM bests b"
              " JOIN players p ON p.id = b.player"
              " WHERE b.board = $1 AND b.player IN (SELECT jsonb_array_elements_text($2::jsonb))"},
};

#undef CITYDRIFT_SHOWN_NAME

}  // namespace cd::server::sql
