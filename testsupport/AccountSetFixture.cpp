#include "testsupport/AccountSetFixture.h"
#include "testsupport/TestSupport.h"

#include "depotrix/shell/catalogue/AccountSetBuilder.h"
#include "depotrix/shell/catalogue/InitialData.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/excel/XlsReader.h"
#include "depotrix/shell/printing/DefaultTemplates.h"

#include <QStringList>

namespace testsupport {

namespace {

// Every test program of the shell and above links this file; they don't sit beside the reader program.
[[maybe_unused]] const bool xlsReaderChosen = (setXlsReaderProgram(QStringLiteral(DEPOTRIX_XLSREADER)), true);

// Answers No to every question and keeps what was asked, so a failure ends the build with its cause.
class RefusingSink : public MessageSink {
public:
    MsgButton show(const Message &message) override
    {
        asked << message.text;
        return MsgNo;
    }
    QStringList asked;
};

void buildAccountSet(Database &db, bool demo)
{
    RefusingSink sink;
    const TableCatalogue &catalogue = TableCatalogue::shipped();
    if (!AccountSetBuilder::createTables(db, catalogue, 0, sink)
        || !AccountSetBuilder::inputData(db, catalogue, demo, InitialData::shippedFolder(), sink))
        throw DbError(sink.asked.join(u'\n'));
    // As the program's account-set creation stores them.
    storeShippedReportTemplates(db);
}

const DatabaseTemplate &accountSetTemplate(bool demo)
{
    static const DatabaseTemplate formal(QStringLiteral("accountset"),
                                         [](Database &db) { buildAccountSet(db, false); });
    static const DatabaseTemplate withDemo(QStringLiteral("accountset_demo"),
                                           [](Database &db) { buildAccountSet(db, true); });
    return demo ? withDemo : formal;
}

} // namespace

void createAccountSetSchema(Database &db, bool demo)
{
    // A PostgreSQL database that is already there can't be made a copy: it is built.
    if (db.engine() == Engine::SQLite)
        accountSetTemplate(demo).copyInto(db);
    else
        buildAccountSet(db, demo);
}

const DatabaseTemplate *AccountSetTest::startingPoint() const
{
    return &accountSetTemplate(false);
}

} // namespace testsupport
