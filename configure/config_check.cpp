/*
 * Turns the record of how the game read its configuration file into worded findings about what a
 * text editor would show differently. FindingsOf returns none when values and editor agree;
 * otherwise it visits the lines in order, and LineFound passes what it meets to the helper for
 * that case. The helpers add to one shared Report through Add. The endSaid flag goes from line to
 * line and keeps the early end of the file from being told twice, so the lines have to be taken
 * from first to last.
 */
#include "config_check.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "utf8.h"

namespace {

constexpr uint8_t LineFeed = 10;

// The fields from `first` to the last, as words: "the BBS name and the door file path".
struct FieldList {
  char text[96];
};
// The test for the first field comes before the one for the last, so a single field gets no joint:
// from 2 the text is just "the door file path". From FieldCount on it is empty.
FieldList FieldsFrom(int first) {
  FieldList list{};
  int used = 0;
  for (int k = first; k < FieldCount; ++k) {
    const char* joint = k == first ? "" : k == FieldCount - 1 ? " and " : ", ";
    // used grows by the length snprintf wanted to write, so all words and joints must fit in text,
    // or the size left would wrap round. The three fields together take 53 of the 96 bytes.
    used += std::snprintf(list.text + used, sizeof list.text - static_cast<size_t>(used), "%s%s", joint,
                          FieldTable[k].words);
  }
  return list;
}

// ", and the BBS name and the door file path as empty" for the fields after `line`, or "".
struct EmptiedNote {
  char text[112];
};
EmptiedNote EmptiedAfter(int line) {
  EmptiedNote note{};
  if (line + 1 < FieldCount) std::snprintf(note.text, sizeof note.text, ", and %s as empty", FieldsFrom(line + 1).text);
  return note;
}

// Refers to the caller's reading and file name without owning them, so both must outlive it; only
// the findings are handed back.
struct Report {
  const ConfigurationReading& reading;
  const char* fileName;
  Findings findings;
};

__attribute__((format(printf, 4, 5))) void Add(Report& report, FindingKind kind, int line, const char* format, ...) {
  Findings& findings = report.findings;
  // A full list drops further findings without a word.
  if (findings.count == MaxFindings) return;
  Finding& finding = findings.items[findings.count++];
  finding.kind = kind;
  finding.line = line + 1;
  const int used = std::snprintf(finding.text, sizeof finding.text, "%s: line %d: ", report.fileName, line + 1);
  va_list arguments;
  va_start(arguments, format);
  // Offers one byte less than is left, to keep room for the line end: in 2368 bytes the longest
  // text stops at index 2365, the LF goes to 2366 and the NUL to 2367.
  std::vsnprintf(finding.text + used, sizeof finding.text - static_cast<size_t>(used) - 1, format, arguments);
  va_end(arguments);
  // Counted afresh, since vsnprintf returns the length before any cut, which may lie past the
  // array.
  int length = 0;
  while (finding.text[length] != '\0') ++length;
  finding.text[length] = '\n';
  finding.text[length + 1] = '\0';
}

bool StartsWithByteOrderMark(const ConfigurationReading& reading) {
  return reading.headLength >= 3 && reading.head[0] == 0xEF && reading.head[1] == 0xBB && reading.head[2] == 0xBF;
}

// UTF-16 by its byte order mark, or by ASCII text with a NUL before or after each byte.
bool IsUtf16(const ConfigurationReading& reading) {
  const uint8_t* h = reading.head;
  if (reading.headLength >= 2 && ((h[0] == 0xFF && h[1] == 0xFE) || (h[0] == 0xFE && h[1] == 0xFF))) return true;
  if (reading.headLength < 4) return false;
  auto ascii = [](uint8_t c) { return c != 0 && c < 128; };
  // Without a mark, two characters in a row must fit the pattern: 41 00 42 00 or 00 41 00 42 for
  // "AB". Hence the four bytes asked for above.
  return (ascii(h[0]) && h[1] == 0 && ascii(h[2]) && h[3] == 0) || (h[0] == 0 && ascii(h[1]) && h[2] == 0 && ascii(h[3]));
}

// The column (from 1) of the value's first control character other than LF, 0: none.
int ControlColumn(const ShortString& value) {
  // Looks only at the characters kept in the value. A tab counts as a control character; an LF is
  // passed over because LineFeedsFound tells of it.
  for (int i = 0; i < value.length; ++i)
    if ((value[i] < 32 && value[i] != LineFeed) || value[i] == 127) return i + 1;
  return 0;
}

// The column of the first character in UTF-8 of more than one byte, from `from`; 0: none.
int Utf8Column(const ShortString& value, int from) {
  for (int i = from; i < value.length; ++i) {
    if (value[i] < 0x80) continue;
    Utf8Reader reader;
    // A high byte that starts no sequence, or whose sequence breaks off or runs into the end of
    // the value, is no proof of UTF-8, and the search goes on at the next byte. For "Caf" followed
    // by C3 A9 the result is 4.
    if (StartUtf8(reader, value[i]) != Utf8Step::More) continue;
    int j = i + 1;
    Utf8Step step = Utf8Step::More;
    while (step == Utf8Step::More && j < value.length) step = ContinueUtf8(reader, value[j++]);
    if (step == Utf8Step::Character) return i + 1;
  }
  return 0;
}

// Whether each of the three values shows in an editor as the game takes it.
bool ValuesShowAsRead(const ConfigurationReading& reading) {
  // The view alone is not enough: control characters and UTF-8 text are looked for as well, and
  // either one sends FindingsOf on to its line by line search.
  if (!ViewShowsValues(reading.view, reading.values.data())) return false;
  for (const ShortString& value : reading.values)
    if (ControlColumn(value) != 0 || Utf8Column(value, 0) != 0) return false;
  return true;
}

// Expects at least one LF in the line. If the line ran to the game's end of the file, one finding
// covers that end too, with the fields left empty; if a CR ended it, there may be two findings.
void LineFeedsFound(Report& report, int k, const LineReading& line) {
  const bool toTheEnd = line.end == LineEnd::FileEnd || line.end == LineEnd::CtrlZ;
  const char* upTo = line.end == LineEnd::CtrlZ ? ", up to its Ctrl+Z," : "";
  const bool lastIsLf = line.lastByte == LineFeed;
  // "a LF b LF" at the top of the file is told as the whole file in one line, while a lone "a LF"
  // falls to the next branch, since only its line end is wrong.
  if (toTheEnd && k == 0 && !(line.lineFeeds == 1 && lastIsLf)) {
    Add(report, FindingKind::LineFeeds, k, "the lines end in LF only; the game reads the whole file%s as one line, %s%s",
        upTo, FieldTable[k].words, EmptiedAfter(k).text);
  } else if (toTheEnd && line.lineFeeds == 1 && lastIsLf) {
    Add(report, FindingKind::LineFeeds, k, "the line ends in LF only, not CR LF; the game takes the LF as part of %s%s",
        FieldTable[k].words, EmptiedAfter(k).text);
  } else if (toTheEnd) {
    Add(report, FindingKind::LineFeeds, k,
        "the lines end in LF only from here on; the game reads the rest of the file%s as one line, %s%s", upTo,
        FieldTable[k].words, EmptiedAfter(k).text);
  } else {
    // An LF right before the CR joins no lines and is told apart. "a LF b CR LF" gives joined 1;
    // "a LF CR" gives 0 and only the LF CR finding; "a LF b LF CR" gives both.
    const int64_t joined = line.lineFeeds - (lastIsLf ? 1 : 0);
    if (joined == 1)
      Add(report, FindingKind::LineFeeds, k,
          "a line ends in LF only, not CR LF; the game reads it and the next line as one, %s, LF and all",
          FieldTable[k].words);
    else if (joined > 1)
      Add(report, FindingKind::LineFeeds, k,
          "%" PRId64 " lines end in LF only, not CR LF; the game reads them and the next line as one, %s, LFs and all",
          joined, FieldTable[k].words);
    if (lastIsLf)
      Add(report, FindingKind::LfCr, k,
          "the line ends in LF CR, not CR LF; the game takes the LF as part of %s and the CR as its end",
          FieldTable[k].words);
  }
}

void CtrlZFound(Report& report, int k, const LineReading& line) {
  const char* rest = report.reading.bytesAfter ? "; the rest of the file is never read, and a save drops it" : "";
  // LineFound leaves its own length finding out for a line ended by Ctrl+Z, so the cut is told
  // here.
  if (line.length > ShortString::Capacity)
    Add(report, FindingKind::CtrlZ, k,
        "%s is %" PRId64 " characters long, up to a Ctrl+Z that ends the file; the game reads only the first %d%s%s",
        FieldTable[k].words, line.length, ShortString::Capacity, EmptiedAfter(k).text, rest);
  else if (line.length == 0)
    Add(report, FindingKind::CtrlZ, k, "a Ctrl+Z ends the file before this line; the game reads %s as empty%s",
        FieldsFrom(k).text, rest);
  else if (k + 1 < FieldCount || report.reading.otherBytesAfter)
    Add(report, FindingKind::CtrlZ, k,
        "a Ctrl+Z at column %" PRId64 " ends the file; the game reads %s only up to there%s%s", line.length + 1,
        FieldTable[k].words, EmptiedAfter(k).text, rest);
}

// LineFound sends the last line here only when it is empty, so FieldsFrom(k + 1) has a field to
// name. A line never reached has length 0 and k above 0, and takes the last branch.
void EarlyEndFound(Report& report, int k, const LineReading& line) {
  if (line.length > 0)
    Add(report, FindingKind::EarlyEnd, k, "the file ends in this line, with no line end; the game reads %s as empty",
        FieldsFrom(k + 1).text);
  else if (k == 0)
    Add(report, FindingKind::EarlyEnd, k, "the file is empty; the game reads all three values as empty");
  else
    Add(report, FindingKind::EarlyEnd, k, "the file ends before this line, after %d line%s; the game reads %s as empty",
        k, k == 1 ? "" : "s", FieldsFrom(k).text);
}

// CR CR LF, as a file converted to CR LF twice ends its lines: the game ends the value at
// the first CR and reads the CR LF after it as an empty line.
bool EndsInCrCrLf(const ConfigurationReading& reading, int k) {
  const LineReading& line = reading.lines[k];
  // The last field is ruled out because the proof lies in the next line's reading, which it does
  // not have; CrCrLfFound relies on this for FieldTable[k + 1].
  if (k + 1 >= FieldCount || line.end != LineEnd::CrAlone || !line.crFollows) return false;
  const LineReading& next = reading.lines[k + 1];
  return next.length == 0 && next.end == LineEnd::CrLf;
}

void CrCrLfFound(Report& report, int k) {
  // From the first line, the second value is empty and the third comes from the file's next line;
  // from the second line, the third value is empty and no line is left to take.
  if (k + 2 < FieldCount)
    Add(report, FindingKind::CrCrLf, k,
        "the line ends in CR CR LF; the game ends it at the first CR and reads the CR LF as an empty line: %s is read "
        "as empty, and %s from the next line",
        FieldTable[k + 1].words, FieldsFrom(k + 2).text);
  else
    Add(report, FindingKind::CrCrLf, k,
        "the line ends in CR CR LF; the game ends it at the first CR and reads the CR LF as an empty line: %s is read "
        "as empty, and the next line is never read",
        FieldTable[k + 1].words);
}

// What the game makes of one line that it reached.
void LineFound(Report& report, int k, bool& endSaid) {
  const ConfigurationReading& reading = report.reading;
  const LineReading& line = reading.lines[k];
  const ShortString& value = reading.values[k];
  const bool withMark = k == 0 && StartsWithByteOrderMark(reading);
  if (withMark)
    Add(report, FindingKind::ByteOrderMark, k,
        "the file begins with a UTF-8 byte order mark; the game reads its 3 bytes as the start of %s",
        FieldTable[k].words);
  if (line.lineFeeds > 0) {
    LineFeedsFound(report, k, line);
    // The finding on line feeds has already named the fields left empty, so the branches for
    // Ctrl+Z and early end below must stay quiet.
    endSaid = line.end == LineEnd::FileEnd || line.end == LineEnd::CtrlZ;
  }
  if (EndsInCrCrLf(reading, k)) CrCrLfFound(report, k);
  // What lies past the cut is never read: nothing there is told but the cut itself.
  if (line.length > ShortString::Capacity && line.end != LineEnd::CtrlZ)
    Add(report, FindingKind::TooLong, k,
        "%s is %" PRId64 " characters long; the game reads only the first %d, and a save keeps only those",
        FieldTable[k].words, line.length, ShortString::Capacity);
  if (const int column = ControlColumn(value))
    Add(report, FindingKind::ControlByte, k,
        "%s holds a control character (code %d) at column %d; the game takes it as part of the value",
        FieldTable[k].words, value[column - 1], column);
  // Starts after the 3 bytes of the mark, which has its own finding; otherwise the mark itself
  // would be taken for text.
  if (const int column = Utf8Column(value, withMark ? 3 : 0))
    Add(report, FindingKind::Utf8, k,
        "%s holds text in UTF-8 from column %d; the game shows each of its bytes as a character of code page 437",
        FieldTable[k].words, column);
  if (line.end == LineEnd::CtrlZ && !endSaid) {
    CtrlZFound(report, k, line);
    endSaid = true;
  } else if (line.end == LineEnd::FileEnd && !endSaid && (line.length == 0 || k + 1 < FieldCount)) {
    EarlyEndFound(report, k, line);
    endSaid = true;
  }
  // Also set when the end needed no finding, such as a third line with text but no line end.
  endSaid = endSaid || line.end == LineEnd::CtrlZ || line.end == LineEnd::FileEnd;
}

// The first value an editor shows otherwise, when no reason above was found.
void OtherwiseFound(Report& report) {
  const EditorView& view = report.reading.view;
  for (int k = 0; k < FieldCount; ++k) {
    const EditorLine& line = view.lines[k];
    bool same = line.shown == report.reading.values[k].length;
    for (int i = 0; same && i < line.shown; ++i) same = line.text[i] == report.reading.values[k][i];
    // The last field is named even if it matches, so that a file judged different never comes out
    // with an empty list.
    if (!same || k == FieldCount - 1) {
      Add(report, FindingKind::Otherwise, k,
          "a text editor shows this line otherwise than the game reads %s (%d characters)", FieldTable[k].words,
          report.reading.values[k].length);
      return;
    }
  }
}

}  // namespace

