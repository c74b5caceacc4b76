"""Deterministic corpus of HTML pages for the benchmark.

Pages look like hand-made sites of the kind htmlbatch is used on: a doctype, a head with meta
tags, nested tables and divs, paragraphs of Traditional Chinese and ASCII text, links, scripts
hidden in comments, one-line and multi-line comments, commented-out blocks marked with a keyword,
indented lines of varied length, CR LF line ends and a "</BODY>" or "</body>" near the end.
Pages are UTF-8 or Big5 (Python's 'cp950' codec, only characters that exist in CP950).

Everything comes from one random.Random(seed): the same seed and sizes give the same bytes.
"""

import os
import random

# Common Traditional Chinese characters; the ones CP950 cannot encode are dropped at start-up.
_HANZI_SOURCE = (
    "的一是在不了有和人這中大為上個國我以要他時來用們生到作地於出就分對成會可主發年動同工也能下過子"
    "說產種面而方後多定行學法所民得經十三之進著等部度家電力裡如水化高自二理起小物現實加量都兩體制機當"
    "使點從業本去把性好應開它合還因由其些然前外天政四日那社義事平形相全表間樣與關各重新線內數正心反你"
    "明看原又麼利比或但質氣第向道命此變條只沒結解問意建月公無系軍很情者最立代想已通並提直題黨程展五果"
    "料象員革位入常文總次品式活設及管特件長求老頭基資邊流路級少圖山統接知較將組見計別她手角期根論運農"
    "指幾九區強放決西被幹做必戰先回則任取據處隊南給色光門即保治北造百規熱領七海口東導器壓志世金增爭濟"
    "階油思術極交受聯什認六共權收證改清己美再採轉更單風切打白教速花帶安場身車例真務具萬每目至達走積示"
    "議聲報鬥完類八離華名確才科張信馬節話米整空元況今集溫傳土許步群廣石記需段研界拉林律叫且究觀越織裝"
    "影算低持音眾書布復容兒須際商非驗連斷深難近礦千週委素技備半辦青省列習響約支般史感勞便團往酸歷市克"
    "何除消構府稱太準精值號率族維劃選標寫存候毛親快效斯院查江型眼王按格養易置派層片始卻專狀育廠京識適"
    "屬圓包火住調滿縣局照參紅細引聽該鐵價嚴首底液官德隨病蘇失爾死講配女黃推顯談罪神藝呢席含企望密批營"
    "項防舉球英氧勢告李台落木幫輪破亞師圍注遠字材排供河態封另施減樹溶怎止案言士均武固葉魚波視僅費緊愛"
    "左章早朝害續輕服試食充兵源判護司足某練差致板田降黑犯負擊范繼興似餘堅曲輸修故城夫夠送筆船佔右財吃"
    "富春職覺漢畫功巴跟雖雜飛檢吸助昇陽互初創抗考投壞策古徑換未跑留鋼曾端責站簡述錢副盡帝射草衝承獨令"
    "限阿宣環雙請超微讓控州良軸找否紀益依優頂礎載倒房突坐粉敵略客袁冷勝絕析塊劑測絲協訴念陳仍羅鹽友洋"
)
_ASCII_WORDS = (
    "the of and to in is was for on that with as by at from home page news about contact "
    "products services company history support download links update notice welcome table "
    "index archive search login member forum event photo gallery copyright all rights reserved "
    "price order shipping return policy privacy terms version release manual guide help"
).split()
_CLASSES = ["old", "main", "nav", "side", "content", "footer", "box", "title", "item", "note"]
_COLORS = ["red", "blue", "#336699", "#ffffff", "green", "#cc0000"]

# Texts the benchmark's replacement pairs look for, sprinkled into the pages.
SEARCH_TEXTS_ASCII = ["<b>", "</b>", '<font color="red">', "</font>", "http://", "<br>",
                      'class="old"', "&nbsp;"]
SEARCH_TEXTS_CHINESE = ["公司", "版權所有"]
RESTORE_KEYWORD = "KEEP"

CRLF = "\r\n"


def _hanzi_alphabet():
    chars = []
    for ch in _HANZI_SOURCE:
        try:
            ch.encode("cp950")
        except UnicodeEncodeError:
            continue
        chars.append(ch)
    return "".join(chars)


