#!/usr/bin/env python3
"""Checks the column names in the SQL texts of the sources against the table catalogue.

Usage: check_sql_columns.py SOURCE_DIR CATALOGUE

CATALOGUE is depotrix/shell/catalogue/tables.txt. The string literals of every C++ source are read, those
written next to each other joined into one text. In each text
  - TABLE.COLUMN, where TABLE is a table of the catalogue, names one of its columns;
  - ALIAS.COLUMN, where the text gives a catalogue table that alias (FROM BM_SP s, JOIN RKD_MX AS m),
    names one of that table's columns;
  - in a statement whose tables all come from the catalogue (FROM, JOIN, UPDATE, INSERT INTO, DELETE
    FROM), every other upper-case name is a column of one of them, an SQL word, a function or a name the
    statement gives (AS N).
Prints one line per finding and exits 1 when there is any.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import source_checks  # noqa: E402

import catalogue_file  # noqa: E402

# The folders whose statements read and write account sets. common/ keeps tables of its own (the registry,
# the scratch tables of its tests), which may share a name with a catalogue table.
CODE_ROOTS = ("depotrix", "beaconry", "patchwell", "testsupport", "bench", "fuzz")

# A string literal: raw (R"delim(...)delim") or plain, with an optional encoding prefix.
LITERAL = re.compile(r'(?:u8|[uUL])?R"([^(\s"]{0,16})\((.*?)\)\1"|(?:u8|[uUL])?"((?:[^"\\\n]|\\.)*)"', re.S)
# What may stand between two literals that the compiler joins, or that a statement is built across.
JOINER = re.compile(r'^(?:\s|//[^\n]*\n|/\*.*?\*/|\)\s*\+\s*(?:QStringLiteral|QLatin1String|u)?\s*\(?|'
                    r'\+\s*(?:QStringLiteral|QLatin1String)?\s*\(?)*$', re.S)
STATEMENT = re.compile(r"\b(?:select|insert\s+into|update|delete\s+from)\b", re.I)
# A text that holds SQL at all, a whole statement or a piece of one (" and m.SL > ?").
SQL_PIECE = re.compile(r"\b(?:select|from|where|join|on|and|or|set|by|values|case|when|into)\b", re.I)
_NOT_ALIAS = r"(?!(?:join|left|right|inner|outer|cross|full|natural|on|using|where|group|order|having|limit|union|set|values)\b)"
_PLACE = r"([A-Za-z_%][A-Za-z0-9_]*)(?:\s+(?:as\s+)?" + _NOT_ALIAS + r"([A-Za-z_][A-Za-z0-9_]*))?"
# The table after FROM (each of a list parted by commas), JOIN, UPDATE or INTO, with its alias.
TABLE_PLACE = re.compile(r"\b(?:from|join|update|into)\s+(" + _PLACE + r"(?:\s*,\s*" + _PLACE + r")*)", re.I)
PLACE = re.compile(_PLACE, re.I)
QUALIFIED = re.compile(r"\b([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)\b")
UPPER_NAME = re.compile(r"(?<![.\w%:@$])([A-Z][A-Z0-9_]*)\b(?!\s*\(|'|\.)")
# Names a statement makes itself: AS N, the alias of a subquery, a view, table or index it creates.
GIVEN_NAME = re.compile(r"\bas\s+([A-Za-z_]\w*)|\)\s*(?:as\s+)?([A-Za-z_]\w*)"
                        r"|\b(?:view|table|index)\s+(?:if\s+not\s+exists\s+)?([A-Za-z_]\w*)", re.I)
QUOTED = re.compile(r"'(?:[^']|'')*'")

SQL_WORDS = set("""
    ADD ALL ALTER AND ANY AS ASC BETWEEN BIGINT BLOB BY CASCADE CASE CAST CHAR CHECK COLLATE COLUMN CONFLICT
    CONSTRAINT CREATE CROSS CURRENT_DATE CURRENT_TIMESTAMP DATE DATETIME DECIMAL DEFAULT DELETE DESC DISTINCT
    DO DROP ELSE END ESCAPE EXCEPT EXISTS FALSE FETCH FIRST FOR FOREIGN FROM FULL GROUP HAVING IF IGNORE IN
    INDEX INNER INSERT INT INTEGER INTERSECT INTERVAL INTO IS JOIN KEY LAST LEFT LIKE LIMIT LOCAL NATURAL NO
    NOCASE NOT NOTHING NULL NULLS NUMERIC OF OFFSET ON ONLY OR ORDER OUTER OVER PARTITION PRIMARY REAL
    RECURSIVE REFERENCES REPLACE RETURNING RIGHT ROW ROWS SELECT SET SHARE SKIP SMALLINT TABLE TEMP TEMPORARY
    TEXT THEN TIME TIMESTAMP TO TRUE UNION UNIQUE UPDATE USING VALUES VARCHAR VIEW WHEN WHERE WITH WITHOUT
    LOCKED NOWAIT CITEXT ROWID OID
""".split())


def read_catalogue(path):
    # A table known by name only, with no columns written down, checks nothing.
    return {name: set(columns) for name, (_, columns) in catalogue_file.read_tables(path).items() if columns}


def sql_texts(source):
    """(line, text) of each run of string literals the source writes next to each other or joins by +."""
    texts = []
    run, run_line, last_end = [], 0, None
    for m in LITERAL.finditer(source):
        body = m.group(2) if m.group(2) is not None else m.group(3)
        if last_end is not None and JOINER.match(source[last_end:m.start()]):
            run.append(body)
        else:
            if run:
                texts.append((run_line, " ".join(run)))
            run, run_line = [body], source.count("\n", 0, m.start()) + 1
        last_end = m.end()
    if run:
        texts.append((run_line, " ".join(run)))
    return texts


def check_text(text, tables):
    """The findings of one text, each a sentence without its place."""
    findings = []
    text = QUOTED.sub("''", text.replace('\\"', '"'))
    if not SQL_PIECE.search(text):
        return findings
    places = []
    if STATEMENT.search(text):
        for m in TABLE_PLACE.finditer(text):
            places += [(p.group(1), p.group(2)) for p in PLACE.finditer(m.group(1)) if not p.group(1).isspace()]
    aliases = {}
    for table, alias in places:
        if table in tables and alias and alias.upper() not in SQL_WORDS:
            aliases[alias] = table
    for m in QUALIFIED.finditer(text):
        owner, column = m.group(1), m.group(2)
        table = owner if owner in tables else aliases.get(owner)
        if table and column not in tables[table]:
            findings.append(f"{m.group(0)}: {table} has no column {column}")
    if places and all(table in tables for table, _ in places):
        named = {table for table, _ in places}
        columns = set().union(*(tables[t] for t in named))
        given = {name for m in GIVEN_NAME.finditer(text) for name in m.groups() if name}
        for m in UPPER_NAME.finditer(text):
            name = m.group(1)
            if name in columns or name in SQL_WORDS or name in tables or name in given or name in aliases:
                continue
            findings.append(f"{name}: no column of {', '.join(sorted(named))}")
    return findings


def check(root, catalogue):
    tables = read_catalogue(catalogue)
    findings = []
    for path in source_checks.code_files(root, CODE_ROOTS):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            source = f.read()
        for line, text in sql_texts(source):
            for finding in dict.fromkeys(check_text(text, tables)):
                findings.append(f"{path}:{line}: {finding}")
    return findings


if __name__ == "__main__":
    sys.exit(source_checks.main(sys.argv, __doc__, check))
