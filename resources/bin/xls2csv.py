#!/usr/bin/env python3
"""Converts the first sheet of an Excel workbook to a CSV file.

Usage: xls2csv.py INPUT TARGET

INPUT may be a workbook of the older binary format (read with xlrd) or of the newer
XML format (read with openpyxl); the format is told by the file's content, not by its
name. TARGET receives the sheet as UTF-8 text with a byte-order mark, fields separated
by ";", quoted where needed with doubled quotes inside, CR LF line ends, first line as
it stands in the sheet (the table readers take it as the column names).

The CSV is written to a temporary file beside TARGET and renamed into place, so a
failed conversion leaves no partial file. Exit status 0 on success, 1 on failure.
"""

import csv
import datetime
import os
import sys


def cell_text(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, float):
        if value.is_integer():
            return str(int(value))
        return repr(value)
    if isinstance(value, datetime.datetime):
        if value.time() == datetime.time(0, 0):
            return value.date().isoformat()
        return value.isoformat(sep=" ")
    if isinstance(value, (datetime.date, datetime.time)):
        return value.isoformat()
    return str(value)


def rows_of_xlsx(path):
    import openpyxl

    # Opened as a file object: openpyxl judges a file name by its extension, and a
    # workbook of this format may well be named ".xls".
    with open(path, "rb") as stream:
        book = openpyxl.load_workbook(stream, read_only=True, data_only=True)
        try:
            sheet = book.worksheets[0]
            for row in sheet.iter_rows(values_only=True):
                yield [cell_text(v) for v in row]
        finally:
            book.close()


def rows_of_xls(path):
    import xlrd

    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_DATE:
                row.append(cell_text(xlrd.xldate_as_datetime(cell.value, book.datemode)))
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                row.append(cell_text(bool(cell.value)))
            elif cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK, xlrd.XL_CELL_ERROR):
                row.append("")
            else:
                row.append(cell_text(cell.value))
        yield row


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: xls2csv.py INPUT TARGET\n")
        return 1
    source, target = argv[1], argv[2]
    if os.path.abspath(source) == os.path.abspath(target):
        sys.stderr.write("xls2csv: the target must not be the input\n")
        return 1
    try:
        with open(source, "rb") as f:
            magic = f.read(4)
        rows = rows_of_xlsx(source) if magic.startswith(b"PK") else rows_of_xls(source)
        partial = target + ".part"
        with open(partial, "w", encoding="utf-8-sig", newline="") as out:
            writer = csv.writer(out, delimiter=";", quotechar='"', lineterminator="\r\n",
                                quoting=csv.QUOTE_MINIMAL)
            for row in rows:
                writer.writerow(row)
        os.replace(partial, target)
    except Exception as error:  # any failure is reported by the missing target
        sys.stderr.write("xls2csv: %s: %s\n" % (source, error))
        try:
            os.remove(target + ".part")
        except OSError:
            pass
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
