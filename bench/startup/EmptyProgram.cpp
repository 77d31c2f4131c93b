// The baseline of the start-up benchmark: a program that does nothing but say so, linked against
// the same libraries as keltar-demo, so that loading and relocating them is the whole of its start.
#include <cstdio>

int main() {
  std::puts("ready");
  std::fflush(stdout);
  return 0;
}
