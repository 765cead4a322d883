# Opens an .xlsx file with openpyxl as a strict reader (check_xlsx's: any
# warning fails the run) and prints, as JSON, what it read back of the texts and references a
# writer can get wrong: per sheet every cell value with its number format, the
# odd-page header and footer sections, hyperlinks, comments, merged ranges,
# conditional-format ranges with their rule count, print area and titles and
# the protection's password attributes; and the workbook protection.
#
#   python3 read_back.py FILE
import json
import sys

from check_xlsx import load_strict


def sections(header_footer):
    if header_footer is None:
        return None
    return [header_footer.left.text, header_footer.center.text, header_footer.right.text]


def joined(value):
    # Depending on the openpyxl version a print area reads as a text or a list.
    return ",".join(value) if isinstance(value, (list, tuple)) else value


def protection(p):
    return {"password": p.password, "hashValue": p.hashValue, "saltValue": p.saltValue,
            "spinCount": p.spinCount}


def main():
    book = load_strict(sys.argv[1])
    sheets = []
    for ws in book.worksheets:
        cells = {c.coordinate: [c.value, c.number_format]
                 for row in ws.iter_rows() for c in row if c.value is not None}
        sheets.append({
            "name": ws.title,
            "cells": cells,
            "header": sections(ws.oddHeader),
            "footer": sections(ws.oddFooter),
            "hyperlinks": sorted([c.coordinate, c.hyperlink.target, c.hyperlink.location,
                                  c.hyperlink.tooltip, c.hyperlink.display]
                                 for row in ws.iter_rows() for c in row if c.hyperlink),
            "comments": sorted([c.coordinate, c.comment.text]
                               for row in ws.iter_rows() for c in row if c.comment),
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "formats": sorted([str(cf.sqref), len(cf.rules)] for cf in ws.conditional_formatting),
            "print_area": joined(ws.print_area),
            "print_rows": ws.print_title_rows,
            "print_cols": ws.print_title_cols,
            "protection": protection(ws.protection) if ws.protection.sheet else None,
        })
    wp = book.security
    json.dump({"sheets": sheets,
               "workbook": {"hashValue": wp.workbookHashValue, "saltValue": wp.workbookSaltValue,
                            "lockStructure": wp.lockStructure} if wp else None},
              sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main()
