// Fuzz target: the whole line pipeline with arbitrary options against the plain model of the
// line edits. The options' texts are valid UTF-8 (as a user types them); the file is arbitrary
// bytes.
//  - Line by line: the file is split into lines and decoded as UTF-8 or as CP950, so lines hold
//    undecodable bytes too; every line and both comment states must agree with the model.
//  - Whole file: a batch run converts the file on disk (choosing its encoding, ending lines at LF
//    too or not, passing lines that no edit can change straight through, writing plain or joined
//    lines); the output must be the model's conversion, and the source must be unchanged.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "batch_run.h"
#include "conversion_options.h"
#include "fuzz_check.h"
#include "html_prescan.h"
#include "line_pipeline.h"
#include "naive_conversion.h"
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

htmlbatch::TextCodec& codecNamed(const std::string& name) {
  static std::map<std::string, std::unique_ptr<htmlbatch::TextCodec>> codecs;
  auto& slot = codecs[name];
  if (!slot) slot = htmlbatch::makeCodec(name);
  FUZZ_CHECK(slot);
  return *slot;
}

// What a batch run must make of the file: its encoding chosen by the byte-order mark, else the
// given encoding, else its declaration (found by the engine's prescan, which has tests of its
// own), else the locale's legacy character set, else UTF-8 when the whole file is UTF-8 and CP950
// when not; then the plain model's conversion in that encoding.
std::string expectedOutput(const std::string& file, const htmlbatch::ConversionOptions& o,
                           const htmlbatch::EncodingPolicy& policy) {
  using namespace htmlbatch;
  std::string name;
  std::size_t bom = 0;
  if (file.starts_with("\xEF\xBB\xBF")) {
    name = "UTF-8";
    bom = 3;
  } else if (file.starts_with("\xFF\xFE")) {
    name = "UTF-16LE";
    bom = 2;
  } else if (file.starts_with("\xFE\xFF")) {
    name = "UTF-16BE";
    bom = 2;
  } else if (!policy.givenEncoding.empty()) {
    name = policy.givenEncoding;
  } else if (const std::string declared =
                 prescanDeclaredEncoding(std::string_view(file).substr(0, kDeclarationScanLength));
             !declared.empty()) {
    name = declared;
  } else if (!policy.legacyCharset.empty()) {
    name = policy.legacyCharset;
  } else {
    name = validUtf8Prefix(file) == file.size() ? "UTF-8" : "CP950";
  }
  return testing::naiveConvert(file, bom, codecNamed(name), name == "UTF-16BE", o);
}

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  FUZZ_CHECK(in);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A folder of this process's own for the whole-file runs, in the temporary folder (fuzz/run
// gives each run one of its own and removes it afterwards).
const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "htmlbatch-fuzz-XXXXXX");
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    return std::filesystem::path(pattern);
  }();
  return folder;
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
  o.trimAndJoin = in.ConsumeBool();
  static const char* const kLocales[] = {"", "BIG5", "GB18030", "EUC-JP"};
  static const char* const kGiven[] = {"", "", "CP932", "UTF-16BE"};
  EncodingPolicy policy;
  policy.legacyCharset = kLocales[in.ConsumeIntegralInRange(0, 3)];
  policy.givenEncoding = kGiven[in.ConsumeIntegralInRange(0, 3)];
  o.lineEnds = static_cast<LineEnds>(in.ConsumeIntegralInRange(0, 2));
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
    FUZZ_CHECK(pipeline.stateOf("restore") == model.uncommentState);
    FUZZ_CHECK(pipeline.stateOf("remove comments") == model.stripState);
  }

  const std::filesystem::path& folder = scratchFolder();
  {
    std::ofstream out(folder / "page.htm", std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    FUZZ_CHECK(out);
  }
  o.outputFolderName = "1";
  BatchRun(policy).run(o, folder, {"page.htm"});
  FUZZ_CHECK(readWhole(folder / "page.htm") == file);
  FUZZ_CHECK(readWhole(folder / "1" / "page.htm") == expectedOutput(file, o, policy));
  return 0;
}
