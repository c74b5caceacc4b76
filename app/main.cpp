#include <cstdio>

int main() {
  std::puts("htmlbatch: the window is not built yet");
  return 0;
}
