"""Each layer rule tried on a small scratch tree: a clean tree passes, one fault put in makes one finding."""

import os
import tempfile
import textwrap
import unittest

import check_layers

# A scratch layout: file -> (target, text). Targets and their roles and links are in TARGETS.
CLEAN_FILES = {
    "common/Decimal.h": ("common", "#pragma once\nclass QString;\n"),
    "common/Decimal.cpp": ("common", '#include "common/Decimal.h"\n#include <QString>\n'),
    "common/ui/MessageBox.cpp": ("common_ui", '#include "common/Decimal.h"\n#include <QWidget>\n'),
    "depotrix/shell/data/DataSet.h": ("depotrix_shell", '#pragma once\n#include "common/Decimal.h"\n'),
    "depotrix/shell/data/DataSet.cpp": ("depotrix_shell", '#include "depotrix/shell/data/DataSet.h"\n'),
    "depotrix/shell/ui/Grid.cpp": ("depotrix_shell_ui",
                                   '#include "depotrix/shell/data/DataSet.h"\n// select the row\n'
                                   'auto caption = tr("选择");\n'),
    "depotrix/documents/fifo/Fifo.h": ("depotrix_documents", '#pragma once\n#include "depotrix/shell/data/DataSet.h"\n'),
    "depotrix/documents/fifo/Fifo.cpp": ("depotrix_documents",
                                         '#include "depotrix/documents/fifo/Fifo.h"\n'
                                         'auto sql = QStringLiteral("select SL from KC_KCB");\n'),
    "depotrix/documents/posting/Poster.cpp": ("depotrix_documents", '#include "depotrix/documents/fifo/Fifo.h"\n'),
    "depotrix/documents/tests/FifoTest.cpp": ("depotrix_documents_tests",
                                              '#include "depotrix/documents/fifo/Fifo.h"\n'),
    "beaconry/Schedule.cpp": ("beaconry_core", '#include "common/Decimal.h"\n'),
    "patchwell/Updater.cpp": ("patchwell_core", '#include "common/Decimal.h"\n'),
}

TARGETS = {
    "common": ("logic", ["Qt6::Core"]),
    "common_ui": ("window", ["common", "Qt6::Widgets"]),
    "depotrix_shell": ("logic", ["common"]),
    "depotrix_shell_ui": ("window", ["depotrix_shell", "common_ui"]),
    "depotrix_documents": ("logic", ["depotrix_shell"]),
    "depotrix_documents_tests": ("logic", ["depotrix_documents"]),
    "beaconry_core": ("logic", ["common"]),
    "patchwell_core": ("logic", ["common"]),
    "Qt6::Core": ("imported", []),
    "Qt6::Widgets": ("imported", ["Qt6::Core"]),
}


