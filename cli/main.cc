// htmlbatch-cli: the headless front end over the conversion engine, for scripts and measuring.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "batch_run.h"
#include "cli_arguments.h"
#include "console_report.h"
#include "dry_run_file_system.h"
#include "dry_run_report.h"
#include "folder_tree.h"
#include "stop_signals.h"
#include "tree_run.h"

namespace htmlbatch {
namespace {

// Runs the tree without writing anything; true when it was stopped.
bool dryRun(const CliArguments& args, const EncodingPolicy& policy,
            const std::string& outputFolderName, const std::vector<TreeFolder>& tree,
            ConsoleReport& console) {
  const bool colour = args.diff && (args.color == ColorChoice::kAlways ||
                                    (args.color == ColorChoice::kAuto && ::isatty(STDOUT_FILENO)));
  console.leaveNamesUnsaid();
  DryRunReport report(console, outputFolderName, args.diff ? stderr : stdout,
                      args.diff ? stdout : nullptr, colour ? terminalDiffStyle() : DiffStyle{});
  DryRunFileSystem fileSystem(defaultFileSystem(), report.outputSink());
  // One job: each file's lines and diff are printed as it is done, in list order.
  BatchRun batch(policy, fileSystem, 1);
  return runTree(batch, args.options, args.folder, tree, report, console);
}

}  // namespace
}  // namespace htmlbatch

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

  policy.givenEncoding = args.encoding;
  policy.lfEndsLines = args.lfEndsLines;
  policy.detect = !args.noDetect;
  const std::string outputFolderName = policy.fileSystemName(args.options.outputFolderName);
  const std::vector<TreeFolder> tree =
      listFolderTree(args.folder, args.patterns, outputFolderName, args.recursive);
  if (tree.front().error) {
    std::fprintf(stderr, "htmlbatch-cli: %s: %s\n", args.folder.c_str(),
                 tree.front().error.message().c_str());
    return 2;
  }
  std::size_t totalFiles = 0;
  for (const TreeFolder& folder : tree) totalFiles += folder.names.size();
  ConsoleReport console(stderr, args.progress, totalFiles,
                        args.progress ? treeBytes(args.folder, tree) : 0,
                        args.verbose ? stdout : nullptr);
  installStopSignals();
  bool stopped;
  if (args.dryRun) {
    stopped = dryRun(args, policy, outputFolderName, tree, console);
  } else {
    BatchRun batch(policy, defaultFileSystem(), args.jobs);
    stopped = runTree(batch, args.options, args.folder, tree, console, console);
  }
  console.finish();
  if (args.progress || args.verbose || args.dryRun || stopped) {
    console.printSummary(args.dryRun && !args.diff ? stdout : stderr, stopped, args.dryRun);
  }
  if (stopped) return 128 + stopSignal();
  if (console.failedOutputFolders() > 0) return 2;
  return console.notConverted() == 0 && console.unreadableFolders() == 0 ? 0 : 1;
}
