// Replays the configuration reader fuzz target's seeds and every crash it ever found
// through the same check, so that a fixed fault stays fixed in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config_reader_check.h"

namespace {

const std::filesystem::path FuzzDirectory =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz";

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(directory)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.is_regular_file() && entry.path().filename() != ".gitkeep") files.push_back(entry.path());
  return files;
}

void Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const char* broken = CheckConfigReading(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(broken, nullptr) << file << ": " << broken;
}

TEST(ConfigReaderFuzzCorpus, SeedsKeepEveryRule) {
  const auto seeds = FilesIn(FuzzDirectory / "corpus" / "config_reader");
  ASSERT_FALSE(seeds.empty()) << "no seeds in " << FuzzDirectory / "corpus" / "config_reader";
  for (const auto& file : seeds) Replay(file);
}

TEST(ConfigReaderFuzzCorpus, RegressionsKeepEveryRule) {
  const auto crashes = FilesIn(FuzzDirectory / "regressions" / "config_reader");
  if (crashes.empty()) GTEST_SKIP() << "no crash found by fuzzing so far";
  for (const auto& file : crashes) Replay(file);
}

}  // namespace
