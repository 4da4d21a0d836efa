#include "console.h"
#include "upgrade_program.h"

int main() {
  OpenConsole("upgrade");
  RunUpgrade();
}
