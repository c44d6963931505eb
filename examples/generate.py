#!/usr/bin/python3
"""Writes the demo data set of this folder (run it here to make the files anew).

A personnel system's fixed-width employee file of 300 employees over 25
departments and four location types, with service dates spread over 49
years (1978 to 2026) so that every milestone of any award year from 2018 to
2031 is present; a tab-separated award catalogue; the location types,
departments and address book as statements of the program's own dialect;
and the settings that read these files. The same seed gives the same files.
"""

import random
import unicodedata

random.seed(20261212)

# The fixed-width layout: field, settings field prefix, start column, width.
LAYOUT = [
    ("EmployeeID", "EmployeeID", 8),
    ("Name", "EmployeeName", 32),
    ("EMail", "EmpEMail", 36),
    ("ServiceDate", "ServiceDate", 10),
    ("Gender", "Gender", 1),
    ("SSN", "SSN", 11),
    ("DepartmentID", "DepartmentID", 6),
    ("Description", "Description", 32),
    ("CampusMail", "Address", 10),
    ("ShortDescription", "Short", 10),
    ("Supervisor", "Supervisor", 26),
    ("SupervisorMail", "SupervisorMail", 10),
    ("SupervisorEMail", "SupervisorEMail", 36),
    ("Address1", "EmpAddress1", 24),
    ("Address2", "EmpAddress2", 24),
    ("Street", "EmpStreet", 30),
    ("City", "EmpCity", 20),
    ("State", "EmpState", 2),
    ("Zip", "EmpZip", 10),
    ("Country", "EmpCountry", 14),
    ("Label1", "EmpLabel1", 24),
    ("Label2", "EmpLabel2", 24),
]

LOCATION_TYPES = [
    ("CAMPUS", "Main Campus"),
    ("HOSP", "University Hospital"),
    ("NORTH", "North Campus"),
    ("CLINIC", "Community Clinics"),
]

# Address book: WorkLocCodeID is numbered in this order from 1.
ADDRESSES = [
    ("CBO", "Central Billing Office", "Accounts Payable", "Room 100", "", "1 University Plaza", "Springfield", "IL",
     "62701", "USA", "billing@example.edu", "217-555-0100", "217-555-0101", "Attn: Service Awards", "Central Billing"),
    ("MAIN", "Main Campus Mailroom", "Mail Clerk", "Building 2", "Loading Dock", "200 College Avenue", "Springfield",
     "IL", "62701", "USA", "mailroom@example.edu", "217-555-0120", "217-555-0121", "", ""),
    ("NORTH", "North Campus Mailroom", "Mail Clerk", "Building 7", "", "700 North Road", "Riverton", "IL", "62702",
     "USA", "north.mail@example.edu", "217-555-0110", "217-555-0111", "", ""),
    ("HOSPMR", "Hospital Mailroom", "Receiving", "Dock B", "", "25 Medical Center Drive", "Springfield", "IL",
     "62704", "USA", "receiving@hospital.example.org", "217-555-0200", "", "", ""),
    ("CLINIC", "Community Clinics Office", "Office Manager", "Suite 4", "", "18 Market Street", "Lakeside", "IL",
     "62705", "USA", "clinics@example.org", "217-555-0300", "217-555-0301", "", ""),
    ("-", "Delivered to the employee's home", "", "", "", "", "", "", "", "", "", "", "", "", ""),
]
BILLING = {"CBO": 1, "MAIN": 2, "NORTH": 3, "HOSPMR": 4, "CLINIC": 5, "HOME": 6}

# Departments: code, description, short description, location type, work location.
DEPARTMENTS = [
    ("ACCT", "Accounting", "ACCT", "CAMPUS", "MAIN"),
    ("ADMS", "Admissions", "ADMIS", "CAMPUS", "MAIN"),
    ("BIOL", "Biology", "BIO", "CAMPUS", "MAIN"),
    ("CHEM", "Chemistry", "CHEM", "CAMPUS", "MAIN"),
    ("ENGL", "English Language & Literature", "ENGL", "CAMPUS", "MAIN"),
    ("FAC", "Facilities Management", "FAC", "CAMPUS", "MAIN"),
    ("HR", "Human Resources", "HR", "CAMPUS", "MAIN"),
    ("LIB", "University Library", "LIB", "CAMPUS", "HOME"),
    ("MATH", "Mathematics", "MATH", "CAMPUS", "MAIN"),
    ("MUS", "Music, Theatre & Dance", "MUS", "CAMPUS", "MAIN"),
    ("PHYS", "Physics", "PHYS", "CAMPUS", "MAIN"),
    ("REG", "Registrar", "REG", "CAMPUS", "MAIN"),
    ("NURS", "Nursing Services", "NURS", "HOSP", "HOSPMR"),
    ("RAD", "Radiology", "RAD", "HOSP", "HOSPMR"),
    ("EMER", "Emergency Department", "ED", "HOSP", "HOSPMR"),
    ("PHAR", "Pharmacy", "PHARM", "HOSP", "HOSPMR"),
    ("SURG", "Surgery", "SURG", "HOSP", "HOSPMR"),
    ("LAB", "Clinical Laboratory", "LAB", "HOSP", "HOSPMR"),
    ("AGRI", "Agricultural Station", "AGRI", "NORTH", "NORTH"),
    ("ENGR", "Engineering Workshop", "ENGR", "NORTH", "NORTH"),
    ("FARM", "Research Farm", "FARM", "NORTH", "HOME"),
    ("VET", "Veterinary Clinic", "VET", "NORTH", "NORTH"),
    ("FAMM", "Family Medicine", "FAMMED", "CLINIC", "CLINIC"),
    ("PED", "Pediatrics Clinic", "PEDS", "CLINIC", "CLINIC"),
    ("DENT", "Dental Clinic", "DENT", "CLINIC", "CLINIC"),
]

