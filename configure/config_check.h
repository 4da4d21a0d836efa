#pragma once
// Where what the game reads of a tarnwick.cfg edited by hand differs from what the sysop
// sees in a text editor: nothing when the game's three values are the editor's first three
// lines, followed only by blank lines and end-of-file padding; otherwise each difference,
// said truly of the game's reader.  Taken from the reading itself.
#include "config_file.h"

// What a finding is about, for whoever holds it against the reading.
enum class FindingKind : uint8_t {
  Utf16,         // the whole file is UTF-16: the only finding
  ByteOrderMark, // a UTF-8 byte order mark begins line 1
  LineFeeds,     // LFs that follow no CR, read into the value
  LfCr,          // an LF just before the CR that ends the value
  CrCrLf,        // the first CR of CR CR LF ends the value, the rest is an empty one
  TooLong,       // more than 255 characters: the rest of the line is never read
  ControlByte,   // a control character among the value's characters
  Utf8,          // text in UTF-8 among them
  CtrlZ,         // a Ctrl+Z that ends the file within the first three values
  EarlyEnd,      // the file ends before the third line does
  After,         // text after the third line
  Otherwise,     // the line shows otherwise in an editor, for none of the reasons above
};

// One finding: "TARNWICK.CFG: line 2: ...", with its line end.
struct Finding {
  FindingKind kind;
  int line;  // 1 to 3, the value; 4: after the third
  char text[2048 + 320];
};

// At most a few per line and one for what follows the third.
constexpr int MaxFindings = 5 * FieldCount + 1;
struct Findings {
  Finding items[MaxFindings];
  int count = 0;
};

// The findings, each naming the file as fileName.
Findings FindingsOf(const ConfigurationReading& reading, const char* fileName);
