/*
 * Erases the old data file in three checked steps, closing the handle before the erase.
 */
#include "data_file.h"

#include "check_io.h"
#include "data_file_sites.h"
#include "files/file_system.h"

void EraseDataFile() {
  FileHandle file;
  CheckIo(OpenFileForReading(file, DataFileName), DataFileOpen);
  CheckIo(CloseFile(file), DataFileClose);
  CheckIo(EraseFile(DataFileName), DataFileErase);
}
