#!/usr/bin/python3
"""Writes the small font files that the typehostmac tests register and list.

Run from any folder; the files land beside this script. The output is deterministic, so the
committed files change only when this script does.
"""
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.ttCollection import TTCollection

HERE = Path(__file__).resolve().parent
FIXED_TIME = 3_000_000_000  # seconds since 1904, keeps the head table stable between runs


def box_glyph():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def build(family, style, postscript, chinese_full_name=None, bold=False):
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "A"])
    builder.setupCharacterMap({0x41: "A"})
    builder.setupGlyf({".notdef": box_glyph(), "A": box_glyph()})
    builder.setupHorizontalMetrics({".notdef": (600, 100), "A": (600, 100)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": postscript,
        "fullName": f"{family} {style}",
        "psName": postscript,
    })
    builder.setupOS2(usWeightClass=700 if bold else 400, fsSelection=0x20 if bold else 0x40)
    builder.setupPost()
    builder.setupHead(unitsPerEm=1000, created=FIXED_TIME, modified=FIXED_TIME, macStyle=1 if bold else 0)
    if chinese_full_name:
        # Windows platform, Unicode BMP, Chinese (PRC)
        builder.font["name"].setName(chinese_full_name, 4, 3, 1, 0x0804)
    return builder.font


def save(font, name):
    font.save(HERE / name, reorderTables=True)


def main():
    # A family of two faces, as the host activates it from its sync folder.
    save(build("Quoll Test Sans", "Regular", "QuollTestSans-Regular"), "QuollTestSans-Regular.ttf")
    save(build("Quoll Test Sans", "Bold", "QuollTestSans-Bold", bold=True), "QuollTestSans-Bold.ttf")
    # The one font of the tests' private "system" font folder.
    save(build("Quoll Test Serif", "Regular", "QuollTestSerif-Regular"), "QuollTestSerif-Regular.ttf")
    # English family, Chinese full name: the display name follows the process's languages.
    save(build("Quoll Test Kai", "Regular", "QuollTestKai-Regular",
               chinese_full_name="澜川测试楷"),
         "QuollTestKai-Regular.ttf")
    # A collection: two faces in one file.
    collection = TTCollection()
    collection.fonts = [build("Quoll Test Pair", "Regular", "QuollTestPair-Regular"),
                        build("Quoll Test Pair", "Bold", "QuollTestPair-Bold", bold=True)]
    collection.save(HERE / "QuollTestPair.ttc")
    # Font-shaped files that are not fonts: text, and a TrueType header with its tables cut off.
    (HERE / "not-a-font.ttf").write_bytes(b"This is a text file, not a font.\n")
    whole = (HERE / "QuollTestSans-Regular.ttf").read_bytes()
    (HERE / "truncated.ttf").write_bytes(whole[:64])


if __name__ == "__main__":
    main()
