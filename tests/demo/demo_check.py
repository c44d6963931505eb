#!/usr/bin/python3
"""The main job end to end: `orvanta-cli demo DIR` into a new folder, every
output checked against what the demo files themselves say.

Who is selected is worked out here, independently of the program, from the
fixed-width employee file and the layout of examples/settings.txt, the
departments' location types of examples/reference-data.sql, and the
milestone rule (service year = award year - 5, 10, ..., 40).

Usage: demo_check.py ORVANTA_CLI EXAMPLES_DIR WORK_DIR
"""

import csv
import datetime
import io
import os
import re
import shutil
import subprocess
import sys

import xlrd

cli, examples, work = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def settings():
    values = {}
    for line in open(os.path.join(examples, "settings.txt"), encoding="utf-8"):
        line = line.strip()
        if line and not line.startswith("#"):
            k, v = line.split("=", 1)
            values[k] = v
    return values


def parse_date(text):
    text = text.strip().replace("-", "/")
    parts = text.split("/")
    if len(parts[0]) == 4:
        y, m, d = parts
    else:
        m, d, y = parts
    return datetime.date(int(y), int(m), int(d))


s = settings()
dept_type = {}
for line in open(os.path.join(examples, "reference-data.sql"), encoding="utf-8"):
    if line.startswith('Insert into "Depart.db"'):
        values = re.findall(r'"((?:[^"]|"")*)"', line.split("values", 1)[1])
        dept_type[values[0]] = values[3]
types = sorted({t for t in dept_type.values()})


def field(line, prefix):
    start, length = int(s[prefix + "S"]), int(s[prefix + "L"])
    return line[start - 1:start - 1 + length].strip()


year = datetime.date.today().year
milestones = {year - n for n in range(5, 45, 5)}
expected = {t: [] for t in types}
with open(os.path.join(examples, "employees.txt"), "rb") as f:
    for raw in f.read().split(b"\r\n"):
        if not raw:
            continue
        line = raw.decode("cp1252")
        served = parse_date(field(line, "ServiceDate"))
        dept = field(line, "DepartmentID")
        if served.year in milestones and dept in dept_type:
            expected[dept_type[dept]].append(field(line, "EmployeeName"))

demo = os.path.join(work, "demo")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
run = subprocess.run([cli, "demo", demo], capture_output=True, text=True)
check(run.returncode == 0, "orvanta-cli demo exits 0: " + run.stderr)
print(run.stdout[-2000:])

listed = re.findall(r"^  (\S+)  \(\d+ bytes\)$", run.stdout, re.M)
check(len(listed) == 6 * len(types), "the files written are listed: %d" % len(listed))

for t in types:
    names = expected[t]
    check(len(names) > 0, "%s has employees to honour this year" % t)
    stem = os.path.join(demo, t.lower())
    for report in ("award-list", "department-list"):
        text = subprocess.run(["pdftotext", "-layout", stem + "-" + report + ".pdf", "-"], capture_output=True,
                              text=True).stdout
        for name in names:
            check(name in text, "%s %s names %s" % (t, report, name))
        check(("Whole Year %d" % year) in text or report == "department-list", "%s %s caption" % (t, report))
    with open(stem + "-mailmerge.csv", encoding="cp1252", newline="") as f:
        rows = list(csv.reader(f))
    check(rows[0][:2] == ["Name", "Department"], "%s mail merge header" % t)
    check(sorted(r[0] for r in rows[1:]) == sorted(names), "%s mail merge: one line per employee" % t)
    check(all(len(r) == 11 for r in rows), "%s mail merge: eleven values a line" % t)
    with open(stem + "-addresses.prn", "rb") as f:
        prn = [l for l in f.read().split(b"\r\n") if l]
    check(len(prn) == len(names), "%s .prn: %d records for %d employees" % (t, len(prn), len(names)))
    check(all(l.count(b"\t") == 41 for l in prn), "%s .prn: 42 fields a record" % t)
    with open(stem + "-addresses.txt", "rb") as f:
        txt = [l for l in f.read().split(b"\r\n") if l]
    check(len(txt) == len(names), "%s .txt: one record per employee" % t)
    check(all(len(l) == 1250 for l in txt), "%s .txt: 1250 characters a record" % t)
    sheet = xlrd.open_workbook(stem + "-addresses.xls").sheet_by_index(0)
    check(sheet.nrows == len(names), "%s .xls: %d rows as xlrd reads them" % (t, sheet.nrows))
    check(sheet.ncols == 42, "%s .xls: 42 columns" % t)
    check(sorted(sheet.cell_value(r, 26) for r in range(sheet.nrows)) == sorted(names), "%s .xls: the names" % t)

# The year at a glance printed at the end agrees.
glance = dict()
for line in run.stdout.splitlines():
    cells = line.split("\t")
    if len(cells) == 9 and cells[3].isdigit():
        glance[cells[0]] = glance.get(cells[0], 0) + int(cells[3])
check(glance == {t: len(expected[t]) for t in types}, "the year at a glance: %s" % glance)

# The settings name the files relatively: the folder copied elsewhere works
# on its own copies.
moved = os.path.join(work, "moved")
shutil.copytree(demo, moved)
again = subprocess.run([cli, "--db", moved, "import", "employees"], capture_output=True, text=True)
check(again.returncode == 0 and moved in again.stdout, "the copied folder imports its own file: " + again.stdout + again.stderr)

# A demo never runs over a database, nor over someone's files.
twice = subprocess.run([cli, "demo", demo], capture_output=True, text=True)
check(twice.returncode == 1 and "already holds a database" in twice.stderr, "a second demo into the folder is refused")
occupied = os.path.join(work, "occupied")
os.makedirs(occupied)
with open(os.path.join(occupied, "employees.txt"), "w") as f:
    f.write("MY REAL FILE\n")
refused = subprocess.run([cli, "demo", occupied], capture_output=True, text=True)
check(refused.returncode == 1 and "is not empty" in refused.stderr, "a folder with files in it is refused")
check(open(os.path.join(occupied, "employees.txt")).read() == "MY REAL FILE\n", "the files in it are left alone")

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
