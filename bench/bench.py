"""Side-by-side benchmark of htmlbatch-cli against cp (the floor) and GNU sed.

Called by bench/run, which builds htmlbatch-cli first. Generates (or reuses) a deterministic corpus,
times cp, sed and htmlbatch-cli alternating within each round, and prints a table of median times,
ratios and peak memory, the targets and whether each is met, and an instruction count of a fixed
small workload under callgrind.
"""

import argparse
import datetime
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time

import corpus

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(BENCH_DIR)

# The ten replacement pairs and the insertion, shared by htmlbatch-cli and the sed script.
PAIRS = [
    ("<b>", "<strong>"),
    ("</b>", "</strong>"),
    ('<font color="red">', '<span class="red">'),
    ("</font>", "</span>"),
    ("http://", "https://"),
    ("<br>", "<br />"),
    ('class="old"', 'class="new"'),
    ("&nbsp;", "&#160;"),
    ("公司", "公司有限"),
    ("版權所有", "著作權所有"),
]
# The dense workload's pairs: texts that most lines of its pages hold.
DENSE_PAIRS = [
    ("<div", "<section"),
    ("</div>", "</section>"),
    ('class="', 'class="x-'),
    ('href="http://', 'href="https://'),
    ("<td>", '<td class="cell">'),
    ("</td>", "</td >"),
    ("</a>", "</a >"),
    ("<p>", '<p class="text">'),
    ("</p>", "</p >"),
    ("<li", "<li data-x"),
]
ANCHOR = "</BODY>"
INSERT_TEXT = "<hr>"

WORKLOADS = {
    "all": {
        "title": "all five edits",
        "cli": ["--remove-comments", "--trim-join", "--restore", corpus.RESTORE_KEYWORD],
        "pairs": PAIRS,
        "insert": True,
        "sed_covers": "the 10 replacements and the insertion; sed has no counterpart for comment "
                      "removal across lines, restore and trim+join, so it does less work here",
    },
    "dense": {
        "title": "all five edits on dense pages (most lines hold a searched text)",
        "cli": ["--remove-comments", "--trim-join", "--restore", corpus.RESTORE_KEYWORD],
        "pairs": DENSE_PAIRS,
        "insert": True,
        "corpus": "dense",
        "sed_covers": "the 10 dense pairs and the insertion, as in all",
    },
    "replace": {
        "title": "replacement only (10 pairs)",
        "cli": [],
        "pairs": PAIRS,
        "insert": False,
        "sed_covers": "the 10 replacements (first occurrence per line)",
    },
    "insert": {
        "title": "insertion only",
        "cli": [],
        "pairs": [],
        "insert": True,
        "sed_covers": "the insertion before the first </BODY> of a line, any letter case",
    },
}

MiB = 1 << 20
# Corpus sets: the full sizes, and small ones for a smoke run (--quick).
SETS_FULL = {
    "256mb": dict(total=256 * MiB, min_size=64 << 10, max_size=4 * MiB),
    "1gb": dict(count=1, size=1024 * MiB, big5_share=0.0),
    "20k": dict(count=20000, size=4096),
    "64x4mb": dict(count=64, size=4 * MiB),
}
SETS_QUICK = {
    "256mb": dict(total=16 * MiB, min_size=64 << 10, max_size=1 * MiB),
    "1gb": dict(count=1, size=32 * MiB, big5_share=0.0),
    "20k": dict(count=1000, size=4096),
    "64x4mb": dict(count=64, size=1 * MiB),
}
SET_TITLES = {
    "256mb": "pages of 64 KB to 4 MB",
    "1gb": "one big page",
    "20k": "small pages of 4 KB",
    "64x4mb": "64 big pages of one size",
}
CALLGRIND_SET = dict(total=2 * MiB, min_size=64 << 10, max_size=512 << 10)

# htmlbatch runs with its default number of jobs (one per core), htmlbatch-j1 with one job.
TOOLS = ["cp", "sed", "htmlbatch", "htmlbatch-j1"]


def sed_escape_pattern(text):
    return re.sub(r"([\\.*\[\]^$|])", r"\\\1", text)


def sed_escape_replacement(text):
    return re.sub(r"([\\&|])", r"\\\1", text)


