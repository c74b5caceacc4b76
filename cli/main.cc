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
#include "edits_file.h"
#include "folder_tree.h"
#include "listed_files.h"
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
  std::FILE* lines = args.quiet ? nullptr : args.diff ? stderr : stdout;
  std::FILE* diffs = args.quiet || !args.diff ? nullptr : stdout;
  DryRunReport report(console, outputFolderName, lines, diffs,
                      colour ? terminalDiffStyle() : DiffStyle{});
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
  if (args.printEdits) {
    const bool patternGiven = args.patterns != CliArguments{}.patterns;
    std::fputs(writeEdits(args.options, {patternGiven ? args.patterns : ""}).c_str(), stdout);
    return 0;
  }

  policy.givenEncoding = args.encoding;
  policy.detect = !args.noDetect;
  const std::string outputFolderName = policy.fileSystemName(args.options.outputFolderName);
  const bool listed = !args.filesFrom.empty();
  // A file list spans folders as a recursive run does, and its output folder follows those rules.
  if (const std::string problem = outputFolderProblem(defaultFileSystem(), args.folder,
                                                      outputFolderName, args.recursive || listed);
      !problem.empty()) {
    return usageError(printableName(problem));
  }
  std::vector<LeftOutFolder> leftOut;
  std::vector<TreeFolder> tree;
  ListedFiles list;
  if (listed) {
    // FOLDER must be a folder that can be listed, as for a run over the folder itself.
    const TreeFolder top = listFolderTree(args.folder, args.patterns, outputFolderName, false)[0];
    if (top.error) {
      std::fprintf(stderr, "htmlbatch-cli: %s: %s\n", printableName(args.folder).c_str(),
                   top.error.message().c_str());
      return 2;
    }
    std::string text, error;
    if (!readFileList(args.filesFrom, stdin, &text, &error)) return usageError(error);
    list = placeListedFiles(text, args.nulSeparated, args.folder, defaultFileSystem());
    tree = std::move(list.tree);
  } else {
    tree = listFolderTree(args.folder, args.patterns, outputFolderName, args.recursive, &leftOut);
    if (tree.front().error) {
      std::fprintf(stderr, "htmlbatch-cli: %s: %s\n", printableName(args.folder).c_str(),
                   tree.front().error.message().c_str());
      return 2;
    }
  }
  std::size_t totalFiles = 0;
  for (const TreeFolder& folder : tree) totalFiles += folder.names.size();
  totalFiles += list.refused.size();  // named in the count, as skipped
  ConsoleReport console(stderr, args.progress, totalFiles,
                        args.progress ? treeBytes(args.folder, tree) : 0,
                        args.verbose ? stdout : nullptr);
  for (const LeftOutFolder& folder : leftOut) console.folderLeftOut(folder);
  for (const RefusedPath& path : list.refused) console.pathRefused(path.listed, path.reason);
  bool unreadable = false;
  for (const TreeFolder& folder : tree) unreadable = unreadable || bool(folder.error);
  if (listed && totalFiles == list.refused.size()) return list.refused.empty() ? 0 : 1;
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
  if (!args.quiet && (args.progress || args.verbose || args.dryRun || result.stopped)) {
    console.printSummary(args.dryRun && !args.diff ? stdout : stderr, result.stopped,
                         args.dryRun);
  }
  if (result.stopped) return 128 + stopSignal();
  if (result.failedOutputFolders > 0) return 2;
  const bool trouble = console.notConverted() > 0 || result.unreadableFolders > 0;
  // As git diff --exit-code: 1 says that something would change, so trouble needs a code of its own.
  if (args.exitCode) return trouble ? 2 : console.converted() > console.unchanged() ? 1 : 0;
  return trouble ? 1 : 0;
}
