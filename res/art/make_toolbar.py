#!/usr/bin/env python3
"""Writes the three toolbar strips from one drawing of the ten buttons.

    python3 res/art/make_toolbar.py

makes toolbar_normal.svg, toolbar_disabled.svg and toolbar_hot.svg beside
this script. Each strip is 400 x 40: ten 40 x 40 cells, left to right
select all, copy, print, previous volume, previous page, next page, next
volume, previous hit, next hit, information. The "next" buttons are the
"previous" ones mirrored, so every pair matches exactly.

The drawing below names its colours by role ({ink}, {paper}, ...); each
strip fills the roles from its own palette. Straight edges sit on whole
pixels (1 px lines on .5) so the strips stay sharp at 1x and 2x.
"""
from pathlib import Path

HERE = Path(__file__).resolve().parent

# Colour roles per strip.
NORMAL = {
    "ink": "#5a3a22",        # outlines, arrows
    "paper": "#f4ead0",      # sheets
    "paper_hi": "#fdf8ea",   # top of a sheet's gradient
    "paper_lo": "#e9dbb6",   # sheet behind a sheet
    "glyph": "#8f7556",      # the written columns on a sheet
    "red": "#b03020",        # cinnabar: seal, found text
    "red_hi": "#c8452f",
    "indigo": "#3e5378",     # covers, selection
    "indigo_hi": "#5a7099",
    "tint": "#cfd8e6",       # selected text, lens glass
    "halo": "#fbf5e4",       # thin light edge that lifts an arrow off a sheet
    "body": "#6b4a30",       # printer body
    "body_hi": "#8a6545",
}

HOT = dict(NORMAL)
HOT.update({
    "red": "#c03822",
    "red_hi": "#d95a3c",
    "indigo": "#40588a",
    "indigo_hi": "#6580b0",
    "ink": "#4e301a",
})

DISABLED = {
    "ink": "#a69885",
    "paper": "#efe9dc",
    "paper_hi": "#efe9dc",
    "paper_lo": "#e2dacb",
    "glyph": "#c9bead",
    "red": "#c2aea2",
    "red_hi": "#c2aea2",
    "indigo": "#b0a99d",
    "indigo_hi": "#b0a99d",
    "tint": "#e0dbd0",
    "halo": "#efe9dc",
    "body": "#b9ad9c",
    "body_hi": "#b9ad9c",
}

# Shared gradients; the disabled strip gets flat ones (same stops).
DEFS = """\
    <linearGradient id="sheet" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{paper_hi}"/>
      <stop offset="1" stop-color="{paper}"/>
    </linearGradient>
    <linearGradient id="cover" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="{indigo_hi}"/>
      <stop offset="1" stop-color="{indigo}"/>
    </linearGradient>
    <linearGradient id="seal" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{red_hi}"/>
      <stop offset="1" stop-color="{red}"/>
    </linearGradient>
    <linearGradient id="body" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{body_hi}"/>
      <stop offset="1" stop-color="{body}"/>
    </linearGradient>
    <linearGradient id="plate" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#fffdf7"/>
      <stop offset="1" stop-color="#f6ecd2"/>
    </linearGradient>"""

# The soft plate behind every button of the hot strip.
PLATE = ('<rect x="1.5" y="1.5" width="37" height="37" rx="6" fill="url(#plate)" '
         'stroke="#9a7b55"/>')

# Columns of writing on a sheet: 2 px strokes of varying length.
def columns(xs, top, lengths, colour="{glyph}"):
    out = []
    for x, n in zip(xs, lengths):
        out.append(f'<rect x="{x}" y="{top}" width="2" height="{n}" fill="{colour}"/>')
    return "".join(out)

SELECT_ALL = (
    # page
    '<rect x="11.5" y="8.5" width="17" height="23" fill="url(#sheet)" stroke="{ink}"/>'
    # the whole text selected
    '<rect x="13" y="10" width="14" height="20" fill="{tint}"/>'
    + columns([14, 18, 22], 11, [18, 14, 17], "{indigo}") +
    # dashed selection frame, each side starting and ending on a dash
    '<path d="M3.5 3.5H36.5M36.5 3.5V36.5M36.5 36.5H3.5M3.5 36.5V3.5" fill="none" '
    'stroke="{indigo}" stroke-dasharray="3 2"/>'
)

COPY = (
    '<rect x="6.5" y="4.5" width="18" height="23" fill="{paper_lo}" stroke="{ink}"/>'
    + columns([9, 13, 17], 7, [9, 9, 9], "{glyph}") +
    '<rect x="15.5" y="12.5" width="18" height="23" fill="url(#sheet)" stroke="{ink}"/>'
    + columns([18, 22, 26, 30], 15, [17, 12, 16, 8]) +
    '<rect x="26" y="24" width="2" height="4" fill="{red}"/>'
)