def sed_script(workload):
    lines = []
    if workload["pairs"]:
        for search, repl in workload["pairs"]:
            lines.append("s|%s|%s|" % (sed_escape_pattern(search), sed_escape_replacement(repl)))
    if workload["insert"]:
        lines.append("s|%s|%s&|I" % (sed_escape_pattern(ANCHOR), sed_escape_replacement(INSERT_TEXT)))
    return "\n".join(lines) + "\n"


def cli_arguments(workload):
    args = list(workload["cli"])
    if workload["pairs"]:
        for search, repl in workload["pairs"]:
            args += ["--replace", search, repl]
    if workload["insert"]:
        args += ["--anchor", ANCHOR, "--insert-before", INSERT_TEXT]
    return args


def human_size(n):
    for unit, size in (("GB", 1 << 30), ("MB", 1 << 20), ("KB", 1 << 10)):
        if n >= size:
            return "%.1f %s" % (n / size, unit)
    return "%d B" % n


class CorpusSet:
    """One generated set: a folder of pages, reused while its seed and sizes stay the same."""

    def __init__(self, root, seed, name, sizes, style="plain"):
        key = "-".join("%s%s" % (k, v) for k, v in sorted(sizes.items()))
        self.name = name
        self.style = style
        self.dir = os.path.join(root, "s%d-%s%s-%s" % (
            seed, name, "" if style == "plain" else "-" + style, key))
        self.pages = os.path.join(self.dir, "pages")
        self.marker = os.path.join(self.dir, "complete.json")
        self.seed = seed
        self.sizes = sizes

    def ensure(self, log):
        if os.path.exists(self.marker):
            with open(self.marker) as f:
                info = json.load(f)
            log("corpus %s: reusing %s (%d files, %s)" % (
                self.name, self.dir, info["files"], human_size(info["bytes"])))
        else:
            shutil.rmtree(self.dir, ignore_errors=True)
            start = time.perf_counter()
            files, size = corpus.Corpus(self.seed, self.style).write_set(self.pages, self.name, **self.sizes)
            with open(self.marker, "w") as f:
                json.dump({"files": files, "bytes": size}, f)
            log("corpus %s: generated %d files, %s in %.0f s into %s" % (
                self.name, files, human_size(size), time.perf_counter() - start, self.dir))
        with open(self.marker) as f:
            info = json.load(f)
        self.files, self.bytes = info["files"], info["bytes"]

    def page_names(self):
        return sorted(n for n in os.listdir(self.pages) if n.endswith((".htm", ".html")))


