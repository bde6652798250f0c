#!/usr/bin/env python3
"""Checks that the special-right checks of the sources name their keys through rightkey:: constants.

Usage: check_right_keys.py SOURCE_DIR RIGHTS

RIGHTS is the initial rows of GG_QX (depotrix/shell/catalogue/ShareDATA/GG_QX.csv). A key written as text
at a call of a right check compiles however it is spelt, and a misspelt one silently refuses everyone but
the administrator. So, in the code outside the tests (whose checks of the checks spell keys on purpose):
  - a right check given a string literal is a finding, named with the key and whether GG_QX has it;
  - a string literal that is a key of GG_QX is a finding wherever it stands (a key kept in a variable
    first); comments may name keys;
  - rightkey::KEY, where GG_QX has no key KEY, is a finding (the compiler says so too, later).
Prints one line per finding and exits 1 when there is any.
"""

import csv
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import source_checks  # noqa: E402

CODE_ROOTS = ("depotrix", "beaconry", "patchwell", "bench", "fuzz")

# The routines that take a special right's key.
CHECK_CALL = re.compile(r"\blacksOtherRight\s*\(")
# A comment, a character literal, a raw string or a plain string, whichever starts first.
TOKEN = re.compile(r"//[^\n]*|/\*.*?\*/|'(?:[^'\\\n]|\\.)*'|R\"([^(\s\"]{0,16})\((.*?)\)\1\""
                   r'|"((?:[^"\\\n]|\\.)*)"', re.S)
CONSTANT = re.compile(r"\brightkey::([A-Za-z_][A-Za-z0-9_]*)")


def read_keys(path):
    with open(path, encoding="utf-8", newline="") as f:
        return {(row.get("ZJF") or "").strip() for row in csv.DictReader(f)}


def literals(source):
    """(offset, text) of each string literal of the source, those in comments left out."""
    for m in TOKEN.finditer(source):
        if m.group(2) is not None:
            yield m.start(), m.group(2)
        elif m.group(3) is not None:
            yield m.start(), m.group(3)


def call_end(source, open_paren):
    """The offset of the parenthesis that closes the one at `open_paren`."""
    depth = 0
    for i in range(open_paren, len(source)):
        if source[i] == "(":
            depth += 1
        elif source[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return len(source)


def check(root, rights):
    keys = read_keys(rights)
    findings = []
    for path in source_checks.code_files(root, CODE_ROOTS):
        if "/tests/" in path:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            source = f.read()

        def line_of(offset):
            return source.count("\n", 0, offset) + 1

        calls = [(call.start(), call_end(source, call.end() - 1)) for call in CHECK_CALL.finditer(source)]
        for offset, text in literals(source):
            at_call = next((start for start, end in calls if start < offset < end), None)
            if at_call is None and text not in keys:
                continue
            known = "a key of GG_QX" if text in keys else "no key of GG_QX"
            findings.append(f'{path}:{line_of(offset if at_call is None else at_call)}: right key "{text}" '
                            f"written as text ({known}): name it rightkey::{text}")
        for constant in CONSTANT.finditer(source):
            if constant.group(1) not in keys:
                findings.append(f"{path}:{line_of(constant.start())}: rightkey::{constant.group(1)}: "
                                "no key of GG_QX")
    return findings


if __name__ == "__main__":
    sys.exit(source_checks.main(sys.argv, __doc__, check))
