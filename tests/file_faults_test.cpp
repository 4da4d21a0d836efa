// Every file operation of both programs made to fail in turn, in the programs' own runs
// (start-up, the save after y, the erase after y), through the file layer's seam: each
// gives the run-time error report with its own location and the platform's number as
// status, and nothing on disk is lost or left half-written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "check_io.h"
#include "config_file_sites.h"
#include "configure_program.h"
#include "data_file_sites.h"
#include "files/file_step_failures.h"
#include "memory_console.h"
#include "program_name.h"
#include "scratch_directory.h"
#include "upgrade_program.h"

namespace {

const std::string OldContent = "Old Sysop\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n";
const std::string DefaultsText = "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n";
// The third field edited with a typed x (upper case in that field), then saved.
const std::string OldEditedText = "Old Sysop\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEFX\r\n";
const std::string DefaultsEditedText = "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.DefX\r\n";
const std::string DataContent = "old game data";

enum class Flow {
  ConfigureNoFile,  // no tarnwick.cfg: the defaults are written, read back, edited, saved
  ConfigureOld,     // an existing tarnwick.cfg read, edited, saved
  ConfigureLinked,  // the same with a second hard link to it, so that it is saved in place
  Upgrade,          // baseball.dat present, the answer y
};

// What the directory must hold afterwards.
enum class OnDisk {
  Nothing,         // no file at all, hidden or not
  Defaults,        // tarnwick.cfg with the three defaults only
  Old,             // everything exactly as before the run
  DefaultsEdited,  // the save of the edited defaults happened
  OldEdited,       // the save of the edited old file happened (under every name it has)
};

// Where the run was when it stopped, as the screen shows it.
enum class Stage { BeforeForm, AtSaveQuestion, AtUpgradeQuestion, Ended };

// When the failure is set: once, for the next step of that kind (after `after` of them
// pass), or for every such step, from the start or once the last key is typed.
enum class Arming { Once, EveryOne, EveryOneAfterTheAnswer };

struct FaultCase {
  const char* name;
  Flow flow;
  FileStep step;
  int errnoValue;
  int after;  // steps of that kind that succeed first in the run
  int status;
  bool reported;  // false: the run ends normally (status 0, no report)
  IoSite site;  // where the report says it failed
  OnDisk disk;
  Stage stage;
  Arming arming = Arming::Once;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

// Keys of the typical run: Down twice, Enter, x, Enter, Esc, y.
void TypeEditAndSave() { TypeKeys({0, KeyDown, 0, KeyDown, KeyEnter, 'x', KeyEnter, KeyEscape, 'y'}); }

// The directory afterwards, for the outcomes that fix every entry (a new file's bits come
// from the umask, so the outcomes with the defaults are checked by content).
DirectorySnapshot Expected(OnDisk disk, const DirectorySnapshot& before) {
  if (disk == OnDisk::Old) return before;
  if (disk != OnDisk::OldEdited) return {};
  DirectorySnapshot edited = before;
  for (auto& [name, entry] : edited) entry.content = OldEditedText;
  return edited;
}

class FileFaults : public testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    UseMemoryConsole();
    ClearFileStepFailures();
  }
  void TearDown() override { ClearFileStepFailures(); }
};

