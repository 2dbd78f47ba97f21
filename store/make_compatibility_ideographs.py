#!/usr/bin/env python3
"""Writes compatibility_ideographs.inc: the table of the CJK compatibility
ideographs and the unified ideographs they stand for.

    python3 store/make_compatibility_ideographs.py [UnicodeData.txt]

reads UnicodeData.txt (by default /usr/share/unicode/UnicodeData.txt, the
Debian package unicode-data) and writes the table beside this script. A
compatibility ideograph of U+F900..U+FAFF or U+2F800..U+2FA1F with a
canonical decomposition takes one row: the ideograph and the one code point
it decomposes to. The twelve in U+FA0E..U+FA29 without a decomposition are
unified ideographs in their own right and take none.

Canonical decompositions are never changed once published, so the table
only grows when a later Unicode version assigns new compatibility
ideographs; run the script again then.
"""
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/UnicodeData.txt")
RANGES = ((0xF900, 0xFAFF), (0x2F800, 0x2FA1F))
PER_LINE = 4


def rows():
    version = "?"
    readme = SOURCE.parent / "ReadMe.txt"
    if readme.exists():
        for line in readme.read_text(encoding="utf-8").splitlines():
            if "for Version" in line:
                version = line.split("for Version", 1)[1].split()[0]
                break
    table = []
    for line in SOURCE.read_text(encoding="utf-8").splitlines():
        fields = line.split(";")
        code_point = int(fields[0], 16)
        if not any(low <= code_point <= high for low, high in RANGES):
            continue
        decomposition = fields[5]
        if not decomposition:
            continue
        if decomposition.startswith("<") or " " in decomposition:
            sys.exit(f"{fields[0]}: not a canonical singleton: {decomposition}")
        table.append((code_point, int(decomposition, 16)))
    table.sort()
    return version, table


def main():
    version, table = rows()
    out = [
        f"// Made by make_compatibility_ideographs.py from UnicodeData.txt {version}:",
        "// {compatibility ideograph, unified ideograph}, by the first. Do not edit.",
    ]
    for start in range(0, len(table), PER_LINE):
        out.append(" ".join(f"{{0x{a:X}, 0x{b:X}}}," for a, b in table[start:start + PER_LINE]))
    (HERE / "compatibility_ideographs.inc").write_text("\n".join(out) + "\n", encoding="utf-8")
    print(f"{len(table)} compatibility ideographs")


if __name__ == "__main__":
    main()
