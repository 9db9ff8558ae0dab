// The baseline of tessera's start-up: a C++ program that only prints a line, built with the same
// compiler, options and C++ runtime (libstdc++, linked the same way) as tessera.
#include <iostream>

int main() {
  std::cout << "tessera 1.0.0\n";
  return 0;
}
