#!/usr/bin/env python3
"""Checks the glossary of stored names against what the program ships.

Usage: check_glossary.py CATALOGUE_DIR GLOSSARY

CATALOGUE_DIR is depotrix/shell/catalogue (its tables.txt and ShareDATA/GG_QX.csv), GLOSSARY docs/glossary.md.
The glossary has three sections, "## Tables", "## Columns" and "## Right keys", each a table whose rows begin
with the name in backticks, then the Chinese and the English meaning:
  - every table of the catalogue has a row in Tables, and a table the catalogue titles (display=) is
    titled the same in Chinese;
  - every column name of the catalogue has a row in Columns;
  - every key of the shipped special rights (GG_QX.ZJF) has a row in Right keys, in Chinese its shipped name;
  - no row names what the catalogue or the shipped rights do not have, and no row leaves a meaning empty.
Prints one line per finding and exits 1 when there is any.
"""

import csv
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import source_checks  # noqa: E402

import catalogue_file  # noqa: E402

SECTIONS = {"Tables": "table", "Columns": "column", "Right keys": "right key"}
ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|([^|]*)\|([^|]*)\|")


def read_catalogue(path):
    """({table: display title or None}, {column names}) of tables.txt."""
    tables = catalogue_file.read_tables(path)
    return ({name: options.get("display") for name, (options, _) in tables.items()},
            {column for _, columns in tables.values() for column in columns})


def read_rights(path):
    """{key: shipped name} of the shipped special rights."""
    with open(path, encoding="utf-8", newline="") as f:
        return {row["ZJF"]: row["MC"] for row in csv.DictReader(f)}


def read_glossary(path):
    """{section: {name: (chinese, english)}} of the glossary's three sections."""
    entries = {section: {} for section in SECTIONS}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                current = line[3:].strip() if line[3:].strip() in SECTIONS else None
                continue
            m = ROW.match(line)
            if current and m:
                entries[current][m.group(1)] = (m.group(2).strip(), m.group(3).strip())
    return entries


def check(catalogue_dir, glossary):
    tables, columns = read_catalogue(os.path.join(catalogue_dir, "tables.txt"))
    rights = read_rights(os.path.join(catalogue_dir, "ShareDATA", "GG_QX.csv"))
    entries = read_glossary(glossary)
    shipped = {"Tables": tables, "Columns": dict.fromkeys(columns), "Right keys": rights}
    findings = []
    for section, kind in SECTIONS.items():
        names, rows = shipped[section], entries[section]
        for name in sorted(set(names) - set(rows)):
            findings.append(f"{glossary}: the {kind} {name} has no row under \"## {section}\"")
        for name in sorted(set(rows) - set(names)):
            findings.append(f"{glossary}: \"## {section}\" names {name}, which the program does not ship")
        for name in sorted(set(rows) & set(names)):
            chinese, english = rows[name]
            if not chinese or not english:
                findings.append(f"{glossary}: the {kind} {name} lacks its Chinese or English meaning")
            elif names[name] and chinese != names[name]:
                findings.append(f"{glossary}: the {kind} {name} is \"{names[name]}\" where it is shipped, "
                                f"not \"{chinese}\"")
    return findings


if __name__ == "__main__":
    sys.exit(source_checks.main(sys.argv, __doc__.split("\n\n")[1], check))
