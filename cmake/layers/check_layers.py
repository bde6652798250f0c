#!/usr/bin/env python3
"""Checks the layers of the layout (README, Layout) on a source tree and the targets its build made.

Usage: check_layers.py SOURCE_DIR MANIFEST

The manifest is written by configuring (cmake/DepotrixLayers.cmake), one entry a line:
    target <name> <logic|window|imported>
    source <absolute path>        a source of the target named last
    link <name>                   a target or library the target named last links
    widgetdir <folder>            a header folder of Qt Widgets or Qt Print Support
Prints one line per finding and exits 1 when there is any.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import source_checks  # noqa: E402

# The folders that hold code, each walked to any depth.
CODE_ROOTS = ("common", "depotrix", "beaconry", "patchwell", "testsupport", "bench")

# The libraries from the bottom up: the paths each holds (a file belongs to the longest path that matches
# it) and the libraries it uses directly besides itself. Tests (a tests/ folder) include whatever their
# program links and are not held to this order.
LAYERS = {
    "common": (("common",), ()),
    "testsupport": (("testsupport",), ("common",)),
    "shell": (("depotrix/shell",), ("common",)),
    # The account sets of the tests, built from the shell's catalogue.
    "testsupport_accountsets": (("testsupport/AccountSetFixture.h", "testsupport/AccountSetFixture.cpp"),
                                ("testsupport", "shell")),
    "masterdata": (("depotrix/masterdata",), ("shell",)),
    "documents": (("depotrix/documents",), ("masterdata",)),
    "accounts": (("depotrix/accounts",), ("shell",)),
    # The year end carries the stock forward as the documents' postings left it.
    "yearend": (("depotrix/yearend",), ("accounts", "documents")),
    "reports": (("depotrix/reports",), ("documents",)),
    "beaconry": (("beaconry",), ("common",)),
    "patchwell": (("patchwell",), ("common",)),
    # The Depotrix program and the benchmarks sit on top of everything.
    "depotrix": (("depotrix",), ("yearend", "reports")),
    # The lock-wait case starts its programs and slows their disk as the tests do.
    "bench": (("bench",), ("reports", "testsupport")),
}

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"]+)"|<([^>]+)>)', re.M)
# A class named in a declaration or an elaborated type, at any indentation.
CLASS_NAME = re.compile(r"\b(?:class|struct)[ \t]+(Q[A-Za-z0-9]+)\b")
# SQL at the start of a string literal, plain or raw, in any case.
SQL_TEXT = re.compile(
    r'(?:"[ \t]*|R"[^(\s"]*\(\s*)(?:select|insert\s+into|update|delete\s+from|with\s+\w+\s+as)\b'
    r"|\bsetUpdateTable\s*\(",
    re.I,
)


def read_manifest(path):
    targets = {}
    widget_dirs = []
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            kind, _, value = line.rstrip("\n").partition(" ")
            if kind == "target":
                name, _, role = value.rpartition(" ")
                current = targets.setdefault(name, {"role": role, "sources": [], "links": []})
            elif kind == "source":
                current["sources"].append(os.path.realpath(value))
            elif kind == "link":
                current["links"].append(value)
            elif kind == "widgetdir":
                widget_dirs.append(value)
    return targets, widget_dirs


def widget_header_names(widget_dirs):
    names = set()
    for folder in widget_dirs:
        if os.path.isdir(folder):
            names.update(n for n in os.listdir(folder) if n.startswith("Q") and "." not in n and "_" not in n)
    return names


def parts(path):
    return path.split("/")


def is_test(path):
    return "tests" in parts(path)[:-1]


def in_ui(path):
    return "ui" in parts(path)[:-1]


def layer_of(path):
    best, best_length = None, -1
    for layer, (prefixes, _) in LAYERS.items():
        for prefix in prefixes:
            if (path == prefix or path.startswith(prefix + "/")) and len(prefix) > best_length:
                best, best_length = layer, len(prefix)
    return best


def usable_layers(layer):
    """The layer itself and every layer below it."""
    found, queue = {layer}, [layer]
    while queue:
        for below in LAYERS[queue.pop()][1]:
            if below not in found:
                found.add(below)
                queue.append(below)
    return found


def folder_loops(edges):
    """Each edge a -> b (folders) where a is reachable again from b."""
    loops = []
    for a in sorted(edges):
        for b in sorted(edges[a]):
            seen, queue = {b}, [b]
            while queue:
                at = queue.pop()
                if at == a:
                    loops.append((a, b))
                    break
                for nxt in edges.get(at, ()):
                    if nxt not in seen:
                        seen.add(nxt)
                        queue.append(nxt)
    return loops


def widget_chain(targets, start):
    """The first chain of links from start that ends in Qt Widgets, or None."""
    chains = {start: [start]}
    queue = [start]
    while queue:
        at = queue.pop(0)
        for dep in targets.get(at, {}).get("links", ()):
            dep = re.sub(r"^\$<LINK_ONLY:(.+)>$", r"\1", dep)
            if re.match(r"^Qt[0-9]*::Widgets", dep):
                return chains[at] + [dep]
            if dep in targets and dep not in chains:
                chains[dep] = chains[at] + [dep]
                queue.append(dep)
    return None


def check(root, manifest):
    targets, widget_dirs = read_manifest(manifest)
    widget_headers = widget_header_names(widget_dirs)
    findings = []

    owners = {}
    for name, target in targets.items():
        for source in target["sources"]:
            owners.setdefault(source, []).append(name)

    for name in sorted(targets):
        if targets[name]["role"] == "logic":
            chain = widget_chain(targets, name)
            if chain:
                findings.append(f"{name} is logic and may not link Qt Widgets: {' -> '.join(chain)}")

    edges = {}
    why = {}
    for path in source_checks.code_files(root, CODE_ROOTS):
        full = os.path.realpath(os.path.join(root, path))
        holders = owners.get(full, [])
        if path.endswith(".cpp") and len(holders) != 1:
            where = "no target" if not holders else "the targets " + ", ".join(sorted(holders))
            findings.append(f"{path} belongs to {where}; every source belongs to exactly one")
        roles = {targets[h]["role"] for h in holders}
        logic = "logic" in roles if roles else not in_ui(path)
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()

        if logic:
            for m in CLASS_NAME.finditer(text):
                if m.group(1) in widget_headers:
                    findings.append(f"{path} is logic and names the widget class {m.group(1)}")
        elif in_ui(path) and not is_test(path):
            for m in SQL_TEXT.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                findings.append(f"{path}:{line} is a window and holds SQL; a store owns it")

        layer = layer_of(path)
        folder = os.path.dirname(path)
        for m in INCLUDE.finditer(text):
            quoted, angled = m.group(1), m.group(2)
            if angled is not None:
                if logic and (re.match(r"^Qt(Widgets|PrintSupport)/", angled) or angled in widget_headers):
                    findings.append(f"{path} is logic and includes <{angled}>, a Qt Widgets header")
                continue
            if not os.path.isfile(os.path.join(root, quoted)):
                findings.append(f'{path} includes "{quoted}": write includes from the top of the checkout')
                continue
            if logic and in_ui(quoted):
                findings.append(f"{path} is logic and includes the window header {quoted}")
            target_layer = layer_of(quoted)
            if layer and target_layer and not is_test(path) and target_layer not in usable_layers(layer):
                findings.append(f"{path} is in {layer} and may not include {quoted} of {target_layer}, "
                                "a library above it or beside it")
            to = os.path.dirname(quoted)
            if to == folder or is_test(path) or os.path.basename(path) == "main.cpp":
                continue
            edges.setdefault(folder, set()).add(to)
            why.setdefault((folder, to), f"{path} -> {quoted}")

    for a, b in folder_loops(edges):
        findings.append(f"folders include each other: {a} -> {b} ({why[(a, b)]}) and {b} leads back to {a}")
    return findings


if __name__ == "__main__":
    sys.exit(source_checks.main(sys.argv, __doc__, check))
