#pragma once
// The inputs kept in the tree for a fuzz target: its seeds under fuzz/corpus/<target> and
// every crash it ever found under fuzz/regressions/<target>, replayed by the ordinary test
// run through the same check as the target's, so that a fixed fault stays fixed.
#include <filesystem>
#include <functional>
#include <string>

// Given each input file's path and bytes; it makes the test's checks itself.
using FuzzInputCheck = std::function<void(const std::filesystem::path& file, const std::string& bytes)>;

// Every seed of the target through the check; the test fails when there is none.
void ReplayFuzzSeeds(const char* target, const FuzzInputCheck& check);
// Every crash found for the target through the check; the test is skipped when there is none.
void ReplayFuzzRegressions(const char* target, const FuzzInputCheck& check);
