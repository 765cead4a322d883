// The database layer against a real embedded database made from db/ddl.sql.
#include "DbQuery.h"

#include <gtest/gtest.h>

#include "DateText.h"
#include "DbConnection.h"
#include "DbError.h"
#include "TempDatabase.h"

namespace {

using nfe::test::TTempDatabase;
using platform::EDatabaseError;
using platform::TDbConnection;
using platform::TDbQuery;

// The message of the EDatabaseError that opening the query raises.
std::string ErroAoAbrir(TDbQuery& q) {
    // Other exception types are not caught and end the test; when Open succeeds, a non-fatal
    // failure is recorded and the empty string comes back, so the callers' find checks fail as
    // well.
    try {
        q.Open();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    ADD_FAILURE() << "no error";
    return {};
}

// Each test gets a fresh temporary database and one connection configured for it; Db is declared
// first, so it is built before Conexao and destroyed after it.
class DbQueryTest : public ::testing::Test {
protected:
    DbQueryTest() { Db.Configure(Conexao); }

    // Runs on its own query against the given connection, so the count is what that connection
    // sees, inside or outside its transaction.
    std::int64_t CountRows(TDbConnection& c) {
        TDbQuery q(&c);
        q.SQL().SetText("SELECT COUNT(*) AS N FROM IMPORTACAO_NOTAS");
        q.Open();
        return q.FieldByName("N").AsInteger();
    }
    // Replaces the SQL of the caller's query, so a query opened before is no longer the statement
    // it runs afterwards.
    void InsertItem(TDbQuery& q, int numero, int seq) {
        q.SQL().SetText("INSERT INTO IMPORTACAO_NOTAS (NUMERO_NOTA, SERIE, SEQUENCIA) VALUES (:n, '1', :s)");
        q.ParamByName("n").SetAsInteger(numero);
        q.ParamByName("s").SetAsInteger(seq);
        q.ExecSQL();
    }

    TTempDatabase Db;
    TDbConnection Conexao;
};

TEST_F(DbQueryTest, EveryParameterKindRoundTrips) {
    TDbQuery q(&Conexao);
    q.SQL().Add("INSERT INTO IMPORTACAO_NOTAS (NUMERO_NOTA, DESCRICAO_PRODUTO, VALOR_LIQUIDO, DATA_EMISSAO, SERIE)");
    q.SQL().Add("VALUES (:num, :des, :val, :dat, :ser)");
    q.ParamByName("num").SetAsInteger(123456789);
    q.ParamByName("des").SetAsString("Peça de reposição — ç ã é € 日本");
    q.ParamByName("val").SetAsFloat(1234.5678);
    // The 0.75 is 18:00; only the day reaches the DATE column, so the value read back below is the
    // plain EncodeDate.
    q.ParamByName("dat").SetAsDate(runtime::EncodeDate(2026, 2, 7) + 0.75);  // the time is not sent
    q.ParamByName("ser").SetAsString("1");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);

    q.SQL().SetText("SELECT ID, NUMERO_NOTA, DESCRICAO_PRODUTO, VALOR_LIQUIDO, DATA_EMISSAO, EXTIPI_PRODUTO, "
                    "CHAR_LENGTH(DESCRICAO_PRODUTO) AS LEN FROM IMPORTACAO_NOTAS");
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_GT(q.FieldByName("ID").AsInteger(), 0);  // filled by the database
    EXPECT_EQ(q.FieldByName("numero_nota").AsInteger(), 123456789);
    EXPECT_EQ(q.FieldByName("DESCRICAO_PRODUTO").AsString(), "Peça de reposição — ç ã é € 日本");
    // Stored as characters, not as the bytes of another character set.
    EXPECT_EQ(q.FieldByName("LEN").AsInteger(), 30);
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_LIQUIDO").AsFloat(), 1234.5678);
    EXPECT_EQ(q.FieldByName("DATA_EMISSAO").AsDateTime(), runtime::EncodeDate(2026, 2, 7));
    EXPECT_TRUE(q.FieldByName("EXTIPI_PRODUTO").IsNull());
    EXPECT_EQ(q.FieldByName("EXTIPI_PRODUTO").AsString(), "");
}

// Dates cross the client as days from 30 December 1899, checked by the server's
// own arithmetic rather than by our conversion back.
TEST_F(DbQueryTest, DatesAreDaysFrom30December1899) {
    TDbQuery q(&Conexao);
    q.SQL().SetText(
        "SELECT DATEDIFF(DAY FROM DATE '1899-12-30' TO CAST(:d AS DATE)) AS DIAS, "
        "EXTRACT(HOUR FROM CAST(:t AS TIMESTAMP)) AS HORA, CAST(:t AS TIMESTAMP) AS TS, "
        "DATE '1858-11-17' AS D0, TIMESTAMP '2026-02-07 18:00:00' AS T1 FROM RDB$DATABASE");
    // Days count from 1899-12-30 as 0: 1900-03-01 is 61 because 31 December is 1, 1 January is 2,
    // 28 February is 60 (1900 has no 29th) and 1 March is 61; dates before the base are negative.
    const struct {
        int Y, M, D;
        double Days;
    } dates[] = {{1899, 12, 30, 0}, {1900, 3, 1, 61}, {2026, 2, 7, 46060}, {1858, 11, 17, -15018}};
    for (const auto& d : dates) {
        // Each pass closes before rebinding, so Open runs again with the new parameter values.
        q.Close();
        const runtime::TDateTime value = runtime::EncodeDate(d.Y, d.M, d.D);
        EXPECT_EQ(value, d.Days);
        q.ParamByName("d").SetAsDate(value);
        // A quarter day is 06:00, hence HORA 6 and TS equal to Days + 0.25.
        q.ParamByName("t").SetAsDateTime(value + 0.25);
        q.Open();
        EXPECT_EQ(q.FieldByName("DIAS").AsInteger(), static_cast<std::int64_t>(d.Days)) << d.Y;
        EXPECT_EQ(q.FieldByName("HORA").AsInteger(), 6) << d.Y;
        EXPECT_DOUBLE_EQ(q.FieldByName("TS").AsDateTime(), d.Days + 0.25) << d.Y;

        // A date parameter is the day the value falls on, even a hair before midnight.
        q.Close();
        // 0.9999999999 of a day is under a millisecond before midnight; the date must be truncated
        // to its day, not rounded to the next.
        q.ParamByName("d").SetAsDate(value + 0.9999999999);
        q.Open();
        EXPECT_EQ(q.FieldByName("DIAS").AsInteger(), static_cast<std::int64_t>(d.Days)) << d.Y;
    }
    // D0 and T1 are literals, independent of the parameters; T1 at 18:00 is 46060 + 0.75.
    EXPECT_EQ(q.FieldByName("D0").AsDateTime(), -15018);
    EXPECT_DOUBLE_EQ(q.FieldByName("T1").AsDateTime(), 46060.75);
}

TEST_F(DbQueryTest, QuotedColonIsNoParameterAndRepeatedNamesShareAValue) {
    TDbQuery q(&Conexao);
    // The quoted ':x' is text, and :a and :A count as one parameter, so one SetAsInteger(21) feeds
    // both and S is 42.
    q.SQL().SetText("SELECT ':x' AS T, CAST(:a AS INTEGER) + CAST(:A AS INTEGER) AS S FROM RDB$DATABASE");
    EXPECT_EQ(q.ParamCount(), 1);
    q.ParamByName("a").SetAsInteger(21);
    q.Open();
    EXPECT_EQ(q.FieldByName("T").AsString(), ":x");
    EXPECT_EQ(q.FieldByName("S").AsInteger(), 42);
    EXPECT_THROW(q.ParamByName("x"), EDatabaseError);
}

TEST_F(DbQueryTest, FailingStatementLeavesTheConnectionUsable) {
    TDbQuery q(&Conexao);
    q.SQL().SetText("SELECT * FROM TABELA_QUE_NAO_EXISTE");
    // Reuses q after the failure: the error must leave it closed and the connection able to run
    // the next insert.
    const std::string erro = ErroAoAbrir(q);
    EXPECT_NE(erro.find("TABELA_QUE_NAO_EXISTE"), std::string::npos) << erro;
    EXPECT_FALSE(q.Active());
    InsertItem(q, 1, 1);
    EXPECT_EQ(CountRows(Conexao), 1);

    // Inside a transaction too: the failed statement undoes only itself.
    Conexao.StartTransaction();
    InsertItem(q, 2, 1);
    // The string cannot convert to the numeric ID, so only this statement fails; the earlier
    // insert stays in the open transaction and the commit brings the total to 2.
    q.SQL().SetText("INSERT INTO IMPORTACAO_NOTAS (ID) VALUES ('nao numero')");
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
    EXPECT_TRUE(Conexao.InTransaction());
    Conexao.Commit();
    EXPECT_EQ(CountRows(Conexao), 2);
}

TEST_F(DbQueryTest, RollbackDiscardsAndCommitKeeps) {
    // A second attachment to the same database, used to see what is visible outside Conexao's
    // transaction.
    TDbConnection outra;
    Db.Configure(outra);
    TDbQuery q(&Conexao);

    Conexao.StartTransaction();
    // The second start fails without ending the first, so the inserts below still belong to it.
    EXPECT_THROW(Conexao.StartTransaction(), EDatabaseError);
    InsertItem(q, 1, 1);
    InsertItem(q, 1, 2);
    EXPECT_EQ(CountRows(Conexao), 2);  // seen inside the transaction
    EXPECT_EQ(CountRows(outra), 0);    // not outside it
    Conexao.Rollback();
    EXPECT_FALSE(Conexao.InTransaction());
    EXPECT_EQ(CountRows(Conexao), 0);

    Conexao.StartTransaction();
    InsertItem(q, 1, 1);
    Conexao.Commit();
    EXPECT_EQ(CountRows(outra), 1);

    // Outside a transaction every statement commits on its own.
    InsertItem(q, 3, 1);
    EXPECT_EQ(CountRows(outra), 2);
    // With no transaction open, Commit has nothing to end and raises.
    EXPECT_THROW(Conexao.Commit(), EDatabaseError);
}

TEST_F(DbQueryTest, NavigatesTheResult) {
    TDbQuery q(&Conexao);
    // Three rows of note 7 with sequences 1 to 3, inserted through the same query the select then
    // reuses.
    for (int s = 1; s <= 3; ++s) InsertItem(q, 7, s);
    q.SQL().Clear();
    q.SQL().Add("SELECT SEQUENCIA, NUMERO_NOTA AS NUMERO,");
    q.SQL().Add("  SERIE FROM IMPORTACAO_NOTAS ORDER BY SEQUENCIA");
    q.Open();
    // Field names follow the select list with its aliases, across the two Add lines of SQL.
    EXPECT_EQ(q.FieldNames(), (std::vector<std::string>{"SEQUENCIA", "NUMERO", "SERIE"}));
    std::vector<std::int64_t> seen;
    for (q.First(); !q.Eof(); q.Next()) seen.push_back(q.FieldByName("SEQUENCIA").AsInteger());
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(q.FieldByName("SEQUENCIA").AsInteger(), 3);  // stays on the last record
    // SERIE was inserted as the text '1' and reads back as the integer 1.
    EXPECT_EQ(q.FieldByName("SERIE").AsInteger(), 1);
    EXPECT_THROW(q.FieldByName("NADA"), EDatabaseError);
    EXPECT_EQ(q.FindField("NADA"), nullptr);

    q.Close();
    // A closed query counts as empty, and its fields are gone until the next Open.
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_THROW(q.FieldByName("SEQUENCIA"), EDatabaseError);

    q.SQL().SetText("SELECT * FROM IMPORTACAO_NOTAS WHERE NUMERO_NOTA = :n");
    q.ParamByName("n").SetAsInteger(99);
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof());
    // All 17 columns of IMPORTACAO_NOTAS, from ID to LEI, are described even for an empty result.
    EXPECT_EQ(q.FieldCount(), 17);  // the fields are there without rows
    EXPECT_EQ(q.Fields(0).FieldName(), "ID");
    EXPECT_EQ(q.Fields(16).FieldName(), "LEI");