TEST_P(FileFaults, ReportStatusAndNothingLost) {
  const FaultCase& c = GetParam();
  ScratchDirectory scratch;
  if (c.flow == Flow::ConfigureOld || c.flow == Flow::ConfigureLinked) WriteBytes("tarnwick.cfg", OldContent, 0640);
  if (c.flow == Flow::ConfigureLinked) {
    ASSERT_EQ(link("tarnwick.cfg", "other.cfg"), 0);
  }
  if (c.flow == Flow::Upgrade) WriteBytes("baseball.dat", DataContent, 0644);
  const DirectorySnapshot before = SnapshotDirectory();

  if (c.flow == Flow::Upgrade) TypeKeys({'y'});
  else TypeEditAndSave();
  if (c.arming == Arming::Once) FailFileStep(c.step, c.errnoValue, c.after);
  if (c.arming == Arming::EveryOne) FailFileStepFromNowOn(c.step, c.errnoValue);
  if (c.arming == Arming::EveryOneAfterTheAnswer)
    Memory.afterLastKey = [&c] { FailFileStepFromNowOn(c.step, c.errnoValue); };
  const ProgramEnded end = EndOf(c.flow == Flow::Upgrade ? RunUpgrade : RunConfigure);
  ClearFileStepFailures();

  ASSERT_NE(end.status, KeysRanOut) << "the run waited for more keys than a whole run takes";
  if (c.reported) {
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.report, FormatRuntimeError(c.status, c.site).text);
    EXPECT_EQ(end.inWords, FormatReportInWords(FileResult{c.status, c.errnoValue}, c.site).text)
        << "the words name another site, or another failure";
  } else {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.report, "");
  }

  // The screen is left as it was when the operation failed.
  switch (c.stage) {
    case Stage::BeforeForm:
      EXPECT_EQ(TheScreenCopy().clearCount, 0u) << "the form was drawn before the failure";
      EXPECT_EQ(RowText(25), std::string(80, ' '));
      break;
    case Stage::AtSaveQuestion:
      EXPECT_EQ(TextAt(1, 23, 36), "Do you wish to Save & Exit? (Y/N) ->");
      EXPECT_NE(RowText(25).find("Esc. To Exit & Save"), std::string::npos);
      break;
    case Stage::AtUpgradeQuestion:
      EXPECT_EQ(TextAt(1, 3, 15), "Continue? (Y/N)");
      EXPECT_EQ(TheScreenCopy().cursorColumn, 16);
      EXPECT_EQ(TheScreenCopy().cursorRow, 3);
      EXPECT_EQ(RowText(4), std::string(80, ' ')) << "no closing message after a failure";
      break;
    case Stage::Ended: break;
  }

  // Nothing lost, nothing half-written, no hidden new file left behind.
  const DirectorySnapshot after = SnapshotDirectory();
  if (c.disk == OnDisk::Defaults || c.disk == OnDisk::DefaultsEdited) {
    ASSERT_EQ(after.size(), 1u) << Describe(after);
    ASSERT_EQ(after.count("tarnwick.cfg"), 1u) << Describe(after);
    EXPECT_EQ(after.at("tarnwick.cfg").content, c.disk == OnDisk::Defaults ? DefaultsText : DefaultsEditedText);
  } else {
    EXPECT_EQ(after, Expected(c.disk, before)) << Describe(after);
  }
}

using enum Flow;
using enum OnDisk;
using enum Stage;
constexpr bool Reported = true;
constexpr bool Normal = false;

