#!/usr/bin/python3
"""Generates the small TrueType fonts used by the typehost tests and the listing benchmark.

    make_test_fonts.py OUT_DIR                 the test fonts (committed beside this script)
    make_test_fonts.py --bench N OUT_DIR       N fonts with distinct English families

Each font has two glyphs (.notdef, space); what matters is its naming table.
"""
import argparse
import pathlib

from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib.tables._n_a_m_e import NameRecord

CHINESE, JAPANESE, ENGLISH = 0x0804, 0x0411, 0x0409
FAMILY, SUBFAMILY, FULL_NAME, POSTSCRIPT = 1, 2, 4, 6


def build_font(path, windows_names, mac_names=None, extra_records=()):
    """windows_names: {language_id: {name_id: text}} on platform 3, encoding 1."""
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef", "space"])
    fb.setupCharacterMap({0x20: "space"})
    fb.setupGlyf({".notdef": _box(), "space": _empty()})
    fb.setupHorizontalMetrics({".notdef": (500, 0), "space": (250, 0)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.setupNameTable({}, windows=False, mac=False)
    name = fb.font["name"]
    name.names = []
    for language, names in windows_names.items():
        for name_id, text in names.items():
            name.setName(text, name_id, 3, 1, language)
    for name_id, text in (mac_names or {}).items():
        name.setName(text, name_id, 1, 0, 0)
    for platform, encoding, language, name_id, text in extra_records:
        record = NameRecord()
        record.platformID, record.platEncID, record.langID, record.nameID = (
            platform, encoding, language, name_id)
        record.string = text
        name.names.append(record)
    fb.save(str(path))


def _box():
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def _empty():
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    return TTGlyphPen(None).glyph()


def english(family, style="Regular"):
    return {FAMILY: family, SUBFAMILY: style, FULL_NAME: f"{family} {style}",
            POSTSCRIPT: family.replace(" ", "") + "-" + style}


def test_fonts(out):
    out.mkdir(parents=True, exist_ok=True)
    # English names only.
    build_font(out / "quillwort.ttf", {ENGLISH: english("Quillwort Test")})
    # Chinese family with English names; no Chinese full name, so it falls back to English.
    build_font(out / "songti_zh.ttf", {
        CHINESE: {FAMILY: "青松测试", SUBFAMILY: "常规", POSTSCRIPT: "QingsongTest-Regular"},
        ENGLISH: english("Qingsong Test")})
    # Japanese family with English names.
    build_font(out / "mincho_ja.ttf", {
        JAPANESE: {FAMILY: "若葉テスト", SUBFAMILY: "標準", FULL_NAME: "若葉テスト 標準"},
        ENGLISH: english("Wakaba Test")})
    # Macintosh names only: no usable Windows name.
    build_font(out / "mac_only.ttf", {}, mac_names=english("Macnames Test"))
    # Several hundred records of other languages, sorted before the English ones.
    extra = [(3, 1, i, FAMILY, f"Filler {i}") for i in range(1, 400)]
    build_font(out / "many_records.ttf", {ENGLISH: english("Manyrecords Test")},
               extra_records=extra)
    # Registered nowhere by the tests: a font folder file that GDI does not know.
    build_font(out / "unlisted.ttf", {ENGLISH: english("Unlisted Test")})
    # Fonts that only the activation tests register (Wine treats identical files as one font).
    for tag, family in (("a", "Activation Alpha"), ("b", "Activation Beta"),
                        ("c", "Activation Gamma")):
        build_font(out / f"activate_{tag}.ttf", {ENGLISH: english(family)})
    # Family that only a prefix face admits ("Quillwort Test" is a prefix of it).
    build_font(out / "quillwort_narrow.ttf", {ENGLISH: english("Quillwort Test Narrow")})


def bench_fonts(out, count):
    out.mkdir(parents=True, exist_ok=True)
    for i in range(count):
        build_font(out / f"bench{i:04d}.ttf", {ENGLISH: english(f"Benchface {i:04d}")})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", type=int, metavar="N")
    parser.add_argument("out", type=pathlib.Path)
    args = parser.parse_args()
    if args.bench:
        bench_fonts(args.out, args.bench)
    else:
        test_fonts(args.out)


if __name__ == "__main__":
    main()
