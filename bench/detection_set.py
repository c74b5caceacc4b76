#!/usr/bin/env python3
"""How often htmlbatch-cli reads a page that names no encoding in the encoding it is written in.

Builds a labelled set of pages in a scratch folder from the translated documentation of Debian
packages (the New Maintainers' Guide, the FAQ, the installation guide, translated manual pages):
each text (a manual page as man shows it) with its charset declarations removed, written in one of seven encodings, and kept whole
and cut to 4 KB and to 1 KB. Then runs the real htmlbatch-cli -v over each encoding x size folder
and prints, for each, how many pages were read right: in the encoding they were written in, or in
one that decodes them to the same text. Big5 pages read wrong are named one by one.

With --cost it also times htmlbatch-cli over the whole pages with the detector and with
--no-detect, and prints the difference per page: what the detection step costs a page that names
no encoding and is not UTF-8.

    bench/detection_set.py --cli build/cli/htmlbatch-cli [--per-cell 250] [--cost]

The pages are never kept in the repository; the scratch folder is removed at the end unless
--keep is given. debian-reference is not used here: it is kept apart to judge the result.
"""

import argparse
import codecs
import concurrent.futures
import glob
import gzip
import os
import random
import re
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# The packages whose translated pages make the set, installed with apt-get when missing.
PACKAGES = [
    "maint-guide-zh-tw", "maint-guide-zh-cn", "maint-guide-ja", "maint-guide-de",
    "maint-guide-fr", "maint-guide-es", "debian-faq-ko", "debian-faq-zh-cn", "debian-faq-ja",
    "debian-faq-de", "debian-faq-fr", "manpages-zh", "manpages-ja", "installation-guide-amd64",
]

# Where each language's texts are, as glob patterns over the installed packages.
SOURCES = {
    "zh_TW": ["/usr/share/doc/maint-guide-zh-tw/html/*.html", "/usr/share/man/zh_TW/man*/*.gz"],
    "zh_CN": ["/usr/share/doc/maint-guide-zh-cn/html/*.html", "/usr/share/doc/debian/FAQ/zh-cn/*.html",
              "/usr/share/doc/installation-guide-amd64/zh_CN/*.html",
              "/usr/share/man/zh_CN/man*/*.gz"],
    "ja": ["/usr/share/doc/maint-guide-ja/html/*.html", "/usr/share/doc/debian/FAQ/ja/*.html",
           "/usr/share/doc/installation-guide-amd64/ja/*.html", "/usr/share/man/ja/man*/*.gz"],
    "ko": ["/usr/share/doc/debian/FAQ/ko/*.html", "/usr/share/doc/installation-guide-amd64/ko/*.html"],
    "western": [f"/usr/share/doc/maint-guide-{lang}/html/*.html" for lang in ("de", "fr", "es")]
    + [f"/usr/share/doc/debian/FAQ/{lang}/*.html" for lang in ("de", "fr")]
    + [f"/usr/share/doc/installation-guide-amd64/{lang}/*.html"
       for lang in ("de", "fr", "es", "it", "pt", "ca", "da", "nl", "sv")],
}

# The seven encodings: the language each is written from, Python's codec, and the names
# htmlbatch-cli reports for it (GB2312 pages are read as GBK, which holds it).
ENCODINGS = [
    ("Big5", "zh_TW", "big5", {"CP950"}),
    ("GBK", "zh_CN", "gbk", {"GBK"}),
    ("GB2312", "zh_CN", "gb2312", {"GBK"}),
    ("Shift_JIS", "ja", "shift_jis", {"CP932"}),
    ("EUC-JP", "ja", "euc_jp", {"EUC-JP"}),
    ("windows-1252", "western", "cp1252", {"CP1252"}),
    ("CP949", "ko", "cp949", {"CP949"}),
]
SIZES = [("whole", None), ("4KB", 4096), ("1KB", 1024)]

DECLARATIONS = [
    re.compile(rb"<meta\b[^>]*charset[^>]*>", re.IGNORECASE),
    re.compile(rb"<\?xml[^>]*\?>", re.IGNORECASE),
]
# Roff's own encoding line in a manual page ('\" -*- coding: UTF-8 -*-) names one too.
CODING_LINE = re.compile(r"^.*-\*-\s*coding:[^\n]*\n?", re.MULTILINE | re.IGNORECASE)


