#include <cstdio>

int main() {
  std::puts("kiddoc");
  return 0;
}