class LayerCheckTest(unittest.TestCase):
    def findings(self, files=None, extra=None, targets=None, also_in=None):
        """Findings on the clean tree with `extra` files added (file -> (target or None, text))."""
        files = dict(CLEAN_FILES if files is None else files)
        files.update(extra or {})
        targets = dict(TARGETS if targets is None else targets)
        with tempfile.TemporaryDirectory() as root:
            widgets = os.path.join(root, "qt", "QtWidgets")
            os.makedirs(widgets)
            for name in ("QWidget", "QTableView", "QWidget.h", "qwidget.h"):
                open(os.path.join(widgets, name), "w").close()
            sources = {}
            for path, (target, text) in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
                if target:
                    sources.setdefault(target, []).append(full)
            for path, target in (also_in or {}).items():
                sources.setdefault(target, []).append(os.path.join(root, path))
            manifest = os.path.join(root, "manifest.txt")
            with open(manifest, "w", encoding="utf-8") as f:
                for name, (role, links) in targets.items():
                    f.write(f"target {name} {role}\n")
                    f.writelines(f"source {s}\n" for s in sources.get(name, []))
                    f.writelines(f"link {link}\n" for link in links)
                f.write(f"widgetdir {widgets}\n")
            return check_layers.check(root, manifest)

    def assertFinds(self, findings, *words):
        """Some finding names every word (one fault may break more than one rule)."""
        self.assertTrue(any(all(word in finding for word in words) for finding in findings), findings)

    def test_the_clean_tree_passes(self):
        self.assertEqual(self.findings(), [])

    def test_a_source_belongs_to_exactly_one_target(self):
        cases = [
            ("a deep source outside every target", {"depotrix/shell/data/rows/Rows.cpp": (None, "")}, None,
             ("depotrix/shell/data/rows/Rows.cpp", "no target")),
            ("a source in two targets", {}, {"depotrix/shell/data/DataSet.cpp": "depotrix_documents"},
             ("depotrix/shell/data/DataSet.cpp", "depotrix_documents, depotrix_shell")),
        ]
        for name, extra, also_in, words in cases:
            with self.subTest(name):
                self.assertFinds(self.findings(extra=extra, also_in=also_in), *words)

    def test_logic_at_any_depth_reaches_no_widget(self):
        cases = [
            ("a widget header", "#include <QTableView>\n", "<QTableView>"),
            ("a Qt Widgets path", "#include <QtWidgets/QWidget>\n", "<QtWidgets/QWidget>"),
            ("a window header", '#include "depotrix/shell/ui/Grid.h"\n', "window header depotrix/shell/ui/Grid.h"),
            ("an indented widget class", "namespace a {\n    class QWidget;\n}\n", "widget class QWidget"),
            ("a widget type in a signature", "void show(class QTableView *view);\n", "widget class QTableView"),
        ]
        for name, text, words in cases:
            for path, target in (("depotrix/documents/posting/moves/Moves.h", "depotrix_documents"),
                                 ("beaconry/Schedule.h", "beaconry_core"),
                                 ("patchwell/Updater.h", "patchwell_core")):
                with self.subTest(name, path=path):
                    extra = {path: (target, text), "depotrix/shell/ui/Grid.h": ("depotrix_shell_ui", "")}
                    self.assertFinds(self.findings(extra=extra), path, words)

    def test_a_logic_target_links_no_widgets(self):
        targets = dict(TARGETS, depotrix_shell=("logic", ["common", "common_ui"]))
        self.assertFinds(self.findings(targets=targets),
                              "depotrix_shell -> common_ui -> Qt6::Widgets")

    def test_a_window_holds_no_sql_in_any_case(self):
        cases = [
            ("upper case", 'q.exec("SELECT BM FROM BM_SP");\n'),
            ("lower case", 'db.scalar(QStringLiteral("select MC from BM_CK where BM = ?"), {code});\n'),
            ("mixed case after blanks", 'auto s = "  Delete From BM_SP where BM = ?";\n'),
            ("an update", 'auto s = u"update BM_SP set MC = ?"_s;\n'),
            ("an insert", 'auto s = "insert into BM_SP (BM) values (?)";\n'),
            ("a raw string", 'auto s = R"sql(\n    select BM\n    from BM_SP)sql";\n'),
            ("the updated table of a grid", "grid.setUpdateTable(QStringLiteral(\"BM_SP\"));\n"),
        ]
        for name, text in cases:
            with self.subTest(name):
                extra = {"depotrix/shell/ui/lookup/Picker.cpp": ("depotrix_shell_ui", text)}
                self.assertFinds(self.findings(extra=extra), "depotrix/shell/ui/lookup/Picker.cpp",
                                      "holds SQL")

    def test_a_library_includes_only_those_below_it(self):
        cases = [
            ("shell includes documents", "depotrix/shell/data/Cache.cpp", "depotrix_shell",
             "depotrix/documents/fifo/Fifo.h"),
            ("common includes the shell", "common/Cache.cpp", "common", "depotrix/shell/data/DataSet.h"),
            ("a window of common includes the shell", "common/ui/Box.cpp", "common_ui",
             "depotrix/shell/data/DataSet.h"),
            ("beaconry includes the shell", "beaconry/Cache.cpp", "beaconry_core", "depotrix/shell/data/DataSet.h"),
            ("patchwell includes the shell", "patchwell/Cache.cpp", "patchwell_core",
             "depotrix/shell/data/DataSet.h"),
        ]
        for name, path, target, include in cases:
            with self.subTest(name):
                extra = {path: (target, f'#include "{include}"\n')}
                self.assertFinds(self.findings(extra=extra), path, "may not include", include)

    def test_folders_include_no_loop(self):
        extra = {"depotrix/documents/fifo/Batches.cpp": ("depotrix_documents",
                                                         '#include "depotrix/documents/posting/Poster.h"\n'),
                 "depotrix/documents/posting/Poster.h": ("depotrix_documents", "#pragma once\n")}
        found = self.findings(extra=extra)
        self.assertTrue(found)
        self.assertTrue(all("folders include each other" in f for f in found), found)

    def test_includes_are_written_from_the_top(self):
        extra = {"common/Money.cpp": ("common", '#include "Decimal.h"\n')}
        self.assertFinds(self.findings(extra=extra), "common/Money.cpp", "from the top of the checkout")


if __name__ == "__main__":
    unittest.main()
