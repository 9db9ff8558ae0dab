/*
 * Runs tessera_main through the platform's run_program, whose result becomes the exit status.
 */
#include "platform/host.h"
#include "shell/menu.h"

int main() {
  return dos::run_program("tessera", [] { tessera_main(); });
}