    q.SQL().SetText("UPDATE IMPORTACAO_NOTAS SET MONO = 'S'");
    // Open accepts only statements that return rows; the count afterwards still shows all 3 rows.
    EXPECT_THROW(q.Open(), EDatabaseError);  // no result set
    EXPECT_EQ(CountRows(Conexao), 3);
}

TEST_F(DbQueryTest, ResultSurvivesAReconnect) {
    TDbQuery q(&Conexao);
    InsertItem(q, 1, 1);
    // The query is neither closed nor rebuilt; the next ExecSQL must reattach on its own, since
    // the connection reports itself disconnected.
    Conexao.Disconnect();
    EXPECT_FALSE(Conexao.Connected());
    InsertItem(q, 1, 2);  // prepared again on the new attachment
    EXPECT_EQ(CountRows(Conexao), 2);
}

TEST(DbConnection, MissingDatabaseFailsWithTheClientsMessage) {
    TTempDatabase db;
    TDbConnection c;
    // A path where no database file exists; the error carries the client's own text and the path,
    // and the connection stays unconnected.
    c.SetDatabase(db.MissingPath());
    TDbQuery q(&c);
    q.SQL().SetText("SELECT COUNT(*) FROM IMPORTACAO_NOTAS");
    const std::string erro = ErroAoAbrir(q);
    EXPECT_NE(erro.find("I/O error"), std::string::npos) << erro;
    EXPECT_NE(erro.find(db.MissingPath()), std::string::npos) << erro;
    EXPECT_FALSE(c.Connected());
}

