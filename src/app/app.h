#pragma once
// The citydrift program: the game, and its support commands.

namespace cd::app {

/// Runs the program with the command line; returns the process exit code
/// (0 success, 1 a failed run, 2 a bad command line).
int run(int argc, char** argv);

}  // namespace cd::app
