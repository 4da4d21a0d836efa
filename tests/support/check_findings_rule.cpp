/*
 * Works out from the file's bytes what an editor shows, then holds the findings to it.
 * BrokenCheckRule first asks EditorShowsValues, which cuts the file with EditorLines and compares
 * the lines with the values the game's reader gave; there must be findings exactly when that
 * comparison fails. BrokenFinding then takes the findings one by one, reads the line number,
 * columns and field names back out of the text, and checks them against the reading and the raw
 * bytes. No state is kept between calls, and a broken rule comes back as a string literal.
 */
#include "check_findings_rule.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "utf8.h"

namespace {

constexpr char Cr = '\r', Lf = '\n', CtrlZ = '\x1a', Nul = '\0';
const char* const FieldWords[FieldCount] = {"the sysop's name", "the BBS name", "the door file path"};

bool Padding(char c) { return c == CtrlZ || c == Nul; }
bool Blank(char c) { return c == ' ' || c == '\t' || Padding(c); }

// The lines an editor shows: ended by CR LF, by LF, by CR alone, and a run of CRs before
// an LF is one line end; a last line without its end is one when it shows anything.
std::vector<std::string> EditorLines(const std::string& file) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < file.size();) {
    if (file[i] == Cr) {
      size_t run = i;
      while (run < file.size() && file[run] == Cr) ++run;
      lines.push_back(line);
      line.clear();
      // With an LF after the run, all of it is one end: "a\r\r\nb" gives "a" and "b". Without one,
      // only a single CR is used up and the next pass ends a line at the following CR: "a\r\rb"
      // gives "a", "" and "b".
      i = run < file.size() && file[run] == Lf ? run + 1 : i + 1;
    } else if (file[i] == Lf) {
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      line.push_back(file[i++]);
    }
  }
  // What is left after the last line end counts only if it holds something besides Ctrl+Z and NUL,
  // so a closing Ctrl+Z adds no line while a lone space does.
  for (char c : line)
    if (!Padding(c)) {
      lines.push_back(line);
      break;
    }
  return lines;
}

// A line as it shows: without the padding at its end.
std::string Shown(std::string line) {
  while (!line.empty() && Padding(line.back())) line.pop_back();
  return line;
}

// Tries each byte as the start of a character, so stray bytes before a real one do not hide it.
// One that is complete in its first byte does not count, nor does one cut off by the end of the
// text.
bool HasUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    Utf8Reader reader;
    if (StartUtf8(reader, static_cast<uint8_t>(text[i])) != Utf8Step::More) continue;
    Utf8Step step = Utf8Step::More;
    for (size_t j = i + 1; step == Utf8Step::More && j < text.size(); ++j)
      step = ContinueUtf8(reader, static_cast<uint8_t>(text[j]));
    if (step == Utf8Step::Character) return true;
  }
  return false;
}

// LF is let through, but a value holding one still fails in EditorShowsValues, because EditorLines
// never leaves an LF inside a line.
bool HasControl(std::string_view text) {
  for (char c : text)
    if ((static_cast<uint8_t>(c) < 32 && c != Lf) || c == 127) return true;
  return false;
}

// The number written right after `label` in the text, -1 when there is none.
long NumberAfter(const std::string& text, const char* label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::strtol(text.c_str() + at + std::string_view(label).size(), nullptr, 10);
}

// Every field the words say the game reads as empty is empty.
bool EmptiesAreEmpty(const std::string& text, const FieldValues& values) {
  // Each " as empty" is judged by the words between it and the nearest opener before it. In "reads
  // the BBS name as empty, and the door file path as empty" the second one is cut at ", and ", so
  // it answers for the path alone.
  for (size_t at = text.find(" as empty"); at != std::string::npos; at = text.find(" as empty", at + 1)) {
    size_t from = 0;
    for (const char* start : {"reads ", ", and ", ": "}) {
      const size_t found = text.rfind(start, at);
      if (found != std::string::npos && found + 1 > from) from = found + 1;
    }
    const std::string said = text.substr(from, at - from);
    for (int k = 0; k < FieldCount; ++k)
      if ((said.find(FieldWords[k]) != std::string::npos || said.find("all three values") != std::string::npos) &&
          values[k].length != 0)
        return false;
  }
  return true;
}