TEST(DbConnection, MissingClientLibraryIsNamed) {
    TTempDatabase db;
    TDbConnection c;
    db.Configure(c);
    // No name in the list loads here, and the message lists the names tried, in order, joined by a
    // comma and a space.
    c.SetClientLibraries({"fbclient.dll", "libnao-existe.so.9"});
    TDbQuery q(&c);
    q.SQL().SetText("SELECT 1 FROM RDB$DATABASE");
    const std::string erro = ErroAoAbrir(q);
    EXPECT_NE(erro.find("fbclient.dll, libnao-existe.so.9"), std::string::npos) << erro;
}

TEST(DbConnection, DefaultLibrariesTryWindowsNamesFirst) {
    const auto names = TDbConnection::DefaultClientLibraries();
    // Thirteen names: Windows libraries in the first eleven slots, ending with gds32.dll, then the
    // two Linux names.
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names.front(), "fbclientd25.dll");
    EXPECT_EQ(names[10], "gds32.dll");
    EXPECT_EQ(names[11], "libfbclient.so.2");
    EXPECT_EQ(names[12], "libfbclient.so");
}

TEST(DbQuery, QueryOutlivingItsConnectionFailsCleanly) {
    TTempDatabase db;
    // Built with no connection; once the scoped connection is destroyed the query must be closed,
    // lose its pointer to it and refuse to open.
    TDbQuery q;
    {
        TDbConnection c;
        db.Configure(c);
        q.SetConnection(&c);
        q.SQL().SetText("SELECT 1 AS UM FROM RDB$DATABASE");
        q.Open();
        EXPECT_EQ(q.FieldByName("UM").AsInteger(), 1);
    }
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.Connection(), nullptr);
    EXPECT_THROW(q.Open(), EDatabaseError);
}

}  // namespace