class _Writer:
    """Builds one kind of page from a seeded generator."""

    def __init__(self, rng):
        self.rng = rng
        self.hanzi = _hanzi_alphabet()

    def chinese(self, n):
        r = self.rng
        return "".join(r.choice(self.hanzi) for _ in range(n))

    def words(self, n):
        return " ".join(self.rng.choice(_ASCII_WORDS) for _ in range(n))

    def mixed_text(self, length):
        """Chinese and ASCII runs, with the searched texts now and then."""
        r = self.rng
        parts = []
        size = 0
        while size < length:
            k = r.random()
            if k < 0.45:
                s = self.chinese(r.randint(4, 30))
            elif k < 0.8:
                s = self.words(r.randint(2, 12))
            elif k < 0.87:
                s = "<b>" + self.words(r.randint(1, 3)) + "</b>"
            elif k < 0.91:
                s = '<font color="red">' + self.chinese(r.randint(2, 6)) + "</font>"
            elif k < 0.94:
                s = r.choice(SEARCH_TEXTS_CHINESE) + self.chinese(r.randint(1, 5))
            elif k < 0.97:
                s = "&nbsp;"
            else:
                s = "<br>"
            parts.append(s)
            size += len(s) * 2
        return " ".join(parts)

    def indent(self, depth):
        r = self.rng
        return ("\t" * depth) if r.random() < 0.3 else ("  " * depth)

    def link(self):
        r = self.rng
        host = r.choice(["www.example.com.tw", "example.org", "shop.example.net"])
        return '<a href="http://%s/%s/%d.htm">%s</a>' % (
            host, r.choice(_ASCII_WORDS), r.randint(1, 9999), self.chinese(r.randint(2, 8)))

    def paragraph(self, depth):
        r = self.rng
        ind = self.indent(depth)
        length = int(r.choice([20, 40, 80, 160, 400, 1200, 3000]) * r.uniform(0.5, 1.5))
        text = self.mixed_text(length)
        if r.random() < 0.3:
            text += " " + self.link()
        trailing = " " * r.randint(0, 3)
        return [ind + "<p>" + text + "</p>" + trailing]

    def one_line_comment(self, depth):
        r = self.rng
        ind = self.indent(depth)
        k = r.random()
        if k < 0.5:
            return [ind + "<!-- " + self.words(r.randint(1, 6)) + " -->"]
        if k < 0.8:
            return [ind + "<p>" + self.chinese(r.randint(3, 12)) + "<!-- " +
                    self.words(r.randint(1, 4)) + " --> " + self.words(r.randint(1, 5)) + "</p>"]
        return [ind + "<!-- " + RESTORE_KEYWORD + ' <span class="old">' +
                self.chinese(r.randint(3, 10)) + "</span> -->"]

    def multi_line_comment(self, depth):
        r = self.rng
        ind = self.indent(depth)
        keep = r.random() < 0.3
        lines = [ind + "<!-- " + (RESTORE_KEYWORD + " " if keep else "") + self.words(2)]
        for _ in range(r.randint(1, 6)):
            lines.append(ind + "  " + r.choice([self.words(r.randint(2, 10)),
                                                 "<p>" + self.chinese(r.randint(5, 30)) + "</p>",
                                                 self.link()]))
        lines.append(ind + "-->")
        return lines

    def script(self, depth):
        r = self.rng
        ind = self.indent(depth)
        return [ind + '<script type="text/javascript">', ind + "<!--",
                ind + "  var counter = %d;" % r.randint(0, 99999),
                ind + '  function show%d() { document.write("%s"); }' % (
                    r.randint(0, 999), self.words(r.randint(1, 5))),
                ind + "//-->", ind + "</script>"]

    def table(self, depth):
        r = self.rng
        ind = self.indent(depth)
        lines = [ind + '<table width="100%%" border="%d" class="%s">' % (
            r.randint(0, 1), r.choice(_CLASSES))]
        for _ in range(r.randint(1, 5)):
            lines.append(ind + "  <tr>")
            for _ in range(r.randint(1, 4)):
                cell = r.random()
                if cell < 0.6:
                    lines.append(ind + "    <td>" + self.mixed_text(r.randint(10, 120)) + "</td>")
                else:
                    lines.append(ind + '    <td bgcolor="%s">' % r.choice(_COLORS))
                    lines += self.paragraph(depth + 3)
                    lines.append(ind + "    </td>")
            lines.append(ind + "  </tr>")
        lines.append(ind + "</table>")
        return lines

    def div(self, depth):
        r = self.rng
        ind = self.indent(depth)
        lines = [ind + '<div class="%s">' % r.choice(_CLASSES)]
        for _ in range(r.randint(1, 4)):
            lines += self.block(depth + 1)
        lines.append(ind + "</div>")
        return lines

    def block(self, depth):
        r = self.rng
        k = r.random()
        if depth < 4 and k < 0.12:
            return self.div(depth)
        if depth < 4 and k < 0.22:
            return self.table(depth)
        if k < 0.34:
            return self.one_line_comment(depth)
        if k < 0.40:
            return self.multi_line_comment(depth)
        if k < 0.43:
            return self.script(depth)
        if k < 0.48:
            return [self.indent(depth) + "<br>"]
        return self.paragraph(depth)

    def head(self, charset, title):
        return [
            '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">',
            "<HTML>",
            "<HEAD>",
            '<META http-equiv="Content-Type" content="text/html; charset=%s">' % charset,
            "<TITLE>" + title + "</TITLE>",
            '<LINK rel="stylesheet" href="http://www.example.com.tw/style.css">',
            "</HEAD>",
            '<BODY bgcolor="#ffffff">',
        ]

    def tail(self, upper):
        return [
            '<div class="footer">版權所有 &copy; 公司 ' + self.words(3) + "</div>",
            "</BODY>" if upper else "</body>",
            "</HTML>" if upper else "</html>",
        ]