const char* BrokenFinding(const std::string& file, const ConfigurationReading& reading, const Finding& finding,
                          int count) {
  const int k = finding.line - 1;
  if (finding.line < 1 || finding.line > FieldCount + 1) return "a finding names no line of the three or after";
  const std::string text = finding.text;
  if (text.find("tarnwick.cfg: line " + std::to_string(finding.line) + ": ") != 0) return "a finding without its line";
  if (!EmptiesAreEmpty(text, reading.values)) return "a finding says a value is empty that is not";
  const bool value = k < FieldCount;
  const LineReading* line = value ? &reading.lines[k] : nullptr;
  const std::string_view read = value ? reading.values[k].view() : std::string_view();
  switch (finding.kind) {
    case FindingKind::Utf16:
      if (count != 1 || k != 0) return "UTF-16 told in more than one line";
      // Without a mark, a NUL in either of the first two bytes will do, provided the file has four
      // bytes or more: 'A' 00 'B' 00 passes.
      if (!((file.size() >= 2 && (file.compare(0, 2, "\xff\xfe") == 0 || file.compare(0, 2, "\xfe\xff") == 0)) ||
            (file.size() >= 4 && (file[1] == Nul || file[0] == Nul))))
        return "UTF-16 told of a file without its marks";
      return nullptr;
    case FindingKind::ByteOrderMark:
      return k == 0 && file.compare(0, 3, "\xef\xbb\xbf") == 0 ? nullptr : "a byte order mark told where none is";
    case FindingKind::LineFeeds:
      return value && line->lineFeeds > 0 ? nullptr : "LFs told of a line the game read none in";
    case FindingKind::LfCr:
      return value && line->lastByte == Lf && (line->end == LineEnd::CrAlone || line->end == LineEnd::CrLf)
                 ? nullptr
                 : "LF CR told of a line that does not end so";
    case FindingKind::CrCrLf:
      // The test on k + 1 keeps values[k + 1] in range, so this kind is never accepted on the last
      // field.
      return value && k + 1 < FieldCount && line->end == LineEnd::CrAlone && reading.values[k + 1].length == 0
                 ? nullptr
                 : "CR CR LF told where the game read no empty line after a CR";
    case FindingKind::TooLong:
      // The number in the text must be the line's full length, not the length of the value cut to
      // capacity.
      return value && line->length > ShortString::Capacity && read.size() == ShortString::Capacity &&
                     NumberAfter(text, " is ") == line->length
                 ? nullptr
                 : "a length told that is not the line's";
    case FindingKind::ControlByte: {
      // Columns count from 1, so column 1 is read[0]. A missing label gives -1 and a label without
      // digits gives 0; both fail the range test before `read` is indexed.
      const long code = NumberAfter(text, "(code "), column = NumberAfter(text, "at column ");
      return value && column >= 1 && column <= static_cast<long>(read.size()) &&
                     static_cast<uint8_t>(read[static_cast<size_t>(column - 1)]) == code
                 ? nullptr
                 : "a control character told that the value does not hold there";
    }
    case FindingKind::Utf8: {
      const long column = NumberAfter(text, "from column ");
      // Four bytes are enough for the longest UTF-8 character, so one far behind the told column
      // does not count.
      return value && column >= 1 && column <= static_cast<long>(read.size()) &&
                     HasUtf8(read.substr(static_cast<size_t>(column - 1), 4))
                 ? nullptr
                 : "UTF-8 told where the value holds none";
    }
    case FindingKind::CtrlZ:
      return reading.endedByCtrlZ && file.find(CtrlZ) != std::string::npos ? nullptr
                                                                            : "a Ctrl+Z told where the game met none";
    case FindingKind::EarlyEnd:
      return !reading.endedByCtrlZ && value && (line->end == LineEnd::FileEnd || line->end == LineEnd::NotReached)
                 ? nullptr
                 : "an early end told where the file goes on for the game";
    case FindingKind::After:
      return !value && reading.otherBytesAfter && !reading.endedByCtrlZ ? nullptr
                                                                        : "text after the third line told where none is";
    case FindingKind::Otherwise:
      return count == 1 ? nullptr : "a line told as otherwise beside reasons";
  }
  // Every case above returns, so only a kind without a case gets here.
  return "a finding of no kind";
}

}  // namespace

bool EditorShowsValues(const std::string& file, const FieldValues& values) {
  const std::vector<std::string> lines = EditorLines(file);
  // "a\r\nb\r\n\x1a" has two lines here, as the padding adds none, and so is not shown as three
  // values.
  if (lines.size() < FieldCount) return false;
  for (int k = 0; k < FieldCount; ++k) {
    const std::string_view value = values[k].view();
    // Padding is taken off the file's line only; the value must match what remains byte for byte.
    // Control characters and UTF-8 rule a value out even when the bytes agree.
    if (Shown(lines[static_cast<size_t>(k)]) != value || HasControl(value) || HasUtf8(value)) return false;
  }
  for (size_t i = FieldCount; i < lines.size(); ++i)
    for (char c : lines[i])
      if (!Blank(c)) return false;
  return true;
}

const char* BrokenCheckRule(const std::string& file, const ConfigurationReading& reading, const Findings& findings) {
  const bool silent = EditorShowsValues(file, reading.values);
  if (silent && findings.count > 0) return "a finding for a file the editor shows as the game reads it";
  if (!silent && findings.count == 0) return "no finding for a file the editor shows otherwise";
  for (int i = 0; i < findings.count; ++i)
    if (const char* broken = BrokenFinding(file, reading, findings.items[i], findings.count)) return broken;
  return nullptr;
}