// One row per failing operation of a run.  In the runs that save, steps of the same kind
// that the start-up uses come first: "after" lets those pass.  Writing the defaults
// takes one create, three writes, one fsync, one close, one rename and one directory
// flush; loading takes one open, reads and one close.  Directory searches are not
// counted: a search failure is set for every search, from the start or from the answer.
const FaultCase Cases[] = {
    // Start-up in a directory that cannot be searched: the presence test finds nothing
    // (silently), and the defaults cannot be created there.
    // A look that fails is the error it is, reported at the look, never "no file".
    {"DefaultsSearchRefused", ConfigureNoFile, FileStep::Search, EACCES, 0, 5, Reported, FindSite, Nothing,
     BeforeForm, Arming::EveryOne},
    {"DefaultsCreateRefused", ConfigureNoFile, FileStep::CreateTemp, EACCES, 0, 5, Reported, DefaultsSites.create,
     Nothing, BeforeForm},
    {"DefaultsCreateWriteProtected", ConfigureNoFile, FileStep::CreateTemp, EROFS, 0, 150, Reported,
     DefaultsSites.create, Nothing, BeforeForm},
    {"DefaultsCreateTooManyFiles", ConfigureNoFile, FileStep::CreateTemp, EMFILE, 0, 4, Reported,
     DefaultsSites.create, Nothing, BeforeForm},
    {"DefaultsFirstWriteDiskFull", ConfigureNoFile, FileStep::Write, ENOSPC, 0, 101, Reported, DefaultsSites.write,
     Nothing, BeforeForm},
    {"DefaultsLastWriteFault", ConfigureNoFile, FileStep::Write, EIO, 2, 160, Reported, DefaultsSites.write, Nothing,
     BeforeForm},
    {"DefaultsFsyncFault", ConfigureNoFile, FileStep::Fsync, EIO, 0, 160, Reported, DefaultsSites.close, Nothing,
     BeforeForm},
    {"DefaultsFsyncDiskFull", ConfigureNoFile, FileStep::Fsync, ENOSPC, 0, 101, Reported, DefaultsSites.close,
     Nothing, BeforeForm},
    {"DefaultsCloseQuotaFull", ConfigureNoFile, FileStep::Close, EDQUOT, 0, 101, Reported, DefaultsSites.close,
     Nothing, BeforeForm},
    {"DefaultsRenameRefused", ConfigureNoFile, FileStep::Rename, EACCES, 0, 5, Reported, DefaultsSites.close,
     Nothing, BeforeForm},
    {"DefaultsDirectoryFlushFault", ConfigureNoFile, FileStep::DirFsync, EIO, 0, 160, Reported,
     DefaultsSites.close, Defaults, BeforeForm},
    {"DefaultsDirectoryCannotFlush", ConfigureNoFile, FileStep::DirFsync, EINVAL, 0, 0, Normal, SaveSites.close,
     DefaultsEdited, Ended},

    // Start-up: the removal of unfinished saves cannot read the directory (it fails
    // silently); the file cannot be read back.
    {"UnfinishedSavesSearchFailsSilently", ConfigureOld, FileStep::Cleanup, EIO, 0, 0, Normal, LoadOpen, OldEdited,
     Ended},
    {"StartSearchPathNotFound", ConfigureOld, FileStep::Search, ENOTDIR, 0, 3, Reported, FindSite, Old, BeforeForm,
     Arming::EveryOne},
    {"LoadOpenRefused", ConfigureOld, FileStep::Open, EACCES, 0, 5, Reported, LoadOpen, Old, BeforeForm},
    {"LoadOpenGone", ConfigureOld, FileStep::Open, ENOENT, 0, 2, Reported, LoadOpen, Old, BeforeForm,
     Arming::EveryOne},
    // Gone for a moment (a rename over it on FUSE): looked for once more.
    {"LoadOpenGoneForAMoment", ConfigureOld, FileStep::Open, ENOENT, 0, 0, Normal, LoadOpen, OldEdited, Ended},
    {"LoadOpenNotReady", ConfigureOld, FileStep::Open, ENXIO, 0, 152, Reported, LoadOpen, Old, BeforeForm},
    {"LoadOpenAfterDefaults", ConfigureNoFile, FileStep::Open, EACCES, 0, 5, Reported, LoadOpen, Defaults,
     BeforeForm},
    {"LoadReadFault", ConfigureOld, FileStep::Read, EIO, 0, 161, Reported, LoadRead, Old, BeforeForm},
    {"LoadReadOfDefaultsFault", ConfigureNoFile, FileStep::Read, EIO, 0, 161, Reported, LoadRead, Defaults,
     BeforeForm},
    {"LoadCloseFault", ConfigureOld, FileStep::Close, EIO, 0, 161, Reported, LoadClose, Old, BeforeForm},
    {"LoadCloseAfterDefaults", ConfigureNoFile, FileStep::Close, EBADF, 1, 6, Reported, LoadClose, Defaults,
     BeforeForm},

    // The save after y: the old file stays whole until the rename.
    {"SaveSearchLinkLoop", ConfigureOld, FileStep::Search, ELOOP, 0, 3, Reported, SaveSites.create, Old,
     AtSaveQuestion, Arming::EveryOneAfterTheAnswer},
    {"SaveReadOnlyFile", ConfigureOld, FileStep::Access, EACCES, 0, 5, Reported, SaveSites.create, Old,
     AtSaveQuestion},
    {"SaveReadOnlyFileSystem", ConfigureOld, FileStep::Access, EROFS, 0, 150, Reported, SaveSites.create, Old,
     AtSaveQuestion},
    // A directory that refuses the new file, while the file may be written: in place.
    {"SaveCreateRefusedWritesInPlace", ConfigureOld, FileStep::CreateTemp, EACCES, 0, 0, Normal, SaveSites.create,
     OldEdited, Ended},
    {"SaveCreateDiskFull", ConfigureOld, FileStep::CreateTemp, ENOSPC, 0, 101, Reported, SaveSites.create, Old,
     AtSaveQuestion},
    {"SaveCreateWriteProtected", ConfigureOld, FileStep::CreateTemp, EROFS, 0, 150, Reported, SaveSites.create, Old,
     AtSaveQuestion},
    {"SaveCreateOverDefaultsDiskFull", ConfigureNoFile, FileStep::CreateTemp, ENOSPC, 1, 101, Reported,
     SaveSites.create, Defaults, AtSaveQuestion},
    // A mode this file system will not give the new file: saved in place instead.
    {"SaveFchmodRefusedWritesInPlace", ConfigureOld, FileStep::Fchmod, EPERM, 0, 0, Normal, SaveSites.create,
     OldEdited, Ended},
    {"SaveFchmodFault", ConfigureOld, FileStep::Fchmod, EIO, 0, 160, Reported, SaveSites.create, Old,
     AtSaveQuestion},
    {"SaveFirstWriteDiskFull", ConfigureOld, FileStep::Write, ENOSPC, 0, 101, Reported, SaveSites.write, Old,
     AtSaveQuestion},
    {"SaveSecondWriteTooLarge", ConfigureOld, FileStep::Write, EFBIG, 1, 101, Reported, SaveSites.write, Old,
     AtSaveQuestion},
    {"SaveLastWriteFault", ConfigureOld, FileStep::Write, EIO, 2, 160, Reported, SaveSites.write, Old,
     AtSaveQuestion},
    {"SaveWriteOverDefaultsFault", ConfigureNoFile, FileStep::Write, EIO, 3, 160, Reported, SaveSites.write,
     Defaults, AtSaveQuestion},
    {"SaveWriteGeneralFailure", ConfigureOld, FileStep::Write, ETIMEDOUT, 0, 162, Reported, SaveSites.write, Old,
     AtSaveQuestion},
    {"SaveFsyncDiskFull", ConfigureOld, FileStep::Fsync, ENOSPC, 0, 101, Reported, SaveSites.close, Old,
     AtSaveQuestion},
    {"SaveFsyncFault", ConfigureOld, FileStep::Fsync, EIO, 0, 160, Reported, SaveSites.close, Old, AtSaveQuestion},
    // The closes of the two reads (at start, and again at the answer) pass first.
    {"SaveCloseFault", ConfigureOld, FileStep::Close, EIO, 2, 160, Reported, SaveSites.close, Old, AtSaveQuestion},
    {"SaveCloseQuotaFull", ConfigureOld, FileStep::Close, EDQUOT, 2, 101, Reported, SaveSites.close, Old,
     AtSaveQuestion},
    {"SaveAnswerReadCloseFault", ConfigureOld, FileStep::Close, EIO, 1, 161, Reported, LoadClose, Old,
     AtSaveQuestion},
    // A directory that refuses the rename (chattr +a): saved in place instead.
    {"SaveRenameRefusedWritesInPlace", ConfigureOld, FileStep::Rename, EACCES, 0, 0, Normal, SaveSites.close,
     OldEdited, Ended},
    {"SaveRenameBusy", ConfigureOld, FileStep::Rename, EBUSY, 0, 162, Reported, SaveSites.close, Old,
     AtSaveQuestion},
    {"SaveRenameWriteProtected", ConfigureOld, FileStep::Rename, EROFS, 0, 150, Reported, SaveSites.close, Old,
     AtSaveQuestion},
    {"SaveRenameOverDefaultsBusy", ConfigureNoFile, FileStep::Rename, EBUSY, 1, 162, Reported, SaveSites.close,
     Defaults, AtSaveQuestion},
    // After the rename the save has happened, whatever the directory flush says.
    {"SaveDirectoryCannotFlush", ConfigureOld, FileStep::DirFsync, EINVAL, 0, 0, Normal, SaveSites.close, OldEdited,
     Ended},
    {"SaveDirectoryFlushFault", ConfigureOld, FileStep::DirFsync, EIO, 0, 160, Reported, SaveSites.close,
     OldEdited, AtSaveQuestion},
    {"SaveDirectoryFlushWriteProtected", ConfigureOld, FileStep::DirFsync, EROFS, 0, 150, Reported,
     SaveSites.close, OldEdited, AtSaveQuestion},
    {"SaveOverDefaultsDirectoryFlushFault", ConfigureNoFile, FileStep::DirFsync, EIO, 1, 160, Reported,
     SaveSites.close, DefaultsEdited, AtSaveQuestion},

    // Written in place (the file has two names): a failure after the write leaves the new
    // content, one before it the old.
    {"InPlaceWriteDiskFull", ConfigureLinked, FileStep::Write, ENOSPC, 0, 101, Reported, SaveSites.close, Old,
     AtSaveQuestion},
    // A failure in place puts the old content back.
    // A content that grows needs no cut (a failing one is never met).
    {"InPlaceGrowsWithoutACut", ConfigureLinked, FileStep::Truncate, EIO, 0, 0, Normal, SaveSites.close, OldEdited,
     Ended},
    {"InPlaceFsyncFault", ConfigureLinked, FileStep::Fsync, EIO, 0, 160, Reported, SaveSites.close, Old,
     AtSaveQuestion},
    // After the flush the content is saved: a close that fails then is reported, no more.
    {"InPlaceCloseFault", ConfigureLinked, FileStep::Close, EIO, 2, 160, Reported, SaveSites.close, OldEdited,
     AtSaveQuestion},
    // No rename on that way: a failing one is never met.
    {"InPlaceSaved", ConfigureLinked, FileStep::Rename, EIO, 0, 0, Normal, SaveSites.close, OldEdited, Ended},

    // The upgrade's erase after y: baseball.dat stays when any step fails.
    {"UpgradeOpenRefused", Upgrade, FileStep::Open, EACCES, 0, 5, Reported, DataFileOpen, Old,
     AtUpgradeQuestion},
    {"UpgradeOpenGone", Upgrade, FileStep::Open, ENOENT, 0, 2, Reported, DataFileOpen, Old, AtUpgradeQuestion,
     Arming::EveryOne},
    {"UpgradeOpenTooManyFiles", Upgrade, FileStep::Open, ENFILE, 0, 4, Reported, DataFileOpen, Old,
     AtUpgradeQuestion},
    {"UpgradeCloseFault", Upgrade, FileStep::Close, EIO, 0, 161, Reported, DataFileClose, Old,
     AtUpgradeQuestion},
    {"UpgradeEraseReadOnly", Upgrade, FileStep::Access, EACCES, 0, 5, Reported, DataFileErase, Old,
     AtUpgradeQuestion},
    {"UpgradeEraseRefused", Upgrade, FileStep::Unlink, EPERM, 0, 5, Reported, DataFileErase, Old,
     AtUpgradeQuestion},
    {"UpgradeEraseWriteProtected", Upgrade, FileStep::Unlink, EROFS, 0, 150, Reported, DataFileErase, Old,
     AtUpgradeQuestion},
    {"UpgradeEraseBusy", Upgrade, FileStep::Unlink, EBUSY, 0, 162, Reported, DataFileErase, Old,
     AtUpgradeQuestion},
};

