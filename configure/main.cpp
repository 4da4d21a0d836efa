#include "configure_program.h"
#include "console.h"

int main() {
  OpenConsole("configure");
  RunConfigure();
}