PRINT = (
    # sheet waiting at the back
    '<rect x="11.5" y="4.5" width="17" height="13" fill="url(#sheet)" stroke="{ink}"/>'
    # body
    '<rect x="4.5" y="14.5" width="31" height="14" rx="2.5" fill="url(#body)" stroke="{ink}"/>'
    '<rect x="7" y="24" width="26" height="2" fill="{ink}"/>'
    '<rect x="29" y="18" width="3" height="2" fill="{red_hi}"/>'
    # the printed sheet coming out
    '<rect x="10.5" y="24.5" width="19" height="11" fill="url(#sheet)" stroke="{ink}"/>'
    + columns([13, 17, 21], 27, [7, 5, 7]) +
    '<rect x="25" y="27" width="2" height="3" fill="{red}"/>'
)

# A thread-bound cover seen edge on: indigo bar with its stitches.
SPINE = (
    '<rect x="4.5" y="5.5" width="7" height="29" rx="1" fill="url(#cover)" stroke="{ink}"/>'
    '<path d="M5 10.5h6M5 16.5h6M5 23.5h6M5 29.5h6" stroke="{paper}" stroke-width="1"/>'
)

CHEVRON = 'fill="none" stroke="{ink}" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"'

PREV_VOLUME = (
    SPINE +
    f'<path d="M24 10 15 20 24 30M34 10 25 20 34 30" {CHEVRON}/>'
)

PREV_PAGE = (
    # a leaf with its lower left corner folded over
    '<path d="M17.5 4.5H34.5V35.5H24.5L17.5 28.5Z" fill="url(#sheet)" stroke="{ink}" '
    'stroke-linejoin="round"/>'
    '<path d="M17.5 28.5H24.5V35.5Z" fill="{paper_lo}" stroke="{ink}" stroke-linejoin="round"/>'
    + columns([21, 25, 29], 8, [17, 21, 14]) +
    f'<path d="M12 10 4 20 12 30" {CHEVRON}/>'
)

PREV_HIT = (
    # lens over a column of text, the found word marked in cinnabar
    '<circle cx="25" cy="16" r="8" fill="{tint}" stroke="{ink}" stroke-width="2.5"/>'
    '<rect x="20" y="11" width="2" height="10" fill="{glyph}"/>'
    '<rect x="24" y="11" width="4" height="9" fill="{red}"/>'
    # handle
    '<path d="M31 22 35 26" stroke="{ink}" stroke-width="4.5" stroke-linecap="round"/>'
    f'<path d="M12 10 4 20 12 30" {CHEVRON}/>'
)

ABOUT = (
    # a seal: cinnabar square, a thin inner border, the letter i
    '<rect x="5" y="5" width="30" height="30" rx="4" fill="url(#seal)"/>'
    '<rect x="8.5" y="8.5" width="23" height="23" rx="1.5" fill="none" stroke="{paper}"/>'
    '<circle cx="20" cy="13.5" r="2.5" fill="{paper}"/>'
    '<path d="M16 18H22V26H24V28H16V26H18V20H16Z" fill="{paper}"/>'
)


def mirrored(body):
    return f'<g transform="matrix(-1 0 0 1 40 0)">{body}</g>'


CELLS = [
    SELECT_ALL,
    COPY,
    PRINT,
    PREV_VOLUME,
    PREV_PAGE,
    mirrored(PREV_PAGE),
    mirrored(PREV_VOLUME),
    PREV_HIT,
    mirrored(PREV_HIT),
    ABOUT,
]

NAMES = ["select all", "copy", "print", "previous volume", "previous page", "next page",
         "next volume", "previous search hit", "next search hit", "information"]


def strip(palette, plate, title):
    def fill(text):
        return text.format(**palette)

    out = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="400" height="40" viewBox="0 0 400 40">',
        f'  <!-- {title}. Written by make_toolbar.py: change that script, not this file. -->',
        '  <defs>',
        fill(DEFS),
        '  </defs>',
    ]
    for i, (cell, name) in enumerate(zip(CELLS, NAMES)):
        inner = (PLATE if plate else "") + fill(cell)
        out.append(f'  <g id="b{i}" transform="translate({40 * i} 0)"><!-- {name} -->{inner}</g>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


def main():
    for name, palette, plate, title in [
        ("toolbar_normal.svg", NORMAL, False, "Toolbar buttons"),
        ("toolbar_disabled.svg", DISABLED, False, "Toolbar buttons, unavailable"),
        ("toolbar_hot.svg", HOT, True, "Toolbar buttons under the mouse"),
    ]:
        (HERE / name).write_text(strip(palette, plate, title), encoding="utf-8")


if __name__ == "__main__":
    main()
