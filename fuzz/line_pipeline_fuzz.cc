// Fuzz target: the whole line pipeline with arbitrary options against the plain model of the
// line edits. The options' texts are valid UTF-8 (as a user types them); the file is arbitrary
// bytes, split into lines and decoded as UTF-8 or as CP950, so lines hold undecodable bytes too.
// Every line and both comment states must agree with the model after every line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <string>

#include "conversion_options.h"
#include "fuzz_check.h"
#include "line_pipeline.h"
#include "naive_line_split.h"
#include "naive_pipeline.h"
#include "text_codec.h"
#include "utf8_text.h"

namespace {

// The bytes as a user could have typed them: invalid UTF-8 sequences are left out.
std::string typedText(const std::string& bytes) {
  std::string text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t valid = htmlbatch::validUtf8Prefix(std::string_view(bytes).substr(i));
    text.append(bytes, i, valid);
    i += valid + 1;  // skip the byte that starts an invalid sequence
  }
  return text;
}

std::string consumeText(FuzzedDataProvider& in) {
  return typedText(in.ConsumeRandomLengthString(64));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace htmlbatch;
  static const std::unique_ptr<TextCodec> utf8 = makeCodec("UTF-8");
  static const std::unique_ptr<TextCodec> big5 = makeCodec("CP950");
  FUZZ_CHECK(utf8 && big5);

  FuzzedDataProvider in(data, size);
  ConversionOptions o;
  o.restoreEnabled = in.ConsumeBool();
  o.replaceEnabled = in.ConsumeBool();
  o.removeCommentContent = in.ConsumeBool();
  o.anchorCaseSensitive = in.ConsumeBool();
  const int side = in.ConsumeIntegralInRange(0, 2);
  o.insertBefore = side == 1;
  o.insertAfter = side == 2;
  TextCodec& codec = in.ConsumeBool() ? *big5 : *utf8;
  o.restoreKeyword = consumeText(in);
  o.anchor = consumeText(in);
  o.insertText = consumeText(in);
  const int pairs = in.ConsumeIntegralInRange(0, kReplacePairCount);
  for (int i = 0; i < pairs; ++i) {
    o.replacePairs[i].search = consumeText(in);
    o.replacePairs[i].replacement = consumeText(in);
  }
  const std::string file = in.ConsumeRemainingBytesAsString();

  LinePipeline pipeline(o);
  pipeline.reset();
  testing::NaivePipeline model{o};
  for (const auto& raw : testing::naiveSplitLines(file, 1, false)) {
    std::string line;
    FUZZ_CHECK(codec.decode(raw.text, line));
    const std::string expected = model.apply(line);
    pipeline.apply(line);
    FUZZ_CHECK(line == expected);
    FUZZ_CHECK(pipeline.uncommentState() == model.uncommentState);
    FUZZ_CHECK(pipeline.stripState() == model.stripState);
  }
  return 0;
}
