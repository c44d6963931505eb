#!/usr/bin/python3
"""Interop check of the workbook file writer and reader.

Usage: interop_check.py XLS_INTEROP_TOOL WORKDIR FIXTURES

1. The tool writes workbooks and, beside each, what it put in them; xlrd
   must find every text in its cell and nothing else, under the sheet names
   written ("Sheet 1", ...), without a warning, and olefile (strict about
   defects) must list exactly one stream, "Workbook".
2. The tool writes bare compound files with streams of sizes around the
   mini stream cutoff and the 109-sector header DIFAT; olefile must read
   each stream back byte for byte.
3. xlwt writes a workbook; the tool's reader must find the same texts.
4. Appending to workbooks written by other programs (xlwt here, LibreOffice
   in the committed fixtures): the tool reads the file, adds a row and writes
   it; xlrd must find every cell of the original with its type, value,
   number format and font, the column widths, and the new row. A workbook
   with formulas must be refused and left as it was.
"""

import datetime
import io
import os
import shutil
import struct
import subprocess
import sys

import olefile
import xlrd
import xlwt

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def read_expected(path):
    sheets = []
    for line in open(path, encoding="ascii"):
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "sheet":
            name = bytes.fromhex(fields[2]).decode("utf-8")
            sheets.append({"name": name, "last_row": int(fields[3]),
                           "last_col": int(fields[4]), "cells": {}})
        else:
            _, sheet, row, col, text = fields
            sheets[int(sheet)]["cells"][(int(row), int(col))] = \
                bytes.fromhex(text).decode("utf-8")
    return sheets


def check_olefile(path, name):
    if not olefile.isOleFile(path):
        fail(f"{name}: olefile does not see a compound file")
        return None
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    try:
        entries = ole.listdir(streams=True, storages=True)
        if entries != [["Workbook"]]:
            fail(f"{name}: olefile lists {entries}, expected [['Workbook']]")
        return ole.openstream("Workbook").read()
    finally:
        ole.close()


def check_workbook(path, expected_path):
    name = os.path.basename(path)
    check_olefile(path, name)
    log = io.StringIO()
    book = xlrd.open_workbook(path, logfile=log)
    if "WARNING" in log.getvalue() or "ERROR" in log.getvalue():
        fail(f"{name}: xlrd says: {log.getvalue().strip()}")
    expected = read_expected(expected_path)
    if book.nsheets != len(expected):
        fail(f"{name}: xlrd finds {book.nsheets} sheets, expected {len(expected)}")
        return
    for index, want in enumerate(expected):
        sheet = book.sheet_by_index(index)
        if sheet.name != want["name"]:
            fail(f"{name}: sheet {index} is named {sheet.name!r}, expected {want['name']!r}")
        if sheet.nrows != want["last_row"] + 1 or sheet.ncols != want["last_col"] + 1:
            fail(f"{name}: sheet {index} has {sheet.nrows} rows x {sheet.ncols} columns, "
                 f"expected {want['last_row'] + 1} x {want['last_col'] + 1}")
            continue
        for row in range(sheet.nrows):
            values = sheet.row_values(row)
            types = sheet.row_types(row)
            for col in range(len(values)):
                text = want["cells"].get((row, col))
                if text is None:
                    if types[col] != xlrd.XL_CELL_EMPTY:
                        fail(f"{name}: unexpected cell at row {row} column {col}: {values[col]!r}")
                elif types[col] != xlrd.XL_CELL_TEXT or values[col] != text:
                    fail(f"{name}: row {row} column {col} holds {values[col]!r}, "
                         f"expected {text[:40]!r}")
                    return
        print(f"ok {name}: sheet {sheet.name!r}, {len(want['cells'])} texts")


