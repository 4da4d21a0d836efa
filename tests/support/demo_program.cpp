/*
 * Starts the console demo and ends it again. DemoOptions builds the options, StartDemo waits for
 * the ready text in row 1, and EndDemo sends the key and expects exit status 0.
 */
#include "demo_program.h"

#include <utility>

#include "program_screens.h"

PtyOptions DemoOptions(std::vector<std::string> arguments) {
  PtyOptions options;
  options.program = std::string(TEST_PROGRAM_DIR) + "/console_demo";
  options.arguments = std::move(arguments);
  return options;
}

testing::AssertionResult StartDemo(PtySession& session, const PtyOptions& options) {
  if (!session.Start(options)) return testing::AssertionFailure() << session.Error();
  // The first argument decides the text awaited: none gives "demo wait ready", "echo-keys" gives
  // "demo echo-keys ready".
  const std::string mode = options.arguments.empty() ? "wait" : options.arguments[0];
  if (!session.WaitForText(1, "demo " + mode + " ready"))
    return testing::AssertionFailure() << "row 1: " << session.RowText(1) << "\nstderr: " << session.StandardError();
  return testing::AssertionSuccess();
}

testing::AssertionResult EndDemo(PtySession& session, const std::string& key) {
  session.Send(key);
  const ProgramEnd end = session.WaitForEnd();
  if (!(end.exited && end.status == 0))
    return testing::AssertionFailure() << DescribeEnd(end) << "\nstderr: " << session.StandardError();
  return testing::AssertionSuccess();
}
