#!/usr/bin/env python3
"""Writes the C++ constants of the stored table and column names from the table catalogue, and of the
special-right keys from the special rights a new account set gets.

Usage: write_stored_names.py CATALOGUE RIGHTS NAMES_HEADER KEYS_HEADER

CATALOGUE is depotrix/shell/catalogue/tables.txt (its header comment gives the format), RIGHTS the
initial rows of GG_QX (depotrix/shell/catalogue/ShareDATA/GG_QX.csv). NAMES_HEADER gets
    tbl::NAME       every table of the catalogue, created or known by name only (use=F)
    col::NAME       every column of a table an account set creates (use=T), once however many tables share it
and KEYS_HEADER
    rightkey::KEY   every special right's key (GG_QX.ZJF)
each a char array holding the stored name itself, so a misspelt name fails to compile.
"""

import csv
import re
import sys

IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def read_catalogue(path):
    tables, columns = [], set()
    created = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            words = text.split()
            if line.startswith("table "):
                if len(words) < 2 or not IDENTIFIER.match(words[1]):
                    sys.exit(f"{path}:{number}: a table line names no table")
                tables.append(words[1])
                created = "use=T" in words[2:]
            elif not line[0].isspace() or not tables:
                sys.exit(f"{path}:{number}: neither a table nor one of its columns")
            elif not IDENTIFIER.match(words[0]):
                sys.exit(f"{path}:{number}: a column line names no column")
            elif created:
                columns.add(words[0])
    return tables, sorted(columns)


def read_right_keys(path):
    """The keys (ZJF) of the special rights file, in its order."""
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    keys = []
    for number, row in enumerate(rows, 2):
        key = (row.get("ZJF") or "").strip()
        if not IDENTIFIER.match(key):
            sys.exit(f"{path}:{number}: a special right without a key that can be a name")
        keys.append(key)
    return keys


def header_text(tables, columns):
    lines = ["// Written by cmake/catalogue/write_stored_names.py from depotrix/shell/catalogue/tables.txt;",
             "// change the catalogue, never this file.",
             "#pragma once",
             "",
             "namespace tbl {"]
    lines += [f'inline constexpr char {name}[] = "{name}";' for name in tables]
    lines += ["}  // namespace tbl", "", "namespace col {"]
    lines += [f'inline constexpr char {name}[] = "{name}";' for name in columns]
    lines += ["}  // namespace col", ""]
    return "\n".join(lines)


def keys_header_text(keys):
    lines = ["// Written by cmake/catalogue/write_stored_names.py from depotrix/shell/catalogue/ShareDATA/GG_QX.csv;",
             "// change that file, never this one.",
             "#pragma once",
             "",
             "namespace rightkey {"]
    lines += [f'inline constexpr char {key}[] = "{key}";' for key in keys]
    lines += ["}  // namespace rightkey", ""]
    return "\n".join(lines)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return  # unchanged: nothing that includes it recompiles
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    write_if_changed(argv[3], header_text(*read_catalogue(argv[1])))
    write_if_changed(argv[4], keys_header_text(read_right_keys(argv[2])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
