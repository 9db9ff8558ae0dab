#include "pictor/pictor.h"
#include "platform/host.h"

int main() {
  return dos::run_program("pictor", [] { convert_pcx_to_qsp(); });
}
