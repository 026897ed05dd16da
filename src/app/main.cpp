// Program entry.
#include <cstdio>

#include "build_config.h"

int main() {
  printf("Tumbleford: Recompiled (Norvale) %s\n", tf::build::kVersion);
  return 0;
}