def install_missing():
    missing = [p for p in PACKAGES
               if subprocess.run(["dpkg-query", "-W", "-f=${Status}", p], capture_output=True,
                                 text=True).stdout.find("install ok installed") < 0]
    if not missing:
        return
    print("Installing: " + " ".join(missing), file=sys.stderr)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing,
                   check=True, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def rendered_manual_page(path):
    """The manual page as a reader sees it (man's text output), in UTF-8."""
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", MANWIDTH="80")
    man = subprocess.Popen(["man", "-l", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           env=env, start_new_session=True)
    try:
        page = man.communicate(timeout=20)[0]
    except subprocess.TimeoutExpired:  # a few pages send troff into a loop: left out
        os.killpg(man.pid, signal.SIGKILL)
        man.communicate()
        return b""
    return subprocess.run(["col", "-b"], input=page, capture_output=True, env=env).stdout


def read_text(path, roff):
    """The text of a source file without its declarations, or None when it is not UTF-8."""
    if path.endswith(".gz"):
        raw = gzip.open(path).read() if roff else rendered_manual_page(path)
    else:
        raw = open(path, "rb").read()
    for declaration in DECLARATIONS:
        raw = declaration.sub(b"", raw)
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        return None
    return CODING_LINE.sub("", text)


def texts_of(language, per_cell, seed, roff):
    paths = sorted(p for pattern in SOURCES[language] for p in glob.glob(pattern))
    random.Random(seed).shuffle(paths)
    texts = []
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        while paths and len(texts) < per_cell:
            batch, paths = paths[:per_cell], paths[per_cell:]
            for path, text in zip(batch, pool.map(lambda p: read_text(p, roff), batch)):
                if text and any(ord(c) > 0x7F for c in text) and len(texts) < per_cell:
                    texts.append((path, text))
    return texts


def cut(page, codec, limit):
    """The page cut to at most limit bytes, at a character boundary."""
    if limit is None or len(page) <= limit:
        return page
    return page[:limit].decode(codec, errors="ignore").encode(codec)


def python_codec(name):
    try:
        return codecs.lookup(name).name
    except LookupError:
        return None


def read_right(page, codec, reported, accepted):
    if reported in accepted:
        return True
    other = python_codec(reported)
    if other is None:
        return False
    try:
        return page.decode(other) == page.decode(codec)
    except UnicodeDecodeError:
        return False


def build(scratch, per_cell, seed, roff):
    """Writes the pages; returns {(label, size): [(file name, source path)]}."""
    cells = {}
    by_language = {}
    for label, language, codec, _ in ENCODINGS:
        if language not in by_language:
            by_language[language] = texts_of(language, per_cell, seed, roff)
        for size, limit in SIZES:
            folder = os.path.join(scratch, label, size)
            os.makedirs(folder)
            pages = []
            for index, (path, text) in enumerate(by_language[language]):
                page = cut(text.encode(codec, errors="xmlcharrefreplace"), codec, limit)
                if all(b < 0x80 for b in page):
                    continue  # nothing in it is written in the encoding
                name = f"{index:04d}.htm"
                with open(os.path.join(folder, name), "wb") as out:
                    out.write(page)
                pages.append((name, path))
            cells[(label, size)] = pages
    return cells


def load(scratch):
    """The cells of a set built before; each page's source is not known any more."""
    cells = {}
    for label, *_ in ENCODINGS:
        for size, _ in SIZES:
            folder = os.path.join(scratch, label, size)
            cells[(label, size)] = [(name, "?") for name in sorted(os.listdir(folder))
                                    if name.endswith(".htm")]
    return cells


LINE = re.compile(r"^(\d{4}\.htm): (\S+) \((.*)\)$")


def run_cli(cli, folder, extra=()):
    result = subprocess.run([cli, "-v", "-o", "out", "--replace", "\x01", "\x02", *extra, folder],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"htmlbatch-cli failed on {folder}: {result.stderr}")
    return {m.group(1): (m.group(2), m.group(3)) for m in map(LINE.match, result.stdout.splitlines())
            if m}


def judge(cli, scratch, cells):
    total = right = 0
    big5_wrong = []
    rows = []
    reasons = {}
    for label, _, codec, accepted in ENCODINGS:
        row = [label]
        for size, _ in SIZES:
            folder = os.path.join(scratch, label, size)
            read = run_cli(cli, folder)
            pages = cells[(label, size)]
            ok = 0
            for name, path in pages:
                reported, reason = read.get(name, ("?", "not reported"))
                page = open(os.path.join(folder, name), "rb").read()
                good = read_right(page, codec, reported, accepted)
                ok += good
                reasons[reason.split(";")[0].split(":")[0]] = \
                    reasons.get(reason.split(";")[0].split(":")[0], 0) + 1
                if not good:
                    print(f"  misread {label}/{size}/{name} as {reported} ({reason}) from {path}",
                          file=sys.stderr)
                    if label == "Big5":
                        big5_wrong.append(f"{size}/{name}")
            total += len(pages)
            right += ok
            row.append(f"{ok}/{len(pages)} ({100.0 * ok / max(len(pages), 1):.1f} %)")
        rows.append(row)
    widths = [max(len(r[i]) for r in rows + [["encoding"] + [s for s, _ in SIZES]])
              for i in range(len(SIZES) + 1)]
    header = ["encoding"] + [s for s, _ in SIZES]
    print("  ".join(h.ljust(w) for h, w in zip(header, widths)))
    for row in rows:
        print("  ".join(c.ljust(w) for c, w in zip(row, widths)))
    print(f"read right: {right}/{total} ({100.0 * right / max(total, 1):.2f} %)")
    print(f"Big5 pages misread: {len(big5_wrong)}" + (f" ({', '.join(big5_wrong)})"
                                                        if big5_wrong else ""))
    print("reasons: " + ", ".join(f"{k} {v}" for k, v in sorted(reasons.items())))
    return right, total, big5_wrong


def cost(cli, scratch, cells, rounds):
    """Median time of a run over the whole pages, with and without the detector."""
    folders = [os.path.join(scratch, label, "whole") for label, *_ in ENCODINGS]
    pages = sum(len(cells[(label, "whole")]) for label, *_ in ENCODINGS)
    size = sum(os.path.getsize(os.path.join(f, n)) for f in folders for n in os.listdir(f)
               if n.endswith(".htm"))
    times = {"detect": [], "no-detect": []}
    cpu = {"detect": [], "no-detect": []}
    for _ in range(rounds):
        for mode, extra in (("detect", []), ("no-detect", ["--no-detect"])):
            start = time.perf_counter()
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            for folder in folders:
                subprocess.run([cli, "--jobs", "1", "-o", "out", "--replace", "\x01", "\x02",
                                *extra, folder], check=True, capture_output=True)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            times[mode].append(time.perf_counter() - start)
            cpu[mode].append(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
    print(f"cost: {pages} whole pages ({size / pages / 1024:.1f} KB each on average), "
          f"--jobs 1, median of {rounds}:")
    for what, measured in (("elapsed", times), ("processor", cpu)):
        with_detect = statistics.median(measured["detect"])
        without = statistics.median(measured["no-detect"])
        print(f"  {what} time: {with_detect:.3f} s with the detector, {without:.3f} s with "
              f"--no-detect; {(with_detect - without) / pages * 1e6:.0f} us more per page")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                      "cli", "htmlbatch-cli"))
    parser.add_argument("--per-cell", type=int, default=250,
                        help="texts per encoding, each kept at the three sizes (default 250)")
    parser.add_argument("--seed", type=int, default=23)
    parser.add_argument("--cost", action="store_true", help="also time the detection step")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--roff", action="store_true",
                        help="take manual pages as their roff sources instead of their text")
    parser.add_argument("--reuse", metavar="DIR",
                        help="judge the set kept in DIR by an earlier --keep instead of building one")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()
    install_missing()
    scratch = args.reuse or tempfile.mkdtemp(prefix="htmlbatch-detection-")
    try:
        cells = load(scratch) if args.reuse else build(scratch, args.per_cell, args.seed, args.roff)
        print(f"{sum(len(p) for p in cells.values())} pages in {scratch}", file=sys.stderr)
        right, total, big5_wrong = judge(args.cli, scratch, cells)
        if args.cost:
            cost(args.cli, scratch, cells, args.rounds)
    finally:
        if args.keep or args.reuse:
            print(f"kept {scratch}", file=sys.stderr)
        else:
            shutil.rmtree(scratch)
    sys.exit(0 if right >= 0.995 * total and not big5_wrong else 1)


if __name__ == "__main__":
    main()
