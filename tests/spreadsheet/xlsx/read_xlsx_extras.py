# Reads what an .xlsx file holds besides cells, with openpyxl as an independent
# reader: per sheet the cell comments, the picture anchors of its drawing and
# the conditional-format rules with their ranges, kinds and priorities.
# Prints JSON.
#
#   python3 read_xlsx_extras.py FILE
#
# The anchors are read through openpyxl's own drawing parser from the drawing
# part the worksheet's relationships name, so no imaging library is needed.
import json
import posixpath
import sys
import warnings
import zipfile

import openpyxl
from openpyxl.drawing.spreadsheet_drawing import SpreadsheetDrawing
from openpyxl.packaging.relationship import RelationshipList
from openpyxl.xml.functions import fromstring


def rels_of(archive, part):
    folder, name = posixpath.split(part)
    rels = posixpath.join(folder, "_rels", name + ".rels")
    if rels not in archive.namelist():
        return []
    return list(RelationshipList.from_tree(fromstring(archive.read(rels))).Relationship)


def anchors_of(archive, sheet_part):
    result = []
    for rel in rels_of(archive, sheet_part):
        if not rel.Type.endswith("/drawing"):
            continue
        part = posixpath.normpath(posixpath.join(posixpath.dirname(sheet_part), rel.Target))
        drawing = SpreadsheetDrawing.from_tree(fromstring(archive.read(part)))
        targets = {r.Id: r.Target for r in rels_of(archive, part)}
        for a in drawing.twoCellAnchor:
            pic = a.pic
            link = pic.nvPicPr.cNvPr.hlinkClick
            result.append({
                "from": [a._from.col, a._from.colOff, a._from.row, a._from.rowOff],
                "to": [a.to.col, a.to.colOff, a.to.row, a.to.rowOff],
                "descr": pic.nvPicPr.cNvPr.descr,
                "embed": targets.get(pic.blipFill.blip.embed),
                "link": targets.get(link.id) if link is not None else None,
                "tooltip": link.tooltip if link is not None else None,
            })
    return result


def rules_of(ws):
    result = []
    for cf in ws.conditional_formatting:
        for rule in cf.rules:
            item = {
                "range": str(cf.sqref),
                "type": rule.type,
                "priority": rule.priority,
                "operator": rule.operator,
                "dxfId": rule.dxfId,
                "formula": list(rule.formula),
            }
            if rule.iconSet is not None:
                item["iconSet"] = rule.iconSet.iconSet
                item["cfvo"] = [[v.type, v.val] for v in rule.iconSet.cfvo]
            if rule.colorScale is not None:
                item["cfvo"] = [[v.type, v.val] for v in rule.colorScale.cfvo]
                item["colors"] = [c.rgb for c in rule.colorScale.color]
            if rule.dataBar is not None:
                item["cfvo"] = [[v.type, v.val] for v in rule.dataBar.cfvo]
                item["colors"] = [rule.dataBar.color.rgb]
            result.append(item)
    return sorted(result, key=lambda r: -r["priority"])


def main():
    path = sys.argv[1]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path)
    archive = zipfile.ZipFile(path)
    sheets = []
    for n, ws in enumerate(book.worksheets, start=1):
        comments = sorted([c.coordinate, c.comment.text]
                          for row in ws.iter_rows() for c in row if c.comment)
        sheets.append({
            "name": ws.title,
            "comments": comments,
            "anchors": anchors_of(archive, "xl/worksheets/sheet%d.xml" % n),
            "rules": rules_of(ws),
        })
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main()
