/*
 * Runs one input through the real configuration reader and writer and compares the results with a
 * small independent model of the reading rules. CheckConfigReading enters a scratch directory that
 * later calls in the process reuse; CheckInScratch writes the bytes there, loads them, reads them
 * again through ReadConfiguration, then saves and reloads. The save overwrites the input, so
 * whatever needs the original bytes comes before it. The first broken rule ends the run with its
 * message.
 */
#include "config_reader_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "check_findings_rule.h"
#include "config_check.h"
#include "config_file.h"
#include "keys/key_codes.h"
#include "memory_console.h"

namespace {

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
constexpr size_t LongestValue = 255;

// The reading rules, written out plainly from the file's description: a value runs up to
// a CR, a Ctrl-Z or 255 characters; the rest of its line is passed over up to and
// including a CR and a LF right after it; a Ctrl-Z or the end ends the file.
struct ExpectedValues {
  std::string values[3];
};

// The lambda hands out one byte at a time, then -1 from the first Ctrl-Z or the end onwards, so
// the values still to come stay empty. A LF is special only straight after a CR: the bytes A LF B
// CR LF C give "A LF B", "C" and an empty value.
ExpectedValues ReadAsDescribed(const uint8_t* data, size_t size) {
  ExpectedValues expected;
  size_t at = 0;
  bool ended = false;
  auto next = [&]() -> int {
    if (ended || at == size || data[at] == KeyCtrlZ) {
      ended = true;
      return -1;
    }
    return data[at++];
  };
  for (std::string& value : expected.values) {
    int c = next();
    // c is read one byte ahead of value. After 255 characters it already holds the next byte, so a
    // CR there ends the line as usual, while a 256th character falls to the skipping loop below.
    while (c >= 0 && c != CarriageReturn && value.size() < LongestValue) {
      value.push_back(static_cast<char>(c));
      c = next();
    }
    while (c >= 0 && c != CarriageReturn) c = next();
    if (c == CarriageReturn && !ended && at < size && data[at] == LineFeed) ++at;
  }
  return expected;
}

// The directory the file is written in, made once and removed when the process ends.
std::string ScratchPath;

// Runs as an exit handler, where an escaping exception would terminate the process, so errors go
// into an error_code instead.
void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchPath, ignored);
}

bool MakeScratch() {
  if (!ScratchPath.empty()) return true;
  std::string pattern = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/varnholt-reader-XXXXXX";
  // mkdtemp replaces the X's in place. ScratchPath is set only after it succeeds, so a failed
  // attempt is repeated on the next call and the handler is registered once.
  if (!mkdtemp(pattern.data())) return false;
  ScratchPath = pattern;
  std::atexit(RemoveScratch);
  return true;
}

// write may take fewer bytes than asked, hence the loop. O_TRUNC matters because the file of the
// previous input is still there and may be longer.
bool WriteFileBytes(const std::string& path, const uint8_t* data, size_t size) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(descriptor, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(descriptor);
  return done == size;
}

// A file that cannot be opened gives an empty string; after a save that still shows up, since
// three empty values already make six bytes.
std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return bytes;
  char buffer[4096];
  ssize_t n;
  while ((n = read(descriptor, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  close(descriptor);
  return bytes;
}

// Runs a routine of the configuration file; false when it ended the program.
bool Completes(const std::function<void()>& routine) { return EndOf(routine).status == RoutineReturned; }

const char* CheckInScratch(const uint8_t* data, size_t size) {
  const std::string file = ScratchPath + "/tarnwick.cfg";
  if (!WriteFileBytes(file, data, size)) return "could not write the file to read";
  UseMemoryConsole();

  FieldValues values;
  // The key script is empty here, so a routine that waits for a key counts as not completing too.
  if (!Completes([&] { values = LoadConfiguration(); })) return "reading the file ended the program";
  const ExpectedValues expected = ReadAsDescribed(data, size);
  for (int k = 1; k <= 3; ++k) {
    const std::string_view value = values[k - 1].view();
    // These three tests are implied by the comparison after them; coming first, they give a more
    // exact message.
    if (value.size() > LongestValue) return "a value longer than 255 characters";
    if (value.find(static_cast<char>(CarriageReturn)) != std::string_view::npos) return "a value holds a CR";
    if (value.find(static_cast<char>(KeyCtrlZ)) != std::string_view::npos) return "a value holds a Ctrl-Z";
    if (value != expected.values[k - 1]) return "a value differs from what the reading rules give";
  }

  // --check reads with the same reader: the values it describes are the form's.
  ConfigurationReading reading;
  if (!Completes([&] { reading = ReadConfiguration(); })) return "the check's reading ended the program";
  if (reading.values != values) return "the check's reading gives other values than the form's";
  if (ReadFileBytes(file) != std::string(reinterpret_cast<const char*>(data), size)) return "the check changed the file";
  for (int k = 0; k < 3; ++k) {
    const LineReading& line = reading.lines[k];
    // The counted length covers the whole line, the value only what was kept: a line of 300
    // characters must come with a value of exactly 255.
    if (line.length < static_cast<int64_t>(values[k].length)) return "the check counts a line shorter than its value";
    if (line.length > static_cast<int64_t>(LongestValue) && values[k].length != LongestValue)
      return "a line over 255 characters whose value is not cut at 255";
  }
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (const char* broken = BrokenCheckRule(bytes, reading, FindingsOf(reading, "tarnwick.cfg"))) return broken;

  if (!Completes([&] { SaveConfiguration(values); })) return "saving the values ended the program";
  std::string lines;
  for (const ShortString& value : values) lines += std::string(value.view()) + "\r\n";
  if (ReadFileBytes(file) != lines) return "the saved file is not the three values, CR LF each";

  FieldValues again;
  if (!Completes([&] { again = LoadConfiguration(); })) return "reading the saved file ended the program";
  if (again != values) return "reading the saved file gives other values";
  return nullptr;
}

}  // namespace

const char* CheckConfigReading(const uint8_t* data, size_t size) {
  if (!MakeScratch()) return "no scratch directory";
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) return "no current directory";
  if (chdir(ScratchPath.c_str()) != 0) return "cannot enter the scratch directory";
  const char* broken = CheckInScratch(data, size);
  // A broken rule found earlier takes precedence over the failure to return.
  if (chdir(here) != 0 && broken == nullptr) broken = "cannot go back to the current directory";
  return broken;
}