FIRST = ["Jane", "John", "Maria", "Ahmed", "Li", "Olga", "Kwame", "Sofia", "Daniel", "Grace", "Noah", "Amara",
         "Lucas", "Emma", "Hiroshi", "Fatima", "Peter", "Ingrid", "Carlos", "Mei", "Samuel", "Aisha", "Thomas",
         "Elena", "Rosa", "David", "Hannah", "Omar", "Julia", "Marcus", "Renée", "José", "Zoë", "Søren",
         "François", "Chloé", "Björn", "Inés", "Mónica", "Jürgen", "Siobhán", "André", "Ægir", "Niamh", "Rafaël"]
LAST = ["Smith", "Johnson", "Garcia", "Khan", "Chen", "Petrova", "Mensah", "Rossi", "Kim", "Okafor", "Brown",
        "Nwosu", "Silva", "Larsen", "Tanaka", "Haddad", "Novak", "Berg", "Lopez", "Wong", "Adeyemi", "Patel",
        "Walsh", "Ivanova", "Alvarez", "Cohen", "Fischer", "Farouk", "Moreau", "Reed", "Müller", "Núñez",
        "Østergaard", "Ça\u011flar", "O'Brien", "D'Angelo", "Le Blanc", "Van der Berg", "Gómez", "Brontë",
        "Lefèvre", "Håkansson", "Doyle-Murphy", "MacDonald", "Ferreira"]
CITIES = [("Springfield", "IL", "62701"), ("Riverton", "IL", "62702"), ("Lakeside", "IL", "62705"),
          ("Chatham", "IL", "62629"), ("Rochester", "IL", "62563"), ("Sherman", "IL", "62684")]
STREETS = ["Oak Street", "Maple Avenue", "Cedar Lane", "Pine Road", "Elm Court", "Lincoln Way", "Walnut Drive",
           "Church Street", "Prairie View", "Sangamon Avenue"]

# Characters the personnel system's code page (Windows-1252) does not hold
# never appear: every name below must encode.
LAST = [n for n in LAST if all(ord(c) < 256 for c in n)]


def ascii_only(text):
    """For e-mail names: accents dropped (Núñez gives nunez), other characters left out."""
    plain = unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode()
    return "".join(c for c in plain.lower() if c.isalnum() or c == ".")


def latin(text):
    return text.encode("cp1252")


def fixed(values):
    line = b""
    for (name, prefix, width), value in zip(LAYOUT, values):
        raw = latin(value)
        if len(raw) > width:
            raise SystemExit(f"{name} {value!r} is wider than {width}")
        line += raw.ljust(width, b" ")
    return line


