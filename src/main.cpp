/*
 * Passes the command line to vq::cli::main and returns its result.
 */
#include "cli/cli.h"

int main(int argc, char** argv) { return vq::cli::main(argc, argv); }
