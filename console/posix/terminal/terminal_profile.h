#pragma once
// What a terminal can do, known from its name (TERM) and the locale's character set.
#include <span>

#include "terminal_traits.h"

// term may be null (unset); utf8Locale tells whether the locale's character set is UTF-8.
TerminalProfile ProfileForTerminal(const char* term, bool utf8Locale);
// The input side of the same choice.
InputCharset InputCharsetFor(const TerminalProfile& profile);
// Whether a terminal that answered DA2 with this type and version is of a kind known to
// answer the request for its cursor style (and to take it harmlessly).
bool KindAnswersCursorStyle(int type, int version);

// A row of the kinds' table: a name (or, ending in '*', the start of names) and its traits.
struct TerminalKind {
  const char* name;
  TerminalKindTraits traits;
};
// The kinds' table itself, in the order it is tried.
std::span<const TerminalKind> TerminalKindTable();
