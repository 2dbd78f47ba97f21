#!/usr/bin/env python3
"""Writes a source collection (docs/source-format.md) with a contents of any
size, made by rule, for trying and timing the desktop program and the search
tools on large contents:

    python3 bench/large_contents.py OUT.json [BOOKS,BOOKS,... [VOLUMES]]
    build/bin/vellumine-build OUT.json DATA

Category c (from 1) is named 部c and holds the given number of books 書b,
each of VOLUMES volumes 巻v of one page. The default, 10000,1111 (nine
times) and 9 volumes, makes 200,000 entries: one category of 10,000 books and
nine of 1,111, and 179,991 pages. Page k (its page index, from 0) holds line
k % 8 of the lines below, so that how many pages of a range hold a word can
be counted from the rule alone (count_in_range below).
"""
import json
import sys

LINES = [
    "床前明月光，疑是地上霜。",
    "舉頭望明月，低頭思故鄉。",
    "春眠不覺曉，處處聞啼鳥。",
    "夜來風雨聲，花落知多少。",
    "白日依山盡，黃河入海流。",
    "欲窮千里目，更上一層樓。",
    "國破山河在，城春草木深。",
    "感時花濺淚，恨別鳥驚心。",
]


def shape(argv):
    books = [10000] + [1111] * 9
    volumes = 9
    if len(argv) > 2:
        books = [int(n) for n in argv[2].split(",")]
    if len(argv) > 3:
        volumes = int(argv[3])
    return books, volumes


def count_in_range(first_page, pages, word):
    """The pages from first_page on (pages of them) whose line holds word."""
    return sum(1 for k in range(first_page, first_page + pages) if word in LINES[k % len(LINES)])


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    books, volumes = shape(argv)
    page = 0
    categories = []
    for c, count in enumerate(books, 1):
        category_books = []
        for b in range(1, count + 1):
            book_volumes = []
            for v in range(1, volumes + 1):
                book_volumes.append({"name": "巻%d" % v, "pages": [{"body": [LINES[page % len(LINES)]]}]})
                page += 1
            category_books.append({"name": "書%d" % b, "volumes": book_volumes})
        categories.append({"name": "部%d" % c, "books": category_books})
    with open(argv[1], "w", encoding="utf-8") as out:
        json.dump({"categories": categories}, out, ensure_ascii=False)
    entries = len(books) + sum(books) * (1 + volumes)
    sys.stderr.write("%d entries, %d pages\n" % (entries, page))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