def main():
    employees = []
    supervisors = {}
    first_year, last_year = 1978, 2026
    count = 300
    for n in range(count):
        # Service dates spread evenly over the years, so that every year has
        # five or six employees and every milestone its share.
        year = first_year + n * (last_year - first_year + 1) // count
        month = random.randint(1, 12)
        day = random.randint(1, 28)
        first = random.choice(FIRST)
        last = random.choice(LAST)
        name = f"{last}, {first}"
        if n % 37 == 5:
            name = f'{last}, {first} "{random.choice(["Jack", "Bunny", "Doc", "Sunny"])}"'  # a nickname in quotes
        if n % 53 == 7:
            name = f"{last}-{random.choice(LAST)}, {first}"
        dept = DEPARTMENTS[(n * 7 + random.randint(0, 3)) % len(DEPARTMENTS)]
        if dept[0] not in supervisors:
            supervisors[dept[0]] = f"{random.choice(LAST)}, {random.choice(FIRST)}"
        supervisor = supervisors[dept[0]]
        email_name = ascii_only(first + "." + last)
        city, state, zipcode = random.choice(CITIES)
        street = f"{random.randint(1, 2400)} {random.choice(STREETS)}"
        address1, address2 = "", ""
        kind = n % 10
        if kind == 3:
            address1 = f"Apt {random.randint(1, 40)}"
        elif kind == 6:
            address1, address2 = "c/o Building Manager", f"Unit {random.randint(100, 999)}"
        elif kind == 8:
            street = f"PO Box {random.randint(100, 9999)}"
        country = "" if n % 4 else "USA"
        # Three forms of the service date, as personnel systems write them.
        form = n % 3
        if form == 0:
            date = f"{month:02}/{day:02}/{year}"
        elif form == 1:
            date = f"{year}-{month:02}-{day:02}"
        else:
            date = f"{month}-{day}-{year}"
        label1 = "Retiring this year" if n % 41 == 9 else ""
        employees.append([
            str(20000 + n), name, f"{email_name}@example.edu", date, random.choice("FM"),
            f"{100 + n % 800:03}-{10 + n % 89:02}-{1000 + n * 7 % 9000:04}",
            dept[0], dept[1], f"MS {100 + DEPARTMENTS.index(dept) * 7}", dept[2], supervisor,
            f"MS {100 + DEPARTMENTS.index(dept) * 7}",
            ascii_only(supervisor.split(",")[0]) + "@example.edu",
            address1, address2, street, city, state, zipcode, country, label1, "",
        ])
    with open("employees.txt", "wb") as f:
        for e in employees:
            f.write(fixed(e) + b"\r\n")

    with open("awards.txt", "wb") as f:
        f.write(b"Code\tDescription\r\n")
        for code, text in [("PIN05", "5 Year Service Pin"), ("PIN10", "10 Year Service Pin"),
                           ("CLK15", "15 Year Desk Clock"), ("PEN20", "20 Year Pen Set"),
                           ("WAT25", "25 Year Watch"), ("CHR30", "30 Year Rocking Chair"),
                           ("PRT35", "35 Year Framed Portrait"), ("TRV40", "40 Year Travel Voucher"),
                           ("CRT00", "Certificate of Appreciation"), ("BKE00", "Book of the employee's choice")]:
            f.write(latin(f"{code}\t{text}") + b"\r\n")

    def q(text):
        return '"' + text.replace('"', '""') + '"'

    with open("reference-data.sql", "w", encoding="utf-8") as f:
        for key, description in LOCATION_TYPES:
            f.write(f'Insert into "Location.db" (LocationType, Description, BillingLocCodeID, WorkLocCodeID) '
                    f'values ({q(key)}, {q(description)}, 1, {BILLING[{"CAMPUS": "MAIN", "HOSP": "HOSPMR", "NORTH": "NORTH", "CLINIC": "CLINIC"}[key]]})\n')
        for a in ADDRESSES:
            f.write('Insert into "billing.db" (WorkLocCode, WorkLocCompany, WorkLocAttn, WorkLocAddress1, '
                    'WorkLocAddress2, WorkLocStreet, WorkLocCity, WorkLocState, WorkLocZip, WorkLocCountry, '
                    'WorkLocEMail, WorkLocPhone, WorkLocFax, Label1, Label2) values ('
                    + ", ".join(q(v) for v in a) + ")\n")
        for code, description, short, loctype, work in DEPARTMENTS:
            f.write('Insert into "Depart.db" (LocationCode, Description, ShortDescription, LocationType, '
                    f'BillingLocCodeID, WorkLocCodeID) values ({q(code)}, {q(description)}, {q(short)}, '
                    f'{q(loctype)}, 1, {BILLING[work]})\n')

    with open("settings.txt", "w", encoding="utf-8") as f:
        f.write("# The settings of the demo: the files (relative names are found in the\n"
                "# database's folder), the fixed-width layout of the employee file, the\n"
                "# tab-separated award file, and the defaults. FIELD=VALUE a line, as\n"
                "# orvanta-cli settings set takes them.\n")
        f.write("EmpFileName=employees.txt\nEmpLines=0\n")
        start = 1
        for name, prefix, width in LAYOUT:
            f.write(f"{prefix}S={start}\n{prefix}L={width}\n")
            start += width
        f.write("AwardFileName=awards.txt\nAwardsLines=1\nAwardCodeS=1\nAwardCodeL=0\nAwardDescS=2\nAwardDescL=0\n")
        f.write("DefaultLocation=CAMPUS\nMailExport=mailmerge.csv\nCustomerCode=ORV0000001\n"
                "AdministrativeCode=AD\nBillingLocCodeID=1\nWorkLocCodeID=2\n")


if __name__ == "__main__":
    main()
