# Reads the first sheet of an .xlsx package streaming, with nothing but the
# standard library, for a package too large for openpyxl to read in the time of
# a test. zipfile unpacks each part piece by piece (checking its CRC at the
# end) and expat parses every piece without handlers, so a part that is not
# well-formed fails while no Python code runs per element. The rows and the
# shared-string items are counted by their start tags in the same bytes: "<"
# never stands for itself in text or in an attribute value, and the writer
# puts no comments, CDATA sections or processing instructions in these parts.
# Only the elements wanted (the last row, the items it refers to) are kept and
# read with ElementTree. Prints JSON: the sheet's name, its row count, the
# number of its last row and that row's values (shared strings resolved).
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


def scan(part, marker, end, wanted=None):
    """Parses a part and counts its elements whose start tags begin with marker.
    Returns the count and the bytes of the elements asked for, by position:
    those in wanted, or with wanted None the last one. An element asked for
    ends at its first end tag, so it must not hold one of its own kind."""
    parser = xml.parsers.expat.ParserCreate()
    count = 0
    tail = b""  # the last bytes of the previous piece: a marker may straddle
    pending = {}  # position -> bytes from the element's marker on, read so far
    found = {}
    while True:
        piece = part.read(CHUNK)
        parser.Parse(piece, not piece)
        if not piece:
            break
        data = tail + piece
        for i in pending:
            pending[i] += piece
        k = data.count(marker)
        if wanted is None:
            if k:
                pending = {count + k - 1: data[data.rindex(marker):]}
        elif any(count <= w < count + k for w in wanted):
            at = -1
            for i in range(count, count + k):
                at = data.index(marker, at + 1)
                if i in wanted:
                    pending[i] = data[at:]
        count += k
        if wanted is not None:
            for i in [i for i, text in pending.items() if end in text]:
                found[i] = pending.pop(i)
        tail = data[-(len(marker) - 1):]
    found.update(pending)
    return count, {i: text[:text.index(end) + len(end)] for i, text in found.items()}


def main(path):
    with zipfile.ZipFile(path) as package:
        workbook = ET.fromstring(package.read("xl/workbook.xml"))
        sheet = workbook.find(MAIN + "sheets")[0]
        rels = ET.fromstring(package.read("xl/_rels/workbook.xml.rels"))
        target = next(r.get("Target") for r in rels if r.get("Id") == sheet.get(OFFICE_RELS + "id"))
        with package.open("xl/" + target) as part:
            rows, last = scan(part, b"<row ", b"</row>")
        cells = []
        number = None
        if last:
            row = ET.fromstring(next(iter(last.values())))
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
                _, items = scan(part, b"<si>", b"</si>", wanted)
            strings = {i: "".join(t.text or "" for t in ET.fromstring(text).iter("t"))
                       for i, text in items.items()}
        values = [strings.get(int(v)) if kind == "s" else v for kind, v in cells]
    json.dump({"name": sheet.get("name"), "rows": rows, "last_row": number, "last": values},
              sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