class _DenseWriter(_Writer):
    """Blocks in which most lines hold a text that one of the dense workload's pairs looks for:
    divs with classes, table cells, links and paragraphs, one short element per line."""

    def dense_line(self, depth):
        r = self.rng
        ind = self.indent(depth)
        k = r.random()
        if k < 0.25:
            return ind + '<div class="%s">%s</div>' % (r.choice(_CLASSES), self.words(r.randint(1, 6)))
        if k < 0.45:
            return ind + "<td>" + self.mixed_text(r.randint(10, 60)) + "</td>"
        if k < 0.65:
            return ind + "<p>" + self.words(r.randint(2, 10)) + " " + self.link() + "</p>"
        if k < 0.80:
            return ind + '<li class="%s">%s</li>' % (r.choice(_CLASSES), self.link())
        if k < 0.90:
            return ind + "<p>" + self.chinese(r.randint(4, 40)) + "</p>"
        return ind + self.words(r.randint(3, 12))

    def block(self, depth):
        r = self.rng
        return [self.dense_line(depth + r.randint(0, 3)) for _ in range(r.randint(3, 12))]


def _block_pool(seed, encoding, count, style):
    """count encoded blocks (each a few lines, CR LF ended) that pages are assembled from."""
    writer = _DenseWriter if style == "dense" else _Writer
    w = writer(random.Random("%s-pool-%s-%s" % (seed, encoding, style)))
    pool = []
    for _ in range(count):
        lines = w.block(1)
        pool.append((CRLF.join(lines) + CRLF).encode(encoding))
    return pool


class Corpus:
    """Generates the pages of one corpus set; the same seed gives the same bytes."""

    def __init__(self, seed, style="plain"):
        """style "plain": hand-made pages with CR LF line ends; "dense": pages where most lines
        hold a searched text, half of them with LF line ends."""
        self.seed = seed
        self.style = style
        self.pools = {}

    def _pool(self, encoding, line_end):
        key = (encoding, line_end)
        if key not in self.pools:
            pool = _block_pool(self.seed, encoding, 4000, self.style)
            if line_end != b"\r\n":
                pool = [block.replace(b"\r\n", line_end) for block in pool]
            self.pools[key] = pool
        return self.pools[key]

    def write_page(self, path, size, encoding, rng):
        """Writes one page of about size bytes (never less than its head and tail)."""
        w = _Writer(rng)
        charset = "utf-8" if encoding == "utf-8" else "big5"
        upper = rng.random() < 0.5
        # Half of the dense pages end their lines with LF; not the one page of 1 GB, which would be
        # a single line of 1 GB where LF does not end a line.
        lf = self.style == "dense" and size <= 64 << 20 and rng.random() < 0.5
        eol = "\n" if lf else CRLF
        head = (eol.join(w.head(charset, w.chinese(rng.randint(3, 12)))) + eol).encode(encoding)
        tail = (eol.join(w.tail(upper)) + eol).encode(encoding)
        pool = self._pool(encoding, eol.encode())
        budget = size - len(head) - len(tail)
        with open(path, "wb") as f:
            f.write(head)
            chunk = []
            chunk_size = 0
            tries = 0
            while budget > 0:
                block = pool[rng.randrange(len(pool))]
                if len(block) > budget:
                    # The last block: cut at a line end so that the page stays near its size.
                    cut = block.rfind(b"\n", 0, budget)
                    if cut <= 0:
                        tries += 1
                        if tries > 50:
                            break
                        continue
                    block = block[:cut + 1]
                chunk.append(block)
                chunk_size += len(block)
                budget -= len(block)
                if chunk_size >= 8 << 20:
                    f.write(b"".join(chunk))
                    chunk, chunk_size = [], 0
            f.write(b"".join(chunk))
            f.write(tail)

    def write_set(self, folder, name, total=None, min_size=None, max_size=None, count=None,
                  size=None, big5_share=0.3):
        """Writes the pages of one set into folder.

        Either count pages of size bytes each, or pages of log-uniform sizes between min_size and
        max_size until total bytes. A share of the pages is Big5; the rest is UTF-8.
        """
        rng = random.Random("%s-%s" % (self.seed, name))
        os.makedirs(folder, exist_ok=True)
        written = 0
        index = 0
        while True:
            if count is not None:
                if index >= count:
                    break
                page_size = size
            else:
                if written >= total:
                    break
                page_size = int(min_size * (max_size / min_size) ** rng.random())
                page_size = min(page_size, max(total - written, min_size))
            encoding = "cp950" if rng.random() < big5_share else "utf-8"
            ext = ".htm" if rng.random() < 0.3 else ".html"
            path = os.path.join(folder, "page%05d%s" % (index, ext))
            self.write_page(path, page_size, encoding, rng)
            written += os.path.getsize(path)
            index += 1
        return index, written
