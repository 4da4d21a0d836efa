#include "upgrade_program.h"

#include "check_io.h"
#include "console.h"
#include "files/file_system.h"
#include "helpers.h"
#include "yes_no_question.h"

namespace {

constexpr const char* DataFileName = "baseball.dat";

// Opening proves the file can be read before it is erased by name.
void EraseDataFile() {
  FileHandle file;
  CheckIo(OpenFileForReading(file, DataFileName), IoSite::UpgradeOpen);
  CheckIo(CloseFile(file), IoSite::UpgradeClose);
  CheckIo(EraseFile(DataFileName), IoSite::UpgradeErase);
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
