// htmlbatch-cli: the headless front end over the conversion engine, for scripts and measuring.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "batch_run.h"
#include "cli_arguments.h"
#include "console_report.h"
#include "dry_run_report.h"
#include "folder_tree.h"
#include "preview.h"
#include "printable_name.h"
#include "stop_signals.h"
#include "tree_run.h"

namespace htmlbatch {
namespace {

// Runs the tree without writing anything.
TreeRunResult dryRun(const CliArguments& args, const EncodingPolicy& policy,
                     const std::string& outputFolderName, const std::vector<TreeFolder>& tree,
                     ConsoleReport& console) {
  const bool colour = args.diff && (args.color == ColorChoice::kAlways ||
                                    (args.color == ColorChoice::kAuto && ::isatty(STDOUT_FILENO)));
  console.leaveNamesUnsaid();
  DryRunReport report(console, outputFolderName, args.diff ? stderr : stdout,
                      args.diff ? stdout : nullptr, colour ? terminalDiffStyle() : DiffStyle{});
  return Preview(policy, defaultFileSystem()).run(args.options, args.folder, tree, report);
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "htmlbatch-cli: %s\nTry 'htmlbatch-cli --help'.\n", message.c_str());
  return 2;
}

}  // namespace
}  // namespace htmlbatch

int main(int argc, char** argv) {
  using namespace htmlbatch;
  std::setlocale(LC_ALL, "");
  EncodingPolicy policy = EncodingPolicy::fromLocale();
  CliParse parse = parseCliArguments(std::vector<std::string>(argv + 1, argv + argc), policy);
  if (!parse.error.empty()) return usageError(parse.error);
  CliArguments& args = parse.arguments;
  if (args.help) {
    std::fputs(cliUsage().c_str(), stdout);
    return 0;
  }
  if (args.version) {
    std::puts("htmlbatch-cli " HTMLBATCH_VERSION);
    return 0;
  }

  policy.givenEncoding = args.encoding;
  policy.detect = !args.noDetect;
  const std::string outputFolderName = policy.fileSystemName(args.options.outputFolderName);
  if (const std::string problem =
          outputFolderProblem(defaultFileSystem(), args.folder, outputFolderName, args.recursive);
      !problem.empty()) {
    return usageError(printableName(problem));
  }
  std::vector<LeftOutFolder> leftOut;
  const std::vector<TreeFolder> tree =
      listFolderTree(args.folder, args.patterns, outputFolderName, args.recursive, &leftOut);
  if (tree.front().error) {
    std::fprintf(stderr, "htmlbatch-cli: %s: %s\n", printableName(args.folder).c_str(),
                 tree.front().error.message().c_str());
    return 2;
  }
  std::size_t totalFiles = 0;
  for (const TreeFolder& folder : tree) totalFiles += folder.names.size();
  ConsoleReport console(stderr, args.progress, totalFiles,
                        args.progress ? treeBytes(args.folder, tree) : 0,
                        args.verbose ? stdout : nullptr);
  for (const LeftOutFolder& folder : leftOut) console.folderLeftOut(folder);
  bool unreadable = false;
  for (const TreeFolder& folder : tree) unreadable = unreadable || bool(folder.error);
  if (totalFiles == 0 && !unreadable) {
    // Nothing to convert is not a failure, but it is said, so a mistyped pattern shows at once;
    // no output folder is made for nothing.
    std::fprintf(stderr, "htmlbatch-cli: no file in %s matches %s\n",
                 printableName(args.folder).c_str(), printableName(args.patterns).c_str());
    return 0;
  }
  installStopSignals();
  TreeRunResult result;
  if (args.dryRun) {
    result = dryRun(args, policy, outputFolderName, tree, console);
  } else {
    BatchRun batch(policy, defaultFileSystem(), args.jobs);
    result = TreeRun(batch).run(args.options, args.folder, tree, console);
  }
  console.finish();
  if (args.progress || args.verbose || args.dryRun || result.stopped) {
    console.printSummary(args.dryRun && !args.diff ? stdout : stderr, result.stopped,
                         args.dryRun);
  }
  if (result.stopped) return 128 + stopSignal();
  if (result.failedOutputFolders > 0) return 2;
  return console.notConverted() == 0 && result.unreadableFolders == 0 ? 0 : 1;
}
