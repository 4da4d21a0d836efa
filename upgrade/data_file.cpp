#include "data_file.h"

#include "check_io.h"
#include "data_file_sites.h"
#include "files/file_system.h"
#include "process/process_signals.h"

void EraseDataFile() {
  // Once the file is being erased the erase is finished first: a signal that ends the
  // run meanwhile takes effect after it.
  HoldEndingSignals();
  FileHandle file;
  CheckIo(OpenFileForReading(file, DataFileName), DataFileOpen);
  CheckIo(CloseFile(file), DataFileClose);
  CheckIo(EraseFile(DataFileName), DataFileErase);
  ReleaseEndingSignals();
}
