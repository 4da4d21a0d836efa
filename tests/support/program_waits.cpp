#include "program_waits.h"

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
