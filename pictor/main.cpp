#include "pictor/pictor.h"
#include "platform/host.h"

int main() {
  return dos::run_program("pictor", [] { tessera::convert_pcx_to_qsp(); });
}
