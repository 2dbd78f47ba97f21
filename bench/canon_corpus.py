#!/usr/bin/env python3
"""Writes a generated canon the size of the largest classical collections
(about 800 M characters in 80,000 volumes of 3,500 books under 44
categories, pages of about 350 characters as a printed leaf holds) as a
folder tree of TEI files for `vellumine-build --tei`, and beside it the
texts to check a search of it against:

    python3 bench/canon_corpus.py write TEXT OUT [MILLION_CHARACTERS]
    build/bin/vellumine-build --quiet --tei OUT/tei DATA
    python3 bench/canon_corpus.py check OUT DATA VELLUMINE_SEARCH

TEXT is any UTF-8 text, one passage a line (the bench uses the page texts
of the chinese-poetry import, CACHE/texts-full-x1.txt); its lines are taken
in turn, over and over, until the corpus holds MILLION_CHARACTERS million
characters (default 800). Only ideographs (U+3400-U+9FFF, U+20000-U+2A6DF)
and the two marks ，。 are kept of it. Every fifth line becomes an
annotation (<note>) of the paragraph before it; each volume opens with its
heading 卷N on its first page.

OUT/tei        the TEI tree: catalogue.tsv, KR1/KR1a/KR1a0001.xml, ...
OUT/pages-full.txt, pages-main.txt, pages-notes.txt
               one page a line, in the data set's page order, the
               searchable characters of the page's whole text, of its main
               text and of its annotations (the marks left out)
OUT/categories.tsv
               each category's name as the contents show it, its first
               page index and its number of pages

`check` finds the pages of a few queries (words of ideographs, ? one
character, * up to 300; two words on one page, or either) in each part's
texts with Python's regular expressions, knowing nothing of the data set,
and compares vellumine-search's pages with them: every page over the whole
data set, the count within three categories. Exit status 1 when any
differs.
"""
import os
import random
import re
import subprocess
import sys

CATEGORIES = [
    ("KR1", "經部", ["易類", "書類", "詩類", "禮類", "春秋類", "孝經類", "五經總義類", "四書類",
                     "樂類", "小學類"]),
    ("KR2", "史部", ["正史類", "編年類", "紀事本末類", "別史類", "雜史類", "詔令奏議類", "傳記類",
                     "史鈔類", "載記類", "時令類", "地理類", "職官類", "政書類", "目錄類", "史評類"]),
    ("KR3", "子部", ["儒家類", "兵家類", "法家類", "農家類", "醫家類", "天文算法類", "術數類",
                     "藝術類", "譜錄類", "雜家類", "類書類", "小說家類", "釋家類", "道家類"]),
    ("KR4", "集部", ["楚辭類", "別集類", "總集類", "詩文評類", "詞曲類"]),
]
BOOKS = 3500
VOLUMES = 80000
PAGE_CHARACTERS = 350
NOTE_EVERY = 5

KEEP = re.compile("[^\u3400-\u9fff\U00020000-\U0002a6df，。]+")
MARKS = re.compile("[，。]")


def source_lines(path):
    lines = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            text = KEEP.sub("", line)
            if MARKS.sub("", text):
                lines.append((text, MARKS.sub("", text)))
    if not lines:
        sys.exit(f"{path}: no ideographs")
    return lines


def shape(rng, million):
    """(code, name, books) of every category; a book is its list of
    volumes' page counts. A corpus of fewer than 800 M characters has
    proportionally fewer books and volumes (at least one book a category)."""
    n_books = max(44, round(BOOKS * million / 800))
    n_volumes = max(n_books, round(VOLUMES * million / 800))
    subs = [(top + chr(ord("a") + i), name + "·" + sub)
            for top, name, list_ in CATEGORIES for i, sub in enumerate(list_)]
    weights = [rng.uniform(0.3, 3.0) for _ in subs]
    scale = (n_books - len(subs)) / sum(weights)
    counts = [1 + round(w * scale) for w in weights]
    counts[-1] = max(1, counts[-1] + n_books - sum(counts))
    volumes = [rng.randint(1, 44) for _ in range(sum(counts))]
    scale = n_volumes / sum(volumes)
    volumes = [max(1, round(v * scale)) for v in volumes]
    volumes[-1] = max(1, volumes[-1] + n_volumes - sum(volumes))
    books = iter(volumes)
    return [(code, name, [[rng.randint(15, 43) for _ in range(next(books))] for _ in range(n)])
            for (code, name), n in zip(subs, counts)]