class Runner:
    def __init__(self, cli, locale, log):
        self.cli = cli
        self.locale = locale
        self.log = log
        self.env = dict(os.environ, LC_ALL=locale)

    def outputs(self, cs):
        return {
            "cp": os.path.join(cs.dir, "cp_out"),
            "sed": os.path.join(cs.dir, "sed_out"),
            "htmlbatch": os.path.join(cs.pages, "1"),
            "htmlbatch-j1": os.path.join(cs.pages, "1"),
        }

    def clear_outputs(self, cs, tool=None):
        """Removes the output of tool (every tool's when None) and htmlbatch's, which lies inside
        the pages that cp and sed copy."""
        for name, path in self.outputs(cs).items():
            if tool is None or name == tool or name.startswith("htmlbatch"):
                shutil.rmtree(path, ignore_errors=True)
        # Write back what earlier runs left dirty, so that no run pays for another's writes.
        os.sync()

    def command(self, tool, cs, workload, script_path):
        out = self.outputs(cs)
        if tool == "cp":
            return ["cp", "-r", "--reflink=never", cs.pages, out["cp"]]
        if tool == "sed":
            # Hard links give sed its own names in the output folder without copying any data;
            # sed -i then reads each page and writes a new file over its link, leaving the source.
            return ["/bin/sh", "-c", 'cp -al "$1" "$2" && cd "$2" && exec sed -i -f "$3" -- *',
                    "sh", cs.pages, out["sed"], script_path]
        jobs = ["--jobs", "1"] if tool == "htmlbatch-j1" else []
        return [self.cli] + jobs + cli_arguments(workload) + [cs.pages]

    def run_once(self, tool, cs, workload, script_path):
        self.clear_outputs(cs, tool)
        time_file = os.path.join(cs.dir, "time.txt")
        cmd = ["/usr/bin/time", "-v", "-o", time_file] + self.command(tool, cs, workload,
                                                                      script_path)
        start = time.perf_counter()
        proc = subprocess.run(cmd, env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        if proc.returncode != 0:
            raise RuntimeError("%s failed (exit %d): %s" % (
                tool, proc.returncode, proc.stderr.decode(errors="replace")[-2000:]))
        with open(time_file) as f:
            text = f.read()
        rss_kb = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
        user = float(re.search(r"User time \(seconds\): ([\d.]+)", text).group(1))
        system = float(re.search(r"System time \(seconds\): ([\d.]+)", text).group(1))
        return {"wall": wall, "cpu": user + system, "rss_kb": rss_kb}

    def preview_peak_mb(self, cs, workload):
        """Peak memory of a dry run (-n), which compares every page with its output: once."""
        time_file = os.path.join(cs.dir, "time.txt")
        cmd = ["/usr/bin/time", "-v", "-o", time_file, self.cli, "-n"] + \
            cli_arguments(workload) + [cs.pages]
        proc = subprocess.run(cmd, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if proc.returncode != 0:
            raise RuntimeError("htmlbatch -n failed (exit %d): %s" % (
                proc.returncode, proc.stderr.decode(errors="replace")[-2000:]))
        with open(time_file) as f:
            text = f.read()
        return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1)) / 1024.0

    def check_outputs(self, cs, workload_name):
        """After the last round: every tool wrote every page, and no source was written through."""
        names = cs.page_names()
        out = self.outputs(cs)
        notes = []
        for tool in TOOLS:
            got = [n for n in os.listdir(out[tool]) if n.endswith((".htm", ".html"))]
            if len(got) != len(names):
                raise RuntimeError("%s wrote %d of %d pages" % (tool, len(got), len(names)))
        linked = [n for n in names if os.stat(os.path.join(cs.pages, n)).st_nlink != 1]
        if linked:
            raise RuntimeError("sed left %d sources linked to its output" % len(linked))
        if not WORKLOADS[workload_name]["cli"]:
            # Only the replacement and the insertion: sed runs the same edits. sed reads bytes: its Chinese pairs are UTF-8 and match only in UTF-8 pages. Where the
            # page is UTF-8 the two tools must agree byte for byte.
            same = utf8 = 0
            for n in names:
                with open(os.path.join(cs.pages, n), "rb") as f:
                    data = f.read()
                try:
                    data.decode("utf-8")
                except UnicodeDecodeError:
                    continue
                utf8 += 1
                with open(os.path.join(out["sed"], n), "rb") as a, \
                        open(os.path.join(out["htmlbatch"], n), "rb") as b:
                    same += a.read() == b.read()
            notes.append("sed and htmlbatch outputs identical on %d of %d UTF-8 pages" % (
                same, utf8))
        return notes

    def measure(self, cs, workload_name, rounds):
        workload = WORKLOADS[workload_name]
        script_path = os.path.join(cs.dir, "edits-%s.sed" % workload_name)
        with open(script_path, "w", encoding="utf-8") as f:
            f.write(sed_script(workload))
        for tool in TOOLS:  # warm-up: page cache, binaries, the first creation of folders
            self.run_once(tool, cs, workload, script_path)
        runs = {tool: [] for tool in TOOLS}
        for r in range(rounds):
            for tool in TOOLS:
                runs[tool].append(self.run_once(tool, cs, workload, script_path))
            self.log("  %s/%s round %d: %s" % (cs.name, workload_name, r + 1, "  ".join(
                "%s %.3f s" % (t, runs[t][-1]["wall"]) for t in TOOLS)))
        notes = self.check_outputs(cs, workload_name)
        self.clear_outputs(cs)
        result = {"set": cs.name, "workload": workload_name, "notes": notes, "bytes": cs.bytes,
                  "files": cs.files}
        if cs.name == "1gb":
            result["preview_rss_mb"] = self.preview_peak_mb(cs, workload)
        for tool in TOOLS:
            walls = [x["wall"] for x in runs[tool]]
            result[tool] = {
                "median": statistics.median(walls),
                "min": min(walls),
                "max": max(walls),
                "cpu": statistics.median(x["cpu"] for x in runs[tool]),
                "rss_mb": max(x["rss_kb"] for x in runs[tool]) / 1024.0,
                "walls": walls,
            }
        return result


