// Replays the configuration reader fuzz target's seeds and every crash it ever found
// through the same check, so that a fixed fault stays fixed in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_reader_check.h"
#include "fuzz_corpus.h"

namespace {

void Check(const std::filesystem::path& file, const std::string& bytes) {
  const char* broken = CheckConfigReading(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(broken, nullptr) << file << ": " << broken;
}

TEST(ConfigReaderFuzzCorpus, SeedsKeepEveryRule) { ReplayFuzzSeeds("config_reader", Check); }

TEST(ConfigReaderFuzzCorpus, RegressionsKeepEveryRule) { ReplayFuzzRegressions("config_reader", Check); }

}  // namespace