// Each site prints a location of its own, so that a report tells which operation failed.
TEST(FileFaultSites, EachLocationIsItsOwn) {
  const IoSite sites[] = {DefaultsSites.create, DefaultsSites.write, DefaultsSites.close, LoadOpen,
                          LoadRead,       LoadClose,     SaveSites.create,     SaveSites.write,
                          SaveSites.close,      GetWrite,      CheckWrite,     DataFileOpen,
                          DataFileClose,        DataFileErase, UpdateLockSite, FindSite, DataFileFind};
  std::set<std::string> locations;
  for (const IoSite& site : sites) locations.insert(FormatRuntimeError(150, site).text);
  EXPECT_EQ(locations.size(), std::size(sites)) << "two sites print the same location";
}

// The words after each report name the step that failed there, so that a sysop is not
// told an erase failed when the file could not even be opened.
TEST(FileFaultSites, WordsNameTheStep) {
  const struct {
    IoSite site;
    const char* words;
  } sites[] = {
      {DefaultsSites.create, "cannot create tarnwick.cfg"}, {DefaultsSites.write, "cannot write tarnwick.cfg"},
      {DefaultsSites.close, "cannot close tarnwick.cfg"},   {LoadOpen, "cannot open tarnwick.cfg"},
      {LoadRead, "cannot read tarnwick.cfg"},               {LoadClose, "cannot close tarnwick.cfg"},
      {SaveSites.create, "cannot save tarnwick.cfg"},       {SaveSites.write, "cannot write tarnwick.cfg"},
      {SaveSites.close, "cannot close tarnwick.cfg"},       {GetWrite, "cannot write standard output"},
      {CheckWrite, "cannot write standard output"},
      {DataFileOpen, "cannot open baseball.dat"},           {DataFileClose, "cannot close baseball.dat"},
      {DataFileErase, "cannot erase baseball.dat"},
  };
  SetProgramName("/usr/bin/varnholt-tool", "tool");
  for (const auto& s : sites)
    EXPECT_EQ(FormatReportInWords(FileResult{5}, s.site).text,
              std::string("varnholt-tool: ") + s.words + ": permission denied (error 5)\n");
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, FileFaults, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<FaultCase>& row) { return row.param.name; });

}  // namespace
