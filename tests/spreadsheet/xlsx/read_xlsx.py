# Reads an .xlsx file with openpyxl, an independent reader of our packages, and
# prints what it found as JSON: per sheet its name, dimensions, frozen cell,
# merged ranges, column widths, row heights, hyperlinks and every cell with its
# value, type and font.
#
#   python3 read_xlsx.py FILE [--read-only]
#
# With --read-only (the large-file test) only the sheet names and row counts are
# read, streaming.
import datetime
import json
import sys

import openpyxl


def value_of(cell):
    v = cell.value
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return v.isoformat()
    return v


def joined(value):
    # Depending on the openpyxl version a print area reads as a text or a list.
    return ",".join(value) if isinstance(value, (list, tuple)) else value


def read_full(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        cells = []
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                cells.append({
                    "ref": c.coordinate,
                    "value": value_of(c),
                    "type": c.data_type,
                    "bold": bool(c.font.b),
                    "italic": bool(c.font.i),
                    "font": c.font.name,
                    "size": c.font.sz,
                })
        sheets.append({
            "name": ws.title,
            "state": ws.sheet_state,
            "max_row": ws.max_row,
            "max_column": ws.max_column,
            "freeze": ws.freeze_panes,
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth},
            "heights": {str(k): v.height for k, v in ws.row_dimensions.items() if v.height},
            "hyperlinks": sorted(
                [c.coordinate, c.hyperlink.target or "", c.hyperlink.location or "",
                 c.hyperlink.tooltip or ""]
                for row in ws.iter_rows() for c in row if c.hyperlink),
            "print_area": joined(ws.print_area),
            "print_titles": ws.print_title_rows,
            "header": ws.oddHeader.center.text if ws.oddHeader else None,
            "cells": cells,
        })
    return {"sheets": sheets}


def read_streaming(path):
    book = openpyxl.load_workbook(path, read_only=True)
    sheets = []
    for ws in book.worksheets:
        rows = 0
        last = None
        for row in ws.iter_rows(values_only=True):
            rows += 1
            last = row
        sheets.append({"name": ws.title, "rows": rows,
                       "last": [v for v in last] if last else []})
    book.close()
    return {"sheets": sheets}


def main():
    path = sys.argv[1]
    data = read_streaming(path) if "--read-only" in sys.argv[2:] else read_full(path)
    json.dump(data, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main()