Findings FindingsOf(const ConfigurationReading& reading, const char* fileName) {
  Report report{reading, fileName, {}};
  if (ValuesShowAsRead(reading)) return report.findings;
  if (IsUtf16(reading)) {
    Add(report, FindingKind::Utf16, 0,
        "the file is UTF-16 text, two bytes to a character; the game reads it byte by byte as code page 437, NULs "
        "and all: save it as plain text");
    return report.findings;
  }
  bool endSaid = false;  // the game's early end of the file is told once, where it happens
  for (int k = 0; k < FieldCount; ++k) {
    // endSaid is still false here when a CR was followed at once by a Ctrl+Z or the end of the
    // file: the line before counts as ended by its CR, and the end has yet to be told.
    if (reading.lines[k].end == LineEnd::NotReached) {
      if (endSaid) break;
      if (reading.endedByCtrlZ)
        Add(report, FindingKind::CtrlZ, k, "a Ctrl+Z ends the file before this line; the game reads %s as empty%s",
            FieldsFrom(k).text, reading.bytesAfter ? "; the rest of the file is never read, and a save drops it" : "");
      else
        EarlyEndFound(report, k, reading.lines[k]);
      break;
    }
    LineFound(report, k, endSaid);
  }
  // After a Ctrl+Z the findings on it already speak of the rest of the file.
  if (reading.otherBytesAfter && !reading.endedByCtrlZ)
    Add(report, FindingKind::After, FieldCount,
        "the file goes on after the third line; the game never reads it, and a save drops it");
  if (report.findings.count == 0) OtherwiseFound(report);
  return report.findings;
}