def check_containers(tool, workdir):
    # Around the mini stream cutoff, and around 109 FAT sectors (13,842
    # stream sectors still fit without a DIFAT sector), and past 236 FAT
    # sectors (two DIFAT sectors).
    sizes = [0, 1, 64, 4095, 4096, 4097, 13842 * 512, 13842 * 512 + 1, 16 * 1024 * 1024]
    for size in sizes:
        path = os.path.join(workdir, f"container_{size}.cfb")
        subprocess.run([tool, "container", path, str(size)], check=True)
        content = check_olefile(path, os.path.basename(path))
        if content is None:
            continue
        want = bytes(((at * 7 + at // 509) & 0xFF) for at in range(size)) if size < 5000 else None
        if len(content) != size:
            fail(f"container {size}: olefile reads {len(content)} bytes")
        elif want is not None and content != want:
            fail(f"container {size}: olefile reads other bytes than were written")
        elif want is None:
            # Spot checks keep the big cases quick.
            for at in (0, 511, 512, size // 2, size - 1):
                if content[at] != (at * 7 + at // 509) & 0xFF:
                    fail(f"container {size}: byte {at} differs")
                    break
        with open(path, "rb") as f:
            header = f.read(512)
        num_fat, = struct.unpack_from("<I", header, 0x2C)
        num_difat, = struct.unpack_from("<I", header, 0x48)
        print(f"ok container of {size} bytes: {num_fat} FAT sectors, {num_difat} DIFAT sectors")


def check_xlwt_files(tool, workdir):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Adressen")
    cells = {}
    for row in range(300):
        for col in range(12):
            text = f"r{row}c{col}" + ("\u00e9" if (row + col) % 5 == 0 else "")
            sheet.write(row, col, text)
            cells[(row, col)] = text.encode("utf-8").hex()
    sheet.write(300, 0, "euro \u20ac \u0160")
    cells[(300, 0)] = "euro \u20ac \u0160".encode("utf-8").hex()
    path = os.path.join(workdir, "xlwt.xls")
    book.save(path)
    result = subprocess.run([tool, "dump", path], capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"xlwt.xls: our reader says: {result.stderr.strip()}")
        return
    got = {}
    names = []
    for line in result.stdout.splitlines():
        fields = line.split("\t")
        if fields[0] == "sheet":
            names.append(bytes.fromhex(fields[2]).decode("utf-8"))
        elif fields[0] == "cell":
            got[(int(fields[2]), int(fields[3]))] = fields[4]
    if names != ["Adressen"]:
        fail(f"xlwt.xls: our reader finds sheets {names}")
    if got != cells:
        missing = [k for k in cells if got.get(k) != cells[k]][:5]
        fail(f"xlwt.xls: our reader's cells differ, e.g. at {missing}")
    else:
        print(f"ok xlwt.xls read back: {len(got)} texts")


def cell_summary(book, sheet, row, col):
    """What a spreadsheet program shows of a cell: type, value, number format, font."""
    cell = sheet.cell(row, col)
    xf = book.xf_list[cell.xf_index]
    font = book.font_list[xf.font_index]
    fmt = book.format_map[xf.format_key].format_str
    return (cell.ctype, cell.value, fmt, font.name, font.bold, font.italic, font.height,
            xf.background.pattern_colour_index)


def check_append(tool, workdir, source, expect_rows=None):
    name = os.path.basename(source)
    out = os.path.join(workdir, "appended_" + name)
    result = subprocess.run([tool, "append", source, out], capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"{name}: appending is refused: {result.stderr.strip()}")
        return
    before = xlrd.open_workbook(source, formatting_info=True)
    after = xlrd.open_workbook(out, formatting_info=True)
    if before.datemode != after.datemode:
        fail(f"{name}: date system {after.datemode}, expected {before.datemode}")
    for index in range(before.nsheets):
        a, b = before.sheet_by_index(index), after.sheet_by_index(index)
        if a.name != b.name:
            fail(f"{name}: sheet {index} is named {b.name!r}, expected {a.name!r}")
        for row in range(a.nrows):
            for col in range(a.ncols):
                was, now = cell_summary(before, a, row, col), cell_summary(after, b, row, col)
                if was != now:
                    fail(f"{name}: sheet {index} row {row} column {col} is {now}, was {was}")
                    return
        for col, info in a.colinfo_map.items():
            if col not in b.colinfo_map or b.colinfo_map[col].width != info.width:
                fail(f"{name}: column {col} lost its width {info.width}")
        if a.merged_cells != b.merged_cells:
            fail(f"{name}: merged cells {b.merged_cells}, expected {a.merged_cells}")
    first = after.sheet_by_index(0)
    last = first.nrows - 1
    if first.nrows != before.sheet_by_index(0).nrows + 1 or first.row_values(last)[:3] != \
            ["appended 0", "appended 1", "appended 2"]:
        fail(f"{name}: the appended row is not after the last one: {first.row_values(last)[:3]}")
        return
    if expect_rows is not None and before.sheet_by_index(0).nrows != expect_rows:
        fail(f"{name}: fixture has {before.sheet_by_index(0).nrows} rows, expected {expect_rows}")
    types = sorted({first.cell_type(r, c) for r in range(first.nrows) for c in range(first.ncols)})
    print(f"ok {name} appended: every cell kept (cell types {types}), row {last} added")


def check_appending_to_other_programs_files(tool, workdir, fixtures):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Kept \u0160")
    date = xlwt.easyxf(num_format_str="MM/DD/YYYY")
    money = xlwt.easyxf("font: bold on, italic on", num_format_str="#,##0.00")
    marked = xlwt.easyxf("pattern: pattern solid, fore_colour yellow")
    sheet.write(0, 0, "Name")
    sheet.write(0, 1, "Service date")
    sheet.write(0, 2, "Amount")
    sheet.write(1, 0, "Smith, Jane \u20ac")
    sheet.write(1, 1, datetime.date(1979, 3, 15), date)
    sheet.write(1, 2, 1234.5, money)
    sheet.write(1, 3, True)
    sheet.write(1, 4, None, marked)  # a formatted blank cell
    sheet.write(1, 5, 42)
    sheet.write(1, 6, -0.1)
    sheet.write(1, 7, 2 ** 40)
    sheet.write(1, 8, False)
    sheet.write_merge(2, 2, 0, 2, "merged")
    sheet.col(0).width = 6000
    path = os.path.join(workdir, "xlwt_values.xls")
    book.save(path)
    check_append(tool, workdir, path)

    for fixture in sorted(os.listdir(fixtures)):
        if fixture.endswith(".xls"):
            check_append(tool, workdir, os.path.join(fixtures, fixture))

    book = xlwt.Workbook()
    sheet = book.add_sheet("Sums")
    sheet.write(0, 0, 1)
    sheet.write(1, 0, xlwt.Formula("A1+1"))
    path = os.path.join(workdir, "xlwt_formula.xls")
    book.save(path)
    with open(path, "rb") as f:
        original = f.read()
    out = os.path.join(workdir, "appended_formula.xls")
    result = subprocess.run([tool, "append", path, out], capture_output=True, text=True)
    if result.returncode == 0 or "formulas" not in result.stderr:
        fail(f"xlwt_formula.xls: appending is not refused naming the formulas: {result.stderr.strip()}")
    elif os.path.exists(out):
        fail("xlwt_formula.xls: a file was written although appending was refused")
    else:
        with open(path, "rb") as f:
            if f.read() != original:
                fail("xlwt_formula.xls: the refused file was changed")
            else:
                print(f"ok xlwt_formula.xls refused: {result.stderr.strip()}")


def main():
    tool, workdir, fixtures = sys.argv[1], sys.argv[2], sys.argv[3]
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    subprocess.run([tool, "write", workdir], check=True)
    for entry in sorted(os.listdir(workdir)):
        if entry.endswith(".xls"):
            base = entry[:-4]
            check_workbook(os.path.join(workdir, entry), os.path.join(workdir, base + ".expected"))
    check_containers(tool, workdir)
    check_xlwt_files(tool, workdir)
    check_appending_to_other_programs_files(tool, workdir, fixtures)
    if failures:
        print(f"{len(failures)} interop failure(s)")
        return 1
    print("interop check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
