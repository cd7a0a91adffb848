#!/usr/bin/env python3
"""The game's typeface, cut down to what the game can show.

Two steps, run by the build:

  subset-fonts.py chars OUT.txt SOURCE...
      Gathers every character the game's sources can put on screen: the text of
      the files itself, \\u and \\U escapes, and QChar(0x...) numbers. Writes the
      characters outside printable ASCII to OUT.txt (UTF-8, in code point order),
      and leaves the file untouched when they are the same as before, so that
      the faces are only cut again when a text brings a new character.

  subset-fonts.py faces CHARS.txt OUT_DIR REGULAR.ttf BOLD.ttf
      Writes OUT_DIR/NuriWheelGothic.ttf and OUT_DIR/NuriWheelGothicBold.ttf:
      the two Nanum Gothic faces holding those characters, printable ASCII,
      the 2,350 Hangul syllables of KS X 1001, its row of common symbols and its
      Hangul letters. Every glyph, its hinting and every table the renderer
      reads stay as they are, so the text draws exactly as with the whole face;
      anything else a player meets (a name from a damaged save, the update
      site's notes) is drawn by the platform's fonts.

The faces are under the SIL Open Font License 1.1, which forbids a Modified
Version to carry a Reserved Font Name ("Nanum", "NanumGothic", ...): the cut
faces are named "NuriWheel Gothic" and keep the copyright notice, with the
licence's notice and address in the name table.
"""

import re
import sys
from pathlib import Path

FAMILY = "NuriWheel Gothic"
FAMILY_KO = "누리바퀴 고딕"
PS_FAMILY = "NuriWheelGothic"
# What the name table says of the licence, in the words its makers recommend.
LICENSE = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
           "This license is available with a FAQ at: http://scripts.sil.org/OFL")
LICENSE_URL = "http://scripts.sil.org/OFL"
DESCRIPTION = ("A subset of Nanum Gothic made for the game NuriWheel, renamed as the "
               "SIL Open Font License 1.1 asks of a Modified Version.")

ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")
QCHAR = re.compile(r"QChar\(\s*0[xX]([0-9a-fA-F]{1,6})\s*\)")


def source_chars(paths):
    chars = set()
    for path in paths:
        text = Path(path).read_text(encoding="utf-8")
        chars.update(ord(c) for c in text)
        for m in ESCAPE.finditer(text):
            chars.add(int(m.group(1) or m.group(2), 16))
        for m in QCHAR.finditer(text):
            chars.add(int(m.group(1), 16))
    # Line ends, tabs and the like are no glyphs; printable ASCII goes in whole anyway.
    return {c for c in chars if c > 0x7E and not (0x80 <= c < 0xA0) and c not in (0xFEFF,)}


def ksx1001_row(lead):
    """The 94 characters of one row of KS X 1001, by its lead byte in EUC-KR."""
    out = set()
    for trail in range(0xA1, 0xFF):
        try:
            out.add(ord(bytes([lead, trail]).decode("euc_kr")))
        except UnicodeDecodeError:
            pass
    return out


def common_chars():
    chars = set(range(0x20, 0x7F))
    for lead in range(0xB0, 0xC9):  # rows 16-40: the 2,350 Hangul syllables
        chars |= ksx1001_row(lead)
    chars |= ksx1001_row(0xA1)  # row 1: common punctuation and symbols
    chars |= ksx1001_row(0xA4)  # row 4: Hangul letters (ㄱ, ㅋ, ㅠ ...)
    return chars


def write_if_changed(path, text):
    path = Path(path)
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_text(text, encoding="utf-8")
    tmp.replace(path)


def gather(out, sources):
    chars = source_chars(sources)
    write_if_changed(out, "".join(chr(c) for c in sorted(chars)) + "\n")


def rename(font, bold):
    full = FAMILY + (" Bold" if bold else "")
    full_ko = FAMILY_KO + (" Bold" if bold else "")
    ps_name = PS_FAMILY + ("-Bold" if bold else "")
    names = font["name"]
    version = re.search(r"\d+\.\d+", str(names.getName(5, 3, 1, 0x409) or "")) or ["0"]
    for rec in list(names.names):
        korean = rec.langID in (0x412, 0x17)  # Windows and Mac language codes for Korean
        if rec.nameID in (1, 16):
            value = FAMILY_KO if korean else FAMILY
        elif rec.nameID in (4, 18):
            value = full_ko if korean else full
        elif rec.nameID == 3:
            value = f"{version[0]};NURI;{ps_name}"
        elif rec.nameID == 6:
            value = ps_name
        elif rec.nameID == 20:
            # A CID font's PostScript name; it spells the original name and this is no CID font.
            names.names.remove(rec)
            continue
        else:
            continue
        try:
            rec.string = value
            rec.toBytes()
        except UnicodeEncodeError:
            names.names.remove(rec)
    for name_id, value in ((10, DESCRIPTION), (13, LICENSE), (14, LICENSE_URL)):
        names.removeNames(nameID=name_id)
        names.setName(value, name_id, 3, 1, 0x409)
    left = [str(r) for r in names.names if r.nameID in (1, 3, 4, 6, 16, 18)
            and ("nanum" in str(r).lower().replace(" ", "") or "나눔" in str(r))]
    if left:
        raise SystemExit(f"a reserved name is left in the name table: {left}")


def cut(src, dst, chars, bold):
    from fontTools import subset
    from fontTools.ttLib import TTFont

    options = subset.Options()
    # Everything the renderer reads stays: hinting, kerning, every layout
    # feature, the empty box of a missing glyph, every name and language.
    options.layout_features = ["*"]
    options.legacy_kern = True
    options.hinting = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.recalc_bounds = False
    options.recalc_timestamp = False
    # The hinting tool's own sources of the hints: no renderer reads them.
    options.drop_tables += ["TSI0", "TSI1", "TSI2", "TSI3", "TSI5"]
    font = TTFont(src, recalcBBoxes=False, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=chars)
    subsetter.subset(font)
    rename(font, bold)
    tmp = Path(str(dst) + ".tmp")
    font.save(tmp)
    tmp.replace(dst)


def faces(chars_file, out_dir, regular, bold):
    game = {ord(c) for c in Path(chars_file).read_text(encoding="utf-8") if c != "\n"}
    chars = game | common_chars()
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    from fontTools.ttLib import TTFont

    cmap = TTFont(regular, lazy=True).getBestCmap()
    missing = sorted(c for c in game if c not in cmap)
    if missing:
        listed = " ".join(f"U+{c:04X} {chr(c)}" for c in missing)
        print(f"not in Nanum Gothic, drawn by the platform's fonts: {listed}")
    cut(regular, out_dir / "NuriWheelGothic.ttf", chars, bold=False)
    cut(bold, out_dir / "NuriWheelGothicBold.ttf", chars, bold=True)


def main(argv):
    if len(argv) >= 3 and argv[1] == "chars":
        gather(argv[2], argv[3:])
    elif len(argv) == 6 and argv[1] == "faces":
        faces(*argv[2:])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
