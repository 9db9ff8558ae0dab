#include "platform/host.h"

void convert_pcx_to_qsp();

int main() { return dos::run_program("pictor", [] { convert_pcx_to_qsp(); }); }
