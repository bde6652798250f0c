"""The SQL column check on a small scratch tree: the clean tree passes, each misspelt column is found."""

import os
import tempfile
import unittest

import check_sql_columns

CATALOGUE = """\
# a comment
table BM_SP id=1 use=T type=1 end=F
    BM              varchar(20) key
    MC              varchar(50)
    LB              varchar(10)
table KC_KCDTB id=2 use=T type=3 end=F
    SPBM            varchar(20) key
    CKBM            varchar(10) key
    KCSL            numeric(18,4)
table BM_CP id=3 use=F type=1 end=F
"""

CLEAN = r'''
auto a = QStringLiteral("SELECT S.BM, S.MC, K.KCSL FROM BM_SP S, KC_KCDTB K "
                        "WHERE S.BM = K.SPBM AND K.CKBM = ? ORDER BY S.LB");
auto b = u"update BM_SP set MC = ? where BM = ?"_s;
auto c = QStringLiteral("insert into KC_KCDTB (SPBM, CKBM, KCSL) values (?, ?, 0)");
auto d = QStringLiteral("select BM_SP.MC, count(*) AS N from BM_SP join (select SPBM from KC_KCDTB "
                        "group by SPBM) T on T.SPBM = BM_SP.BM where MC <> 'NOT A COLUMN'");
auto e = R"sql(
    delete from KC_KCDTB where KCSL = 0
)sql";
auto f = QStringLiteral("select LSH, ANYTHING from SCRATCH_TABLE");   // not a catalogue table
auto g = QStringLiteral("BM_SP.xlsx");                               // a file name
auto h = QStringLiteral(" and K.CKBM = ?");                          // a piece: K is named elsewhere
auto i = QStringLiteral("select WHATEVER from BM_CP");                // no columns written down
'''


class SqlColumnCheckTest(unittest.TestCase):
    def findings(self, extra=""):
        with tempfile.TemporaryDirectory() as root:
            catalogue = os.path.join(root, "tables.txt")
            with open(catalogue, "w", encoding="utf-8") as f:
                f.write(CATALOGUE)
            source = os.path.join(root, "depotrix", "reports", "Report.cpp")
            os.makedirs(os.path.dirname(source))
            with open(source, "w", encoding="utf-8") as f:
                f.write(CLEAN + extra)
            return check_sql_columns.check(root, catalogue)

    def test_the_clean_tree_passes(self):
        self.assertEqual(self.findings(), [])

    def test_a_misspelt_column_is_found(self):
        cases = [
            ("qualified by its table", 'auto x = QStringLiteral("select BM_SP.MCC from BM_SP");', "BM_SP has no column MCC"),
            ("qualified by an alias", 'auto x = QStringLiteral("select s.BM from BM_SP AS s where s.LBB = ?");',
             "BM_SP has no column LBB"),
            ("an alias of a table in a list", 'auto x = QStringLiteral("select K.KCSLL from BM_SP S, KC_KCDTB K");',
             "KC_KCDTB has no column KCSLL"),
            ("plain, in a single-table update", 'auto x = QStringLiteral("update BM_SP set MCX = ? where BM = ?");',
             "MCX: no column of BM_SP"),
            ("plain, in an insert", 'auto x = QStringLiteral("insert into KC_KCDTB (SPBM, CKBMM) values (?, ?)");',
             "CKBMM: no column of KC_KCDTB"),
            ("plain, beside a join", 'auto x = QStringLiteral("select SPBM, MC from BM_SP join KC_KCDTB on BM = SPBM "\n'
                                     '                        "where KCSL > 0 and LBX = ?");', "LBX: no column of BM_SP, KC_KCDTB"),
            ("in a raw string", 'auto x = R"(\nselect BM\nfrom BM_SP\nwhere QY_FLAG = ?)";', "QY_FLAG: no column of BM_SP"),
            ("in a piece of a statement", 'auto x = QStringLiteral(" and KC_KCDTB.CKBN = ?");',
             "KC_KCDTB has no column CKBN"),
        ]
        for name, text, words in cases:
            with self.subTest(name):
                found = self.findings("\n" + text + "\n")
                self.assertEqual(len(found), 1, found)
                self.assertIn("depotrix/reports/Report.cpp:", found[0])
                self.assertIn(words, found[0])

    def test_a_finding_names_its_line(self):
        found = self.findings('\n\nauto x = QStringLiteral("select BM_SP.MCC from BM_SP");\n')
        line = (CLEAN + '\n\n').count("\n") + 1
        self.assertEqual(found, [f"depotrix/reports/Report.cpp:{line}: BM_SP.MCC: BM_SP has no column MCC"])


if __name__ == "__main__":
    unittest.main()
