/*
 * Checks the typed-code lookups against an account set whose partner table BM_WLDW and goods table
 * BM_SP are emptied and refilled before each test. The partner test passes a lambda that records
 * each list of codes offered and returns a preset answer, so it sees when the operator is asked
 * and what the lookup makes of the reply. The goods test is table-driven: each case fixes the
 * typed text, whether it is an exact code, the field's rule and the rows chosen, then compares the
 * result, the matches shown and the warning.
 */
#include "depotrix/reports/TypedCodeLookup.h"

#include "depotrix/documents/tests/TableGoodsChoosers.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

class TypedCodeLookupTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // The goods lookup gets this state, and the goods warning expected below contains this
        // same word.
        state.goodsWord = u("货品");
        // Both tables are emptied first so that only the rows inserted here can match.
        db().exec(QStringLiteral("delete from BM_WLDW"));
        db().exec(QStringLiteral("delete from BM_SP"));
        // P1 and P2 both have initials starting with ZS, and P2 has QY_FLAG 'F', so a search for
        // "zs" has to offer that disabled partner as well.
        db().exec(QStringLiteral("insert into BM_WLDW (BM, MC, JP, QY_FLAG) values ('P1', ?, 'ZSGS', 'T'), "
                                 "('P2', ?, 'ZSX', 'F'), ('P3', ?, 'LS', 'T')"),
                  {u("张三公司"), u("张三兴"), u("李四")});
        // A and B have initials starting with L and names starting with 螺, and only C's name
        // contains 圈. Each TM is T followed by the code, so "TA" can only match A through TM.
        db().exec(
            QStringLiteral("insert into BM_SP (BM, MC, TM, JP, LB, QY_FLAG) values ('A', ?, 'TA', 'LS', '01', 'T'), "
                           "('B', ?, 'TB', 'LM', '01', 'T'), ('C', ?, 'TC', 'DQ', '02', 'T')"),
            {u("螺丝"), u("螺母"), u("垫圈")});
    }

    LoginState state;
    RecordingMessageSink messages;
};

TEST_P(TypedCodeLookupTest, ATypedPartnerIsTheOneFoundPickedOrNone)
{
    QList<QStringList> offered;
    std::optional<QString> answer;
    // An empty answer stands for the list being closed without a choice.
    const PartnerPick pick = [&](const QStringList &codes) {
        offered << codes;
        return answer;
    };
    // The code itself, asking nobody.
    EXPECT_EQ(lookUpTypedPartner(db(), messages, QStringLiteral("P3"), pick), (CodeAndName{"P3", u("李四")}));
    EXPECT_TRUE(offered.isEmpty());
    // Initials of two partners, a disabled one too: the one picked, or the first when the list is closed.
    answer = QStringLiteral("P2");
    // The lowercase "zs" still matches, so initials are compared without regard to case. Both
    // partners are offered in code order.
    EXPECT_EQ(lookUpTypedPartner(db(), messages, QStringLiteral("zs"), pick), (CodeAndName{"P2", u("张三兴")}));
    EXPECT_EQ(offered, (QList<QStringList>{{"P1", "P2"}}));
    answer.reset();
    // With no answer the first code offered, P1, is taken and no warning is raised.
    EXPECT_EQ(lookUpTypedPartner(db(), messages, QStringLiteral("ZS"), pick), (CodeAndName{"P1", u("张三公司")}));
    EXPECT_TRUE(messages.messages.isEmpty());
    // Nothing: the warning, and the field is emptied.
    EXPECT_EQ(lookUpTypedPartner(db(), messages, QStringLiteral("WW"), pick), CodeAndName{});
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(), u("无符合条件的往来单位！"));
    EXPECT_EQ(messages.messages.last().caption, u("提示："));
}

TEST_P(TypedCodeLookupTest, ATypedGoodsCodeFollowsTheFieldsRule)
{
    // The default rule is the one ConditionDialog gives its goods field. search adds matching by
    // part of the name and keeps a text that matches nothing.
    const GoodsLookupRule conditions{};
    const GoodsLookupRule search{.alsoByName = true, .keepUnmatched = true};
    const struct {
        const char *text;
        bool exactCode;
        GoodsLookupRule rule;
        QList<int> answers; // the row taken from the matches shown; none: cancelled
        QStringList shown;  // the matches offered
        std::optional<CodeAndName> result;
        bool warned;
    } cases[] = {
        {"TA", false, conditions, {0}, {u("A 螺丝")}, CodeAndName{"A", u("螺丝")}, false},
        {"L", false, conditions, {1}, {u("A 螺丝"), u("B 螺母")}, CodeAndName{"B", u("螺母")}, false},
        {"L", false, conditions, {}, {u("A 螺丝"), u("B 螺母")}, std::nullopt, false},
        // Only the search finds a part of the name; an unmatched text stays there, elsewhere it is emptied.
        {"螺", false, conditions, {}, {}, CodeAndName{}, true},
        {"螺", false, search, {1}, {u("A 螺丝"), u("B 螺母")}, CodeAndName{"B", u("螺母")}, false},
        {"圈", false, search, {0}, {u("C 垫圈")}, CodeAndName{"C", u("垫圈")}, false},
        {"X", false, search, {}, {}, std::nullopt, true},
        // A picked code is looked up by its code alone.
        {"LS", true, search, {}, {}, std::nullopt, true},
        {"C", true, conditions, {0}, {u("C 垫圈")}, CodeAndName{"C", u("垫圈")}, false},
    };
    // Each case gets fresh choosers and an emptied sink, so answers and warnings never carry over.
    // For example, "L" with no answers returns nullopt with no warning, while "X" under search
    // returns nullopt and does warn.
    for (const auto &c : cases) {
        documentstest::TableGoodsChoosers choosers;
        choosers.matchAnswers = c.answers;
        messages.messages.clear();
        const std::optional<CodeAndName> result = lookUpTypedGoods(db(), state, messages, u(c.text), c.exactCode,
                                                                   c.rule, choosers);
        EXPECT_EQ(result, c.result) << c.text;
        // value(0) is an empty list when nothing was shown, which is what the cases without
        // matches expect.
        EXPECT_EQ(choosers.shownMatches.value(0), c.shown) << c.text;
        EXPECT_EQ(!messages.messages.isEmpty(), c.warned) << c.text;
        if (c.warned) {
            EXPECT_EQ(messages.lastText(), u("无符合条件的货品！"));
            EXPECT_EQ(messages.messages.last().caption, u("提示："));
        }
    }
}

// TEST_P cases run only once the suite is instantiated, done here through
// INSTANTIATE_ON_BOTH_ENGINES.
INSTANTIATE_ON_BOTH_ENGINES(TypedCodeLookupTest);

} // namespace
