/*
 * Asks on a cleared screen, then erases the file if present; either answer ends with status 0.
 */
#include "upgrade_program.h"

#include "console.h"
#include "data_file.h"
#include "data_file_sites.h"
#include "file_exists.h"
#include "yes_no_question.h"

void RunUpgrade() {
  ClearScreen();
  PutLine("Varnholt Version Upgrade Program");
  PutLine("I Am Going To Delete The Old Baseball.Dat File");
  PutText("Continue? (Y/N)");
  // Anything but a capital N goes on to the erase.
  if (WaitYesOrNo() == 'N') {
    PutLine("");
    PutLine("Aborted ...");
    EndProgram(0);
  }
  if (FileExists(DataFileName, DataFileFind)) EraseDataFile();
  PutLine("");
  PutLine("Done ...");
  EndProgram(0);
}
