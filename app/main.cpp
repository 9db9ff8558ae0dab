#include "app/menu.h"
#include "platform/host.h"

int main() {
  return dos::run_program("tessera", [] { tessera::tessera_main(); });
}
