"""The right-key check on a small scratch tree: the clean tree passes, each key written as text or
misspelt is found."""

import os
import tempfile
import unittest

import check_right_keys

RIGHTS = """\
BM,MC,ZJF,XZ
04,查看货品进价权,SEE_CB,F
45,数据导入权,SJIN,F
"""

CLEAN = r'''
bool a = lacksOtherRight(state, rightkey::SEE_CB);
bool b = lacksOtherRight(db, state, exporting ? rightkey::SJIN : rightkey::SJIN,
                         messages);
// A comment may say "SEE_CB"; a message names a right in its own words.
auto c = QStringLiteral("对不起，您没有[%1]！").arg(name);
/* nor does "SJIN" count in a block comment */
auto d = R"sql(select MC from GG_QX where ZJF = ?)sql";
char e = '"';
'''


class RightKeyCheckTest(unittest.TestCase):
    def findings(self, extra="", path="depotrix/reports/Report.cpp"):
        with tempfile.TemporaryDirectory() as root:
            rights = os.path.join(root, "GG_QX.csv")
            with open(rights, "w", encoding="utf-8") as f:
                f.write(RIGHTS)
            source = os.path.join(root, *path.split("/"))
            os.makedirs(os.path.dirname(source))
            with open(source, "w", encoding="utf-8") as f:
                f.write(CLEAN + extra)
            return check_right_keys.check(root, rights)

    def test_the_clean_tree_passes(self):
        self.assertEqual(self.findings(), [])

    def test_a_key_written_as_text_or_misspelt_is_found(self):
        cases = [
            ("a misspelt key as text", 'bool x = lacksOtherRight(state, QStringLiteral("SEE_CBB"));',
             'right key "SEE_CBB" written as text (no key of GG_QX)'),
            ("a known key as text", 'bool x = lacksOtherRight(db, state,\n    QStringLiteral("SJIN"), messages);',
             'right key "SJIN" written as text (a key of GG_QX)'),
            ("a literal in a choice", 'bool x = lacksOtherRight(s, f ? rightkey::SJIN : u"SJOUT"_s);',
             'right key "SJOUT" written as text'),
            ("a misspelt constant", "bool x = lacksOtherRight(state, rightkey::SJINN);",
             "rightkey::SJINN: no key of GG_QX"),
            ("a key kept in a variable", 'const QString kRight = QStringLiteral("SEE_CB");',
             'right key "SEE_CB" written as text (a key of GG_QX)'),
        ]
        line = CLEAN.count("\n") + 2
        for name, text, words in cases:
            with self.subTest(name):
                found = self.findings("\n" + text + "\n")
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].startswith(f"depotrix/reports/Report.cpp:{line}: "), found)
                self.assertIn(words, found[0])

    def test_the_tests_of_the_checks_may_spell_keys(self):
        text = '\nEXPECT_TRUE(lacksOtherRight(state, QStringLiteral("SEE_CB")));\n'
        self.assertEqual(self.findings(text, "depotrix/shell/tests/RightsChecksTest.cpp"), [])


if __name__ == "__main__":
    unittest.main()
