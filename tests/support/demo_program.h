#pragma once
// The console demo (tests/programs/console_demo.cpp) in a pseudo-terminal: its first
// argument names what it does (none: "wait"), and row 1 says "demo <that> ready" once its
// screen is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_session.h"

// The demo's options with these arguments, in a terminal of 80x25.
PtyOptions DemoOptions(std::vector<std::string> arguments);

// Starts the demo with these options and waits (bounded) until its screen is drawn.
testing::AssertionResult StartDemo(PtySession& session, const PtyOptions& options);

// Types the key that ends the demo (q in "echo-keys", any key where it waits otherwise)
// and waits (bounded) until it has exited with status 0.
testing::AssertionResult EndDemo(PtySession& session, const std::string& key);
