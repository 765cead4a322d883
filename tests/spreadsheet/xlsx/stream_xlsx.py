# Reads the first sheet of an .xlsx package streaming, with nothing but the
# standard library, for a package too large for openpyxl to read in the time of
# a test: zipfile unpacks each part piece by piece (checking its CRC at the
# end) and expat parses the pieces as they come, counting the rows and keeping
# only the text of the last one. Prints JSON: the sheet's name, its row count,
# the number of its last row and that row's values (shared strings resolved).
#
#   python3 stream_xlsx.py FILE
#
# Element names are taken as written: the parts use the SpreadsheetML
# namespace as their default one, without prefixes.
import json
import sys
import zipfile
import xml.etree.ElementTree as ET
import xml.parsers.expat

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
OFFICE_RELS = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
CHUNK = 1 << 20


def last_row(part):
    """The row count and the text of the last <row> element of a sheet part."""
    parser = xml.parsers.expat.ParserCreate()
    rows = 0
    start = None  # byte index of the last row's "<"
    kept = []  # the pieces from the one in which the last row starts
    kept_at = 0  # byte index of kept[0]

    def on_start(name, attrs):
        nonlocal rows, start
        if name == "row":
            rows += 1
            start = parser.CurrentByteIndex

    parser.StartElementHandler = on_start
    while True:
        piece = part.read(CHUNK)
        kept.append(piece)
        parser.Parse(piece, not piece)
        if not piece:
            break
        while start is not None and len(kept) > 1 and kept_at + len(kept[0]) <= start:
            kept_at += len(kept.pop(0))
    if start is None:
        return 0, None
    tail = b"".join(kept)[start - kept_at:]
    return rows, tail[:tail.index(b"</row>") + len(b"</row>")]


def shared_strings(part, wanted):
    """The texts of the shared-string items whose positions are wanted. Only
    inside those items are texts and end tags looked at."""
    parser = xml.parsers.expat.ParserCreate()
    parser.buffer_text = True
    index = -1
    texts = {}
    inside_t = False

    def on_text(data):
        if inside_t:
            texts[index] += data

    def on_end(name):
        nonlocal inside_t
        inside_t = False

    def on_start(name, attrs):
        nonlocal index, inside_t
        inside_t = name == "t"
        if name == "si":
            index += 1
            if index in wanted:
                texts[index] = ""
                parser.CharacterDataHandler = on_text
                parser.EndElementHandler = on_end
            elif parser.CharacterDataHandler is not None:
                parser.CharacterDataHandler = None
                parser.EndElementHandler = None

    parser.StartElementHandler = on_start
    parser.ParseFile(part)
    return texts


def main(path):
    with zipfile.ZipFile(path) as package:
        workbook = ET.fromstring(package.read("xl/workbook.xml"))
        sheet = workbook.find(MAIN + "sheets")[0]
        rels = ET.fromstring(package.read("xl/_rels/workbook.xml.rels"))
        target = next(r.get("Target") for r in rels if r.get("Id") == sheet.get(OFFICE_RELS + "id"))
        with package.open("xl/" + target) as part:
            rows, row_text = last_row(part)
        cells = []
        number = None
        if row_text is not None:
            row = ET.fromstring(row_text)
            number = int(row.get("r"))
            for cell in row:
                kind = cell.get("t")
                if kind == "inlineStr":
                    cells.append(("text", "".join(t.text or "" for t in cell.iter("t"))))
                else:
                    cells.append((kind, cell.findtext("v")))
        wanted = {int(v) for kind, v in cells if kind == "s"}
        strings = {}
        if wanted:
            with package.open("xl/sharedStrings.xml") as part:
                strings = shared_strings(part, wanted)
        values = [strings.get(int(v)) if kind == "s" else v for kind, v in cells]
    json.dump({"name": sheet.get("name"), "rows": rows, "last_row": number, "last": values},
              sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
