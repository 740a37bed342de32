#include <cstdio>

#include "platform/core/engine.h"

int main() {
  platform::Engine engine;
  for (int i = 0; i < 10; ++i) engine.Tick(1.0f / 60.0f);
  std::puts("tether");
  return 0;
}
