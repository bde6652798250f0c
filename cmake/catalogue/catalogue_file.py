"""Reads the table catalogue (depotrix/shell/catalogue/tables.txt; its header comment gives the format) for
the checks that compare the sources and documents with it."""


def read_tables(path):
    """{table: (options, columns)} in the catalogue's order: the table line's NAME=VALUE words as a dict
    (use, type, end, display, ...) and the names of its columns in order."""
    tables = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            if line.startswith("table "):
                words = text.split()
                options = dict(word.split("=", 1) for word in words[2:] if "=" in word)
                current = tables.setdefault(words[1], (options, []))[1]
            elif current is not None and line[0].isspace():
                current.append(text.split()[0])
    return tables
