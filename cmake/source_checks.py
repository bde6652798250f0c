"""What the checks of the sources share (cmake/layers/check_layers.py, cmake/catalogue/check_sql_columns.py):
the walk over the C++ files of the checkout and the main that prints the findings."""

import os
import sys


def code_files(root, tops):
    """The .cpp and .h files below the folders `tops` of `root`, as paths from `root`, in a fixed order."""
    for top in tops:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def main(argv, usage, check):
    """Runs check(SOURCE_DIR, SECOND) from a command line of those two arguments; prints one line per
    finding. Returns the exit status: 1 when there is any finding, 2 on a wrong command line."""
    if len(argv) != 3:
        print(usage.strip(), file=sys.stderr)
        return 2
    findings = check(argv[1], argv[2])
    for finding in findings:
        print(finding)
    return 1 if findings else 0
