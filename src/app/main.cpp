/*
 * Hands the process arguments to run and returns its result as the exit status.
 */
#include "app/app.h"

int main(int argc, char** argv) { return cd::app::run(argc, argv); }
