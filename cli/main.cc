// htmlbatch-cli: the headless front end over the conversion engine, for scripts and measuring.
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "batch_run.h"
#include "cli_arguments.h"
#include "console_report.h"
#include "file_listing.h"

int main(int argc, char** argv) {
  using namespace htmlbatch;
  std::setlocale(LC_ALL, "");
  EncodingPolicy policy = EncodingPolicy::fromLocale();
  const CliParse parse = parseCliArguments(std::vector<std::string>(argv + 1, argv + argc), policy);
  if (!parse.error.empty()) {
    std::fprintf(stderr, "htmlbatch-cli: %s\nTry 'htmlbatch-cli --help'.\n", parse.error.c_str());
    return 2;
  }
  const CliArguments& args = parse.arguments;
  if (args.help) {
    std::fputs(cliUsage().c_str(), stdout);
    return 0;
  }
  if (args.version) {
    std::puts("htmlbatch-cli " HTMLBATCH_VERSION);
    return 0;
  }

  std::error_code error;
  const auto names = listMatchingFiles(args.folder, args.patterns, error);
  if (error) {
    std::fprintf(stderr, "htmlbatch-cli: %s: %s\n", args.folder.c_str(), error.message().c_str());
    return 2;
  }
  std::uint64_t totalBytes = 0;
  if (args.progress) {
    for (const auto& name : names) {
      struct stat st;
      if (::stat((args.folder + "/" + name.native()).c_str(), &st) == 0) totalBytes += st.st_size;
    }
  }
  policy.givenEncoding = args.encoding;
  policy.lfEndsLines = args.lfEndsLines;
  ConsoleReport report(stderr, args.progress, names.size(), totalBytes,
                       args.verbose ? stdout : nullptr);
  BatchRun(policy).run(args.options, args.folder, names, &report);
  report.finish();
  return report.notConverted() == 0 ? 0 : 1;
}
