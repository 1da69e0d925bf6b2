/*
 * Passes the command line to RunMouseCtl and returns its exit code.
 */
#include "cli/mousectl.h"

int main(int argc, char** argv) {
  return vermio::RunMouseCtl(argc, argv);
}
