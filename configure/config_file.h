#pragma once
// The game's configuration file "tarnwick.cfg": three values, one per line, CR LF.
#include <array>
#include <cstdint>

#include "config_fields.h"
#include "editor_view.h"
#include "short_string.h"

constexpr const char* ConfigurationFileName = "tarnwick.cfg";

// One value per field (config_fields.h), in the order of the file's lines: the sysop's
// name, the BBS name, the path and name of the door information file.
using FieldValues = std::array<ShortString, FieldCount>;
// The check holds the editor's view of the file's first lines against the values.
static_assert(ViewedLines == FieldCount, "the editor's view has one line per field");

// How much of the file the reader takes at a time: tests put bytes at the edges.
constexpr int ConfigurationBlockSize = 256 * 1024;

// Whether the file is there (an ordinary file matches its name); a look that failed ends
// the run with the error it is, never taken for "no file".
bool ConfigurationFilePresent();
// Creates the file with the default values, only where no file is: one that has come
// meanwhile is kept (and read next).
void WriteDefaultConfiguration();
// Reads the file's first three lines; a shorter file gives empty values.
FieldValues LoadConfiguration();
void SaveConfiguration(const FieldValues& values);
// Removes what saves killed before their end left beside the file (never an error): for
// the runs that save.
void RemoveLeftoverSaves();
// Keeps every other update of the file out from here to the end of the run, so that two
// updates at once both take effect: the lock of the file itself, taken before its read
// (waits at most ten seconds for another; error 5 after that).  False when no file is
// there to lock.
bool LockConfigurationUpdate();
// At the form's save: under the update lock, the file read again; each field the user
// left as it was loaded takes what the file holds now, so that an update made while
// the form was open is kept.
void MergeWithTheFile(FieldValues& values, const FieldValues& loaded);

// How the game's reading met each line, for telling a sysop what a file edited by hand
// gives: the reading is the one LoadConfiguration does, so the two cannot disagree.
enum class LineEnd : uint8_t {
  CrLf,
  CrAlone,     // a CR with no LF after it: still a line end
  CtrlZ,       // the end of the file for the game, wherever it stands
  FileEnd,     // the file's last byte came before any line end
  NotReached,  // the file had ended before this line
};
struct LineReading {
  LineEnd end = LineEnd::NotReached;
  int64_t length = 0;     // characters before the line's end; the value keeps 255 of them
  int64_t lineFeeds = 0;  // LFs that follow no CR: ordinary characters of the line
  uint8_t lastByte = 0;   // the line's last character (an LF just before its CR...), 0: none
  bool crFollows = false; // a CR alone that has another CR right after it
};
struct ConfigurationReading {
  FieldValues values;
  std::array<LineReading, FieldCount> lines;
  bool endedByCtrlZ = false;     // the game's end of the file was a Ctrl-Z
  bool bytesAfter = false;       // bytes past where the game stops: after the third line's end
                                 // or after a Ctrl-Z
  bool otherBytesAfter = false;  // of those, one that is no line end, blank or padding
  uint8_t head[4] = {};          // the file's first bytes
  int headLength = 0;
  EditorView view;               // the whole file as a text editor shows it
};
// Reads the file as LoadConfiguration does and says how, and reads the rest of it as a
// text editor would show it; removes and writes nothing.
ConfigurationReading ReadConfiguration();
