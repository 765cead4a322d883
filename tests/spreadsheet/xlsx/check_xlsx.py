# Opens an .xlsx file with openpyxl as a strict reader: any warning openpyxl
# gives while loading (a part it drops, a rule it cannot read) fails the run.
# Prints JSON with what openpyxl kept: per sheet its name, the number of
# conditional-format rules, comments, hyperlinks and merged ranges, and the
# document properties.
#
#   python3 check_xlsx.py FILE
import json
import sys
import warnings

import openpyxl


def load_strict(path):
    """The workbook as openpyxl loads it, any warning raised as an error."""
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        return openpyxl.load_workbook(path)


def main():
    book = load_strict(sys.argv[1])
    sheets = []
    for ws in book.worksheets:
        cells = [c for row in ws.iter_rows() for c in row]
        sheets.append({
            "name": ws.title,
            "rules": sum(len(r.rules) for r in ws.conditional_formatting),
            "comments": sum(1 for c in cells if c.comment),
            "hyperlinks": sum(1 for c in cells if c.hyperlink),
            "merged": len(ws.merged_cells.ranges),
        })
    p = book.properties
    json.dump({
        "sheets": sheets,
        "title": p.title,
        "subject": p.subject,
        "creator": p.creator,
        "keywords": p.keywords,
        "description": p.description,
        "lastModifiedBy": p.lastModifiedBy,
    }, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main()
