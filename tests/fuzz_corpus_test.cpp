// Replays each fuzz target's seeds and every crash it ever found through the same check as
// the target's, so that a fixed fault stays fixed in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_reader_check.h"
#include "fuzz_corpus.h"
#include "key_decoder_check.h"
#include "renderer_check.h"

namespace {

// A fuzz target's check over one input: "" when it keeps every rule, else what it broke.
using TargetCheck = std::string (*)(const uint8_t* data, size_t size);

struct Target {
  const char* name;  // its folder under fuzz/corpus and fuzz/regressions
  TargetCheck check;
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

std::string Broken(const char* rule) { return rule == nullptr ? "" : rule; }

const Target Targets[] = {
    {"config_reader", [](const uint8_t* data, size_t size) { return Broken(CheckConfigReading(data, size)); }},
    {"key_decoder", [](const uint8_t* data, size_t size) { return Broken(CheckKeyDecoding(data, size)); }},
    {"renderer", CheckRendering},
};

class FuzzCorpus : public testing::TestWithParam<Target> {
 protected:
  FuzzInputCheck Check() const {
    const TargetCheck check = GetParam().check;
    return [check](const std::filesystem::path& file, const std::string& bytes) {
      EXPECT_EQ(check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << file;
    };
  }
};

TEST_P(FuzzCorpus, SeedsKeepEveryRule) { ReplayFuzzSeeds(GetParam().name, Check()); }

TEST_P(FuzzCorpus, RegressionsKeepEveryRule) { ReplayFuzzRegressions(GetParam().name, Check()); }

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(Targets),
                         [](const testing::TestParamInfo<Target>& target) { return std::string(target.param.name); });

}  // namespace
