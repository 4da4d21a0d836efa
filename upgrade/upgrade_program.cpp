#include "upgrade_program.h"

#include "console.h"
#include "data_file_sites.h"
#include "files/file_system.h"
#include "helpers.h"
#include "no_terminal.h"
#include "yes_no_question.h"

namespace {

// Opening proves the file can be read before it is erased by name.
void EraseDataFile() {
  FileHandle file;
  CheckIo(OpenFileForReading(file, DataFileName), DataFileOpen);
  CheckIo(CloseFile(file), DataFileClose);
  CheckIo(EraseFile(DataFileName), DataFileErase);
}

}  // namespace

void RunUpgrade() {
  ClearScreen();
  PutLine("Varnholt Version Upgrade Program");
  PutLine("I Am Going To Delete The Old Baseball.Dat File");
  PutText("Continue? (Y/N)");
  if (WaitYesOrNo() == 'N') {
    PutLine("");
    PutLine("Aborted ...");
    EndProgram(0);
  }
  if (FileExists(DataFileName)) EraseDataFile();
  PutLine("");
  PutLine("Done ...");
  EndProgram(0);
}

void RunUpgradeAnswered() {
  OpenConsole(NoTerminalDevice());
  if (FileExists(DataFileName)) EraseDataFile();
  EndProgram(0);
}
