#include "fuzz_corpus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// This file lies in tests/support/ of the source tree.
const std::filesystem::path FuzzDirectory =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz";

// The files of the folder, none when it is missing; the placeholder that keeps an empty
// folder in git is no input.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(directory)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.is_regular_file() && entry.path().filename() != ".gitkeep") files.push_back(entry.path());
  return files;
}

void Replay(const std::filesystem::path& file, const FuzzInputCheck& check) {
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  check(file, bytes);
}

}  // namespace

void ReplayFuzzSeeds(const char* target, const FuzzInputCheck& check) {
  const std::filesystem::path directory = FuzzDirectory / "corpus" / target;
  const auto seeds = FilesIn(directory);
  ASSERT_FALSE(seeds.empty()) << "no seeds in " << directory;
  for (const auto& file : seeds) Replay(file, check);
}

void ReplayFuzzRegressions(const char* target, const FuzzInputCheck& check) {
  const auto crashes = FilesIn(FuzzDirectory / "regressions" / target);
  if (crashes.empty()) GTEST_SKIP() << "no crash found by fuzzing so far";
  for (const auto& file : crashes) Replay(file, check);
}
