"""The glossary check on a small scratch catalogue: the full glossary passes, each omission or drift is found."""

import os
import tempfile
import unittest

import check_glossary

CATALOGUE = """\
# a comment
table BM_SP id=1 use=T type=1 end=F display=货品
    BM              varchar(20) key
    MC              varchar(50)
table KC_KCDTB id=2 use=T type=3 end=F display=库存
    SPBM            varchar(20) key
    KCSL            numeric(18,4)
table BM_CP id=3 use=F type=1 end=F
"""

RIGHTS = "BM,MC,ZJF,XZ\n44,数据清理权,SJQL,F\n45,数据导入权,SJIN,F\n"

GLOSSARY = """\
# Glossary

| Name | 中文 | English |
|---|---|---|
| `NOT_A_SECTION` | 无 | not checked |

## Tables

| Table | 中文 | English |
|---|---|---|
| `BM_SP` | 货品 | goods |
| `KC_KCDTB` | 库存 | stock balance |
| `BM_CP` | 产品 | products, known by name only |

## Columns

| Column | 中文 | English |
|---|---|---|
| `BM` | 编码 | code |
| `MC` | 名称 | name |
| `SPBM` | 货品编码 | goods code |
| `KCSL` | 库存数量 | quantity in stock |

## Right keys

| Key | 中文 | English |
|---|---|---|
| `SJQL` | 数据清理权 | may clear data |
| `SJIN` | 数据导入权 | may import data |
"""


class GlossaryCheckTest(unittest.TestCase):
    def findings(self, glossary=GLOSSARY):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "ShareDATA"))
            with open(os.path.join(root, "tables.txt"), "w", encoding="utf-8") as f:
                f.write(CATALOGUE)
            with open(os.path.join(root, "ShareDATA", "GG_QX.csv"), "w", encoding="utf-8") as f:
                f.write(RIGHTS)
            path = os.path.join(root, "glossary.md")
            with open(path, "w", encoding="utf-8") as f:
                f.write(glossary)
            return [finding.replace(path, "glossary.md") for finding in check_glossary.check(root, path)]

    def test_the_full_glossary_passes(self):
        self.assertEqual(self.findings(), [])

    def test_an_omission_or_a_drift_is_found(self):
        cases = [
            ("a table left out", "| `KC_KCDTB` | 库存 | stock balance |\n", "",
             'the table KC_KCDTB has no row under "## Tables"'),
            ("a table known by name only left out", "| `BM_CP` | 产品 | products, known by name only |\n", "",
             'the table BM_CP has no row under "## Tables"'),
            ("a column left out", "| `KCSL` | 库存数量 | quantity in stock |\n", "",
             'the column KCSL has no row under "## Columns"'),
            ("a right key left out", "| `SJIN` | 数据导入权 | may import data |\n", "",
             'the right key SJIN has no row under "## Right keys"'),
            ("a misspelt column", "| `KCSL` |", "| `KCSLL` |",
             'the column KCSL has no row under "## Columns"',
             '"## Columns" names KCSLL, which the program does not ship'),
            ("a table titled otherwise", "| `BM_SP` | 货品 |", "| `BM_SP` | 商品 |",
             'the table BM_SP is "货品" where it is shipped, not "商品"'),
            ("a right named otherwise", "| `SJQL` | 数据清理权 |", "| `SJQL` | 清理权 |",
             'the right key SJQL is "数据清理权" where it is shipped, not "清理权"'),
            ("an empty meaning", "| `MC` | 名称 | name |", "| `MC` | 名称 | |",
             "the column MC lacks its Chinese or English meaning"),
        ]
        for name, old, new, *words in cases:
            with self.subTest(name):
                self.assertIn(old, GLOSSARY)
                found = self.findings(GLOSSARY.replace(old, new))
                self.assertEqual(found, [f"glossary.md: {w}" for w in words])


if __name__ == "__main__":
    unittest.main()
