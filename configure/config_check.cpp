#include "config_check.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace {

// The fields from `first` to the last, as words: "the BBS name and the door file path".
struct FieldList {
  char text[96];
};
FieldList FieldsFrom(int first) {
  FieldList list{};
  int used = 0;
  for (int k = first; k < FieldCount; ++k) {
    const char* joint = k == first ? "" : k == FieldCount - 1 ? " and " : ", ";
    used += std::snprintf(list.text + used, sizeof list.text - static_cast<size_t>(used), "%s%s", joint,
                          FieldTable[k].words);
  }
  return list;
}

// " (the BBS name and the door file path are empty)" for the fields after `line`, or "".
struct EmptiedNote {
  char text[112];
};
EmptiedNote EmptiedAfter(int line) {
  EmptiedNote note{};
  if (line + 1 < FieldCount)
    std::snprintf(note.text, sizeof note.text, " (%s %s empty)", FieldsFrom(line + 1).text,
                  line + 2 < FieldCount ? "are" : "is");
  return note;
}

__attribute__((format(printf, 3, 4))) void Add(Findings& findings, int line, const char* format, ...) {
  if (findings.count == MaxFindings) return;
  Finding& finding = findings.items[findings.count++];
  const int used = std::snprintf(finding.text, sizeof finding.text, "%s: line %d: ", ConfigurationFileName, line + 1);
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(finding.text + used, sizeof finding.text - static_cast<size_t>(used) - 1, format, arguments);
  va_end(arguments);
  int length = 0;
  while (finding.text[length] != '\0') ++length;
  finding.text[length] = '\n';
  finding.text[length + 1] = '\0';
}

void LineFeedsFound(Findings& findings, int k, const LineReading& line) {
  const bool toTheEnd = line.end == LineEnd::FileEnd || line.end == LineEnd::CtrlZ;
  if (toTheEnd && k == 0)
    Add(findings, k, "the lines end in LF only; the game reads the whole file as one line%s",
        EmptiedAfter(k).text);
  else if (toTheEnd && line.lineFeeds == 1)
    Add(findings, k, "the line ends in LF only, not CR LF; the game takes the LF as part of %s%s", FieldTable[k].words,
        EmptiedAfter(k).text);
  else if (toTheEnd)
    Add(findings, k, "the lines end in LF only from here on; the game reads the rest of the file as %s%s",
        FieldTable[k].words, EmptiedAfter(k).text);
  else if (line.lineFeeds == 1)
    Add(findings, k, "a line ends in LF only, not CR LF; the game reads it and the next line as one, %s, LF and all",
        FieldTable[k].words);
  else
    Add(findings, k, "%" PRId64 " lines end in LF only, not CR LF; the game reads them and the next line as one, "
        "%s, LFs and all", line.lineFeeds, FieldTable[k].words);
}

void CtrlZFound(Findings& findings, int k, const LineReading& line, bool bytesAfter) {
  const char* rest = bytesAfter ? "; the rest of the file is never read, and a save drops it" : "";
  if (line.length == 0)
    Add(findings, k, "a Ctrl+Z ends the file before this line; the game reads %s as empty%s", FieldsFrom(k).text,
        rest);
  else if (k + 1 < FieldCount)
    Add(findings, k, "a Ctrl+Z ends the file inside %s; the game reads it only up to there, and %s as empty%s",
        FieldTable[k].words, FieldsFrom(k + 1).text, rest);
  else
    Add(findings, k, "a Ctrl+Z ends the file inside %s; the game reads it only up to there%s", FieldTable[k].words,
        rest);
}

void EarlyEndFound(Findings& findings, int k, const LineReading& line) {
  if (line.length > 0)
    Add(findings, k, "the file ends in this line, with no line end; the game reads %s as empty",
        FieldsFrom(k + 1).text);
  else if (k == 0)
    Add(findings, k, "the file is empty; the game reads all three values as empty");
  else
    Add(findings, k, "the file ends before this line, after %d line%s; the game reads %s as empty", k,
        k == 1 ? "" : "s", FieldsFrom(k).text);
}

}  // namespace

Findings FindingsOf(const ConfigurationReading& reading) {
  Findings findings;
  bool endSaid = false;  // the game's early end of the file is told once, where it happens
  bool endedByCtrlZ = false;
  for (int k = 0; k < FieldCount && !endSaid; ++k) {
    const LineReading& line = reading.lines[k];
    if (line.end == LineEnd::NotReached) {
      EarlyEndFound(findings, k, line);
      break;
    }
    if (line.lineFeeds > 0) {
      LineFeedsFound(findings, k, line);
      endSaid = line.end == LineEnd::FileEnd || line.end == LineEnd::CtrlZ;
    }
    if (line.length > ShortString::Capacity)
      Add(findings, k, "%s is %" PRId64 " characters long; the game reads only the first %d, and a save keeps "
          "only those", FieldTable[k].words, line.length, ShortString::Capacity);
    if (line.controlCode >= 0)
      Add(findings, k, "%s holds a control character (code %d) at column %" PRId64
          "; the game takes it as part of the value", FieldTable[k].words, line.controlCode, line.controlColumn);
    if (line.end == LineEnd::CtrlZ) {
      endedByCtrlZ = true;
      // One Ctrl-Z as the file's last byte, after the third value, is the old end-of-file
      // mark and changes nothing; after LFs already told, it adds nothing either.
      const bool harmless = !reading.bytesAfter && (endSaid || (k == FieldCount - 1 && line.length > 0));
      if (!harmless) CtrlZFound(findings, k, line, reading.bytesAfter);
      endSaid = true;
    } else if (line.end == LineEnd::FileEnd && !endSaid && (line.length == 0 || k < FieldCount - 1)) {
      EarlyEndFound(findings, k, line);
      endSaid = true;
    }
  }
  if (reading.bytesAfter && !endedByCtrlZ)
    Add(findings, FieldCount, "the file goes on after the third line; the game never reads it, and a save drops it");
  return findings;
}
