// Replays the key decoder fuzz target's seeds and every crash it ever found through the
// same check, so that a fixed fault stays fixed in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz_corpus.h"
#include "key_decoder_check.h"

namespace {

void Check(const std::filesystem::path& file, const std::string& bytes) {
  const char* broken = CheckKeyDecoding(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(broken, nullptr) << file << ": " << broken;
}

TEST(KeyDecoderFuzzCorpus, SeedsKeepEveryRule) { ReplayFuzzSeeds("key_decoder", Check); }

TEST(KeyDecoderFuzzCorpus, RegressionsKeepEveryRule) { ReplayFuzzRegressions("key_decoder", Check); }

}  // namespace
