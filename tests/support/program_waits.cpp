/*
 * Brings a session's program to a point where it waits for a key, and turns a failed start or wait
 * into a gtest failure carrying what the screen, standard error or the input queue showed. The
 * steps run in a fixed order: start, first prompt, keys, expected row, then Settle.
 */
#include "program_waits.h"

#include "process_stat.h"
#include "program_screens.h"

testing::AssertionResult BringToWaitingPlace(PtySession& session, const PtyOptions& options, bool upgrade,
                                             const std::string& keys, int row, const char* rowText) {
  if (!session.Start(options)) return testing::AssertionFailure() << session.Error();
  if (upgrade) {
    if (!session.WaitForCursor(16, 3)) return testing::AssertionFailure() << session.RowText(3);
  } else {
    if (!session.WaitForText(25, "Esc. To Exit & Save")) return testing::AssertionFailure() << session.StandardError();
  }
  session.Send(keys);
  if (!session.WaitForText(row, rowText)) return testing::AssertionFailure() << session.RowText(row);
  Settle(session);
  return testing::AssertionSuccess();
}

testing::AssertionResult TypeAndLetTheKeysBeTaken(PtySession& session, const std::string& bytes) {
  // The count is taken before sending: an empty queue and an untimed wait could both hold before
  // the bytes arrive, so a read call beyond this count must show as well.
  const long before = ReadCalls(session.Pid());
  if (before < 0) return testing::AssertionFailure() << "cannot read /proc/" << session.Pid() << "/io";
  session.Send(bytes);
  // A read since the bytes were sent, so that the untimed wait seen is the one after them.
  const bool taken = session.WaitUntil([&] {
    return session.PendingInput() == 0 && ReadCalls(session.Pid()) > before &&
           WaitsForInputWithoutTimeLimit(session.Pid());
  });
  if (taken) return testing::AssertionSuccess();
  return testing::AssertionFailure() << session.PendingInput() << " bytes unread, the program "
                                     << (session.Running() ? "still not waiting for a key" : "ended");
}