def callgrind(cli, root, seed, locale, log):
    """Instruction count of all five edits on a fixed 2 MB set, under callgrind."""
    cs = CorpusSet(root, seed, "callgrind", CALLGRIND_SET)
    cs.ensure(log)
    shutil.rmtree(os.path.join(cs.pages, "1"), ignore_errors=True)
    stamp = datetime.datetime.now().strftime("%Y%m%d-%H%M%S")
    out_file = os.path.join(cs.dir, "callgrind.out.%s" % stamp)
    cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file, cli] + \
        cli_arguments(WORKLOADS["all"]) + [cs.pages]
    proc = subprocess.run(cmd, env=dict(os.environ, LC_ALL=locale), stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        raise RuntimeError("callgrind run failed: " + proc.stderr[-2000:])
    total = int(re.search(r"Collected : (\d+)", proc.stderr).group(1))
    annotate = subprocess.run(["callgrind_annotate", "--inclusive=no", out_file],
                              capture_output=True, text=True).stdout
    top = []
    for line in annotate.splitlines():
        if re.match(r"^\s*[\d,]+ \(\s*[\d.]+%\)\s+\S", line) and "PROGRAM TOTALS" not in line:
            top.append(line.rstrip())
        if len(top) == 10:
            break
    shutil.rmtree(os.path.join(cs.pages, "1"), ignore_errors=True)
    return {"files": cs.files, "bytes": cs.bytes, "ir": total, "out_file": out_file, "top": top}


def git_state():
    def git(*args):
        return subprocess.run(["git", "-C", REPO_DIR] + list(args), capture_output=True,
                              text=True).stdout.strip()

    head = git("log", "-1", "--format=%h")
    engine = git("log", "-1", "--format=%h %s", "--", "engine", "cli")
    dirty = git("status", "--porcelain", "--", "engine", "cli")
    return "%s; last change of engine/cli: %s%s" % (
        head, engine, " (and uncommitted changes)" if dirty else "")


def tool_versions():
    sed = subprocess.run(["sed", "--version"], capture_output=True, text=True).stdout
    cp = subprocess.run(["cp", "--version"], capture_output=True, text=True).stdout
    return sed.splitlines()[0], cp.splitlines()[0]


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def verdict(ok):
    return "MET" if ok else "NOT MET"


def print_report(results, cg, args, sets, out):
    p = lambda s="": print(s, file=out)
    sed_v, cp_v = tool_versions()
    p("htmlbatch benchmark  %s, started %s" % (datetime.datetime.now().strftime(
        "%Y-%m-%d %H:%M"), args.started))
    p("load average (1 min) at the start %.2f, at the end %.2f: other work on the machine makes "
      "the times noisy, not the instruction count" % (args.load_start, os.getloadavg()[0]))
    p("commit when the run started: %s" % args.commit)
    p("machine: %s, %d cores; %s; %s" % (cpu_model(), os.cpu_count(), sed_v, cp_v))
    p("locale for every tool: LC_ALL=%s; rounds: %d (median), tools alternating cp, sed, htmlbatch "
      "in each round after one warm-up run of each" % (args.locale, args.rounds))
    p("cp:        cp -r --reflink=never PAGES OUT")
    p("sed:       cp -al PAGES OUT && cd OUT && sed -i -f SCRIPT -- *   (one process, one new "
      "file per page)")
    p("htmlbatch: htmlbatch-cli EDITS PAGES   (into PAGES/1)")
    p("every run starts with empty output folders and after a sync; times are wall clock")
    if args.quick:
        p("QUICK RUN: small corpus, figures are indicative only")
    p()
    for (name, style), cs in sets.items():
        p("set %-6s %s%s: %d files, %s" % (name, SET_TITLES[name],
                                          "" if style == "plain" else ", " + style + " pages",
                                          cs.files, human_size(cs.bytes)))
    p()
    header = "%-6s %-8s %8s %8s %8s %8s %6s %6s %6s %7s %6s %6s %6s %6s" % (
        "set", "workload", "cp s", "sed s", "hb s", "hb1 s", "hb/cp", "hb1/cp", "sed/hb",
        "hb MB/s", "cp MB", "sed MB", "hb MB", "hb1 MB")
    p("times: median wall seconds; hb: htmlbatch with its default jobs (one per core), hb1: "
      "htmlbatch --jobs 1; ratios of the medians; hb MB/s: input size / hb time; MB: peak "
      "resident memory")
    p(header)
    p("-" * len(header))
    for r in results:
        cp, sed, hb, hb1 = r["cp"], r["sed"], r["htmlbatch"], r["htmlbatch-j1"]
        p("%-6s %-8s %8.3f %8.3f %8.3f %8.3f %6.2f %6.2f %6.2f %7.0f %6.1f %6.1f %6.1f %6.1f" % (
            r["set"], r["workload"], cp["median"], sed["median"], hb["median"], hb1["median"],
            hb["median"] / cp["median"], hb1["median"] / cp["median"],
            sed["median"] / hb["median"], r["bytes"] / MiB / hb["median"], cp["rss_mb"],
            sed["rss_mb"], hb["rss_mb"], hb1["rss_mb"]))
    p()
    p("spread of the runs (min-max wall s; median user+sys cpu s):")
    for r in results:
        p("  %-6s %-8s %s" % (r["set"], r["workload"], "   ".join(
            "%s %.3f-%.3f cpu %.3f" % (t, r[t]["min"], r[t]["max"], r[t]["cpu"]) for t in TOOLS)))
    p()
    p("what sed runs in each workload:")
    for name in args.workloads:
        p("  %-8s %s: %s" % (name, WORKLOADS[name]["title"], WORKLOADS[name]["sed_covers"]))
    notes = [(r["set"], r["workload"], n) for r in results for n in r["notes"]]
    if notes:
        p("cross-check (last round's outputs):")
        for s, w, n in notes:
            p("  %-6s %-8s %s" % (s, w, n))
    p()
    p("targets:")
    by = {(r["set"], r["workload"]): r for r in results}
    any_target = False
    for w in ("all", "dense"):
        if ("256mb", w) not in by:
            continue
        r = by[("256mb", w)]
        ratio = r["htmlbatch"]["median"] / r["cp"]["median"]
        if w == "dense":
            p("  256mb %-6s htmlbatch <= 3x cp                 %6.2fx   %s" % (w, ratio,
                                                                               verdict(ratio <= 3)))
        label = "htmlbatch <= 2x cp, the goal beyond" if w == "dense" else "htmlbatch <= 2x cp"
        p("  256mb %-6s %-35s%6.2fx   %s" % (w, label, ratio, verdict(ratio <= 2)))
        ratio = r["htmlbatch-j1"]["median"] / r["cp"]["median"]
        p("  256mb %-6s htmlbatch --jobs 1 <= 4x cp        %6.2fx   %s" % (w, ratio,
                                                                           verdict(ratio <= 4)))
        ratio = r["sed"]["median"] / r["htmlbatch"]["median"]
        p("  256mb %-6s htmlbatch >= 10x faster than sed   %6.2fx   %s" % (
            w, ratio, verdict(ratio >= 10)))
        any_target = True
    for w in args.workloads:
        if ("1gb", w) in by:
            mb = by[("1gb", w)]["htmlbatch"]["rss_mb"]
            p("  1gb %-8s peak memory <= 20 MB            %6.1f MB %s" % (w, mb, verdict(mb <= 20)))
            mb = by[("1gb", w)]["preview_rss_mb"]
            p("  1gb %-8s -n peak memory <= 20 MB         %6.1f MB %s" % (w, mb, verdict(mb <= 20)))
            any_target = True
    for w in args.workloads:
        if ("20k", w) in by:
            r = by[("20k", w)]
            ratio = r["htmlbatch"]["median"] / r["cp"]["median"]
            p("  20k %-8s htmlbatch <= 1.3x cp -r         %6.2fx   %s" % (w, ratio,
                                                                         verdict(ratio <= 1.3)))
            any_target = True
    for w in args.workloads:
        if ("64x4mb", w) in by:
            r = by[("64x4mb", w)]
            ratio = r["htmlbatch-j1"]["median"] / r["htmlbatch"]["median"]
            p("  64x4mb %-6s %d jobs >= 1.7x faster than 1    %6.2fx   %s" % (
                w, args.jobs, ratio, verdict(ratio >= 1.7)))
            any_target = True
    if not any_target:
        p("  (none measured in this run)")
    if cg:
        p()
        p("callgrind, all five edits on a fixed set of %d files, %s:" % (cg["files"],
                                                                        human_size(cg["bytes"])))
        p("  instructions (Ir): {:,}".format(cg["ir"]))
        p("  output: %s" % cg["out_file"])
        p("  see the hot functions: callgrind_annotate %s | head -40" % cg["out_file"])
        p("  top functions (exclusive Ir):")
        for line in cg["top"]:
            p("    " + line.strip())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="the htmlbatch-cli to measure")
    parser.add_argument("--quick", action="store_true", help="small corpus, 3 rounds")
    parser.add_argument("--only", default="256mb,1gb,20k,64x4mb",
                        help="comma-separated sets: 256mb, 1gb, 20k, 64x4mb (default all)")
    parser.add_argument("--workloads", default="all,dense,replace,insert",
                        help="comma-separated workloads: all, dense, replace, insert "
                             "(default all four)")
    parser.add_argument("--rounds", type=int, default=None, help="rounds (default 5, quick 3)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--locale", default="C", help="LC_ALL for every tool (default C)")
    parser.add_argument("--corpus-dir", default=os.path.join(
        os.environ.get("TMPDIR", "/tmp"), "htmlbatch-bench"))
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--callgrind-only", action="store_true")
    parser.add_argument("--json", help="also write the results to this file")
    args = parser.parse_args()
    args.rounds = args.rounds or (3 if args.quick else 5)
    args.started = datetime.datetime.now().strftime("%H:%M")
    args.load_start = os.getloadavg()[0]
    args.commit = git_state()
    args.jobs = len(os.sched_getaffinity(0))  # htmlbatch's default: one job per core it may use
    args.workloads = [w for w in args.workloads.split(",") if w]
    wanted = [s for s in args.only.split(",") if s]
    sizes = SETS_QUICK if args.quick else SETS_FULL
    for w in args.workloads:
        if w not in WORKLOADS:
            parser.error("unknown workload %s" % w)
    for s in wanted:
        if s not in sizes:
            parser.error("unknown set %s" % s)
    for tool in ("/usr/bin/time", shutil.which("sed"), shutil.which("valgrind")):
        if not tool or not os.path.exists(tool):
            sys.exit("bench: needs /usr/bin/time (package time), GNU sed and valgrind")

    log = lambda s: print(s, file=sys.stderr, flush=True)
    os.makedirs(args.corpus_dir, exist_ok=True)
    runner = Runner(os.path.abspath(args.cli), args.locale, log)
    sets = {}
    results = []
    if not args.callgrind_only:
        for name in wanted:
            for w in args.workloads:
                style = WORKLOADS[w].get("corpus", "plain")
                if (name, style) not in sets:
                    sets[(name, style)] = CorpusSet(args.corpus_dir, args.seed, name, sizes[name],
                                                    style)
                    sets[(name, style)].ensure(log)
                cs = sets[(name, style)]
                results.append(runner.measure(cs, w, args.rounds))
                r = results[-1]
                log("  %s/%s medians: cp %.3f s  sed %.3f s  htmlbatch %.3f s  --jobs 1 %.3f s  "
                    "(hb peak %.1f MB)" % (name, w, r["cp"]["median"], r["sed"]["median"],
                                          r["htmlbatch"]["median"], r["htmlbatch-j1"]["median"],
                                          r["htmlbatch"]["rss_mb"]))
                if args.json:  # kept up to date, so an interrupted run keeps what it measured
                    with open(args.json, "w") as f:
                        json.dump({"results": results}, f, indent=1)
    cg = None
    if not args.no_callgrind:
        log("callgrind: all five edits on the fixed 2 MB set")
        cg = callgrind(runner.cli, args.corpus_dir, args.seed, args.locale, log)
    print_report(results, cg, args, sets, sys.stdout)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"results": results, "callgrind": cg}, f, indent=1)


if __name__ == "__main__":
    main()