def write(text_path, out, million):
    rng = random.Random(20261217)
    lines = source_lines(text_path)
    categories = shape(rng, million)
    total_pages = sum(sum(book) for _, _, books in categories for book in books)
    per_page = million * 1e6 / total_pages
    tei = os.path.join(out, "tei")
    os.makedirs(tei, exist_ok=True)
    with open(os.path.join(tei, "catalogue.tsv"), "w", encoding="utf-8") as f:
        f.write("# the categories of the generated canon\n")
        for top, name, subs in CATEGORIES:
            f.write(f"{top}\t{name}\n")
            for i, sub in enumerate(subs):
                f.write(f"{top}{chr(ord('a') + i)}\t{sub}\n")
    full = open(os.path.join(out, "pages-full.txt"), "w", encoding="utf-8")
    main = open(os.path.join(out, "pages-main.txt"), "w", encoding="utf-8")
    notes = open(os.path.join(out, "pages-notes.txt"), "w", encoding="utf-8")
    ranges = open(os.path.join(out, "categories.tsv"), "w", encoding="utf-8")
    line = 0
    page = 0
    characters = 0
    for code, name, books in categories:
        folder = os.path.join(tei, code[:3], code)
        os.makedirs(folder, exist_ok=True)
        first_page = page
        for b, volumes in enumerate(books, 1):
            title = lines[(b * 7919) % len(lines)][1][:4] + "集"
            parts = ['<?xml version="1.0" encoding="UTF-8"?>\n<TEI xmlns="http://www.tei-c.org/ns/1.0">'
                     f"<teiHeader><fileDesc><titleStmt><title>{title}</title></titleStmt>"
                     "<publicationStmt><p>生成</p></publicationStmt><sourceDesc><p>生成</p></sourceDesc>"
                     "</fileDesc></teiHeader>\n<text><body>\n"]
            for v, pages in enumerate(volumes, 1):
                parts.append("<div>")
                for p in range(1, pages + 1):
                    parts.append(f'<pb n="{p}a"/>')
                    page_full = []
                    page_main = []
                    page_notes = []
                    if p == 1:
                        parts.append(f"<head>卷{v}</head>")
                        page_full.append("卷")
                        page_main.append("卷")
                    # At least a line a page: a volume's last page without
                    # text would make no page at all.
                    target = per_page * (page + 1)
                    while characters < target or not page_full or page_full == ["卷"]:
                        text, bare = lines[line % len(lines)]
                        line += 1
                        characters += len(bare)
                        if line % NOTE_EVERY == 0 and len(parts[-1]) > 4 and parts[-1].endswith("</p>"):
                            parts[-1] = parts[-1][:-4] + f"<note>{text}</note></p>"
                            page_notes.append(bare)
                        else:
                            parts.append(f"<p>{text}</p>")
                            page_main.append(bare)
                        page_full.append(bare)
                    parts.append("\n")
                    full.write("".join(page_full) + "\n")
                    main.write("".join(page_main) + "\n")
                    notes.write("".join(page_notes) + "\n")
                    page += 1
                parts.append("</div>\n")
            parts.append("</body></text></TEI>\n")
            with open(os.path.join(folder, f"{code}{b:04d}.xml"), "w", encoding="utf-8") as f:
                f.write("".join(parts))
        ranges.write(f"{name}\t{first_page}\t{page - first_page}\n")
    for f in (full, main, notes, ranges):
        f.close()
    books = sum(len(b) for _, _, b in categories)
    volumes = sum(len(v) for _, _, b in categories for v in b)
    print(f"{out}: {len(categories)} categories, {books} books, {volumes} volumes, {page} pages, "
          f"{characters} characters")


def pattern(word):
    parts = []
    for c in word:
        parts.append("." if c == "?" else ".{0,300}?" if c == "*" else re.escape(c))
    return re.compile("".join(parts))


def categories(out):
    """(name, first page index, pages) of every category."""
    with open(os.path.join(out, "categories.tsv"), encoding="utf-8") as f:
        return [(name, int(first), int(n)) for name, first, n in
                (row.rstrip("\n").split("\t") for row in f)]


def matching_pages(out, part, queries):
    """For each (keyword, any_word) query, the page indexes whose text of
    the part holds its words (all of them, or any with any_word), read in
    one pass."""
    tests = [([pattern(w) for w in keyword.split()], any if any_word else all)
             for keyword, any_word in queries]
    found = [[] for _ in queries]
    with open(os.path.join(out, f"pages-{part}.txt"), encoding="utf-8") as f:
        for i, text in enumerate(f):
            for (words, test), pages in zip(tests, found):
                if test(w.search(text) for w in words):
                    pages.append(i)
    return found


QUERIES = [("月", False), ("明月", False), ("春風", False), ("長安", False), ("白?山", False),
           ("明*月", False), ("明月 故鄉", False), ("明月 故鄉", True)]


def search_pages(search, data, keyword, any_word, part, within=None):
    args = [search, "--data", data, "--no-variants", "--part", part]
    args += ["--mode", "or"] if any_word else []
    args += ["--within", within] if within else []
    run = subprocess.run(args + [keyword], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if run.returncode not in (0, 1):
        sys.exit(f"{' '.join(args)} {keyword}: exit status {run.returncode}")
    return [int(m[1]) for m in re.finditer(rb"^(\d+)\t", run.stdout, re.M)]


def check(out, data, search):
    """vellumine-search's pages beside the ones the texts give, for every
    query and part over the whole data set, and their counts within three
    categories; exit status 1 when any differs."""
    ranges = categories(out)
    picks = [ranges[0], ranges[len(ranges) // 2], ranges[-1]]
    print("| query | part | pages (texts) | vellumine-search | " +
          " | ".join(f"in {name}" for name, _, _ in picks) + " |")
    print("|---|---|---|---|" + "---|" * len(picks))
    differ = 0
    for part in ("full", "main", "notes"):
        for (keyword, any_word), truth in zip(QUERIES, matching_pages(out, part, QUERIES)):
            # An OR search lists the pages of its first word, then the
            # further pages of the next: compared as sets (no page twice).
            found = sorted(search_pages(search, data, keyword, any_word, part))
            same = found == truth
            cells = []
            for name, first, n in picks:
                want = sum(1 for p in truth if first <= p < first + n)
                got = len(search_pages(search, data, keyword, any_word, part, name))
                cells.append(f"{got}" if got == want else f"{got} (texts: {want})")
                same = same and got == want
            differ += not same
            label = keyword.replace(" ", " OR " if any_word else " AND ")
            print(f"| {label} | {part} | {len(truth)} | {len(found)}"
                  + ("" if found == truth else " DIFFERENT") + " | " + " | ".join(cells) + " |")
    return 1 if differ else 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "write":
        write(argv[2], argv[3], float(argv[4]) if len(argv) > 4 else 800)
        return 0
    if len(argv) == 5 and argv[1] == "check":
        return check(argv[2], argv[3], argv[4])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
