#pragma once
// The real programs brought to a place where they wait for a key, so that a test can see
// what comes to a program waiting there (a signal, the terminal going away).
#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"

// Starts the program (upgrade, else configure) and, once it waits for its first key (upgrade
// at its question, configure with the form drawn), types the keys; then waits (bounded)
// until the row shows the text and the program has settled.
testing::AssertionResult BringToWaitingPlace(PtySession& session, const PtyOptions& options, bool upgrade,
                                             const std::string& keys, int row, const char* rowText);

// Sends bytes typed as keys and waits (bounded) until the program has read them all and
// waits for its next key with no time limit: a lone Esc, or a sequence cut short, has then
// been taken for what it is alone, and whatever is typed next is read apart from it.
testing::AssertionResult TypeAndLetTheKeysBeTaken(PtySession& session, const std::string& bytes);
