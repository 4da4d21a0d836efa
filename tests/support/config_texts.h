#pragma once
// The configuration files the tests start from and look for, written once. Inline, so that
// each test's own tables of cases, made at start-up, find them made already.
#include <array>
#include <string>

// What a missing tarnwick.cfg is made with: the three defaults, CR LF each.
inline const std::string DefaultFile = "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n";
inline const std::array<std::string, 3> DefaultValues = {"System Operator", "Ferrandel", "C:\\Ra\\Dorinfo1.Def"};
// A configuration of the user's own, and its values as the form shows them.
inline const std::string OldFile = "Old Sysop\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n";
inline const std::array<std::string, 3> OldValues = {"Old Sysop", "Old BBS", "C:\\OLD\\DORINFO1.DEF"};
