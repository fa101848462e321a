#include "run/driver.h"
#include "run/system_platform.h"

int main() {
  vq::SystemPlatform pf;
  return vq::run_program(pf);
}
