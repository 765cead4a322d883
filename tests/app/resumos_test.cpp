/*
 * Drives the three period summary screens against a fixture database seeded in SetUp, calling
 * Filtrar with the two date edits and then reading the grid's titles, formatted rows and
 * alignments, the query fields the export reads, and the messages and errors the fixture's dialogs
 * record. Each test builds its forms on the fixture's connection, so the rows come from the same
 * five seeded items plus any the test inserts before filtering. The per-CFOP, per-NCM-and-CFOP and
 * monophasic forms differ in how they report bad dates, order rows and format totals, and the
 * tests pin each difference.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "TelasPeriodoFixture.h"
#include "resumocfop.h"
#include "resumocfopncm.h"
#include "resumomononcmcfop.h"

namespace nfe::test {
namespace {

using runtime::EncodeDate;
using Linha = std::vector<std::string>;
using Tabela = std::vector<Linha>;

class ResumosTest : public TelasPeriodo {
protected:
    // Five items spread over 1 to 6 February; the 100.0 item on the 6th falls outside the
    // 01/02–05/02 period most tests use, so it shows that the end date bounds the query.
    void SetUp() override {
        TelasPeriodo::SetUp();
        Inserir({.Data = runtime::EncodeDate(2026, 2, 1), .Ncm = "11111111", .Cfop = "5102", .Valor = 10.0});
        Inserir({.Data = runtime::EncodeDate(2026, 2, 5), .Ncm = "11111111", .Cfop = "5102", .Valor = 2.5});
        Inserir({.Data = runtime::EncodeDate(2026, 2, 3), .Ncm = "11111111", .Cfop = "6102", .Valor = 1.0});
        Inserir({.Data = runtime::EncodeDate(2026, 2, 3), .Ncm = "22222222", .Cfop = "5102", .Valor = 1234.5});
        Inserir({.Data = runtime::EncodeDate(2026, 2, 6), .Ncm = "22222222", .Cfop = "5102", .Valor = 100.0});
    }
};

TEST_F(ResumosTest, PerCfopSumsTheInclusivePeriodUnderItsOwnTitles) {
    app::TFResumoCfop form(conexao);
    Filtrar(form, "01/02/2026", "05/02/2026");
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_EQ(Titulos(*form.DBGrid1), (Linha{"CFOP", "Valor Total (R$)"}));
    EXPECT_EQ(form.DBGrid1->Columns().ColumnFieldName(1), "TOTAL_POR_CFOP");
    // Worked sum: 5102 gathers 10.0 + 2.5 + 1234.5 = 1247.00 across both NCMs, and 6102 only the
    // 1.0; the items on the 1st and the 5th both count, so both ends of the period are inclusive.
    EXPECT_EQ(Linhas(*form.DBGrid1), (Tabela{{"5102", "1,247.00"}, {"6102", "1.00"}}));

    // An end date before the start date is not an error: the query yields no rows, the grid keeps
    // its titles and no message is shown.
    Filtrar(form, "05/02/2026", "01/02/2026");
    EXPECT_TRUE(Linhas(*form.DBGrid1).empty());
    EXPECT_EQ(Titulos(*form.DBGrid1), (Linha{"CFOP", "Valor Total (R$)"}));
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(ResumosTest, PerCfopLeavesItsErrorsToTheApplicationDialog) {
    app::TFResumoCfop form(conexao);
    // An empty start date makes the date conversion fail; this form lets the exception reach the
    // application's error dialog, and the grid never receives columns because no query was opened.
    Filtrar(form, "", "05/02/2026");
    EXPECT_EQ(dialogs.Errors, (Linha{"Invalid date : \"\""}));
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(form.DBGrid1->Columns().ColumnCount(), 0);
}

TEST_F(ResumosTest, PerNcmAndCfopSumsThePeriodWithDateTimeParameters) {
    app::TFResumoCfopNcm form(conexao);
    Filtrar(form, "01/02/2026", "05/02/2026");
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Titulos(*form.DBGrid1), (Linha{"NCM", "CFOP", "Valor Total"}));
    EXPECT_EQ(Linhas(*form.DBGrid1), (Tabela{{"11111111", "5102", "12.50"},
                                             {"11111111", "6102", "1.00"},
                                             {"22222222", "5102", "1,234.50"}}));
    // The end-date parameter is bound as a date-time rather than a date or a string.
    EXPECT_EQ(form.Query1.ParamByName("DATA_F").Value().Kind, platform::TFieldType::ftDateTime);

    // Unlike the per-CFOP form, this form catches the same failure itself and shows it as a
    // message prefixed "Erro: ".
    Filtrar(form, "", "05/02/2026");
    EXPECT_EQ(dialogs.Messages, (Linha{"Erro: Invalid date : \"\""}));
    EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(ResumosTest, MonophasicSummaryGroupsByFlagAndLawLargestTotalFirst) {
    // The extra 50.0 monophasic item shares NCM 11111111 with two others and the expected order
    // puts it first: rows follow the NCM, then the larger total within it, under the raw field
    // names as titles and with an empty LEI column.
    Inserir({.Data = runtime::EncodeDate(2026, 2, 2), .Ncm = "11111111", .Cfop = "5405", .Valor = 50.0, .Extipi = "01",
             .Mono = "S"});
    app::TFResumoMonoNcmCfop form(conexao);
    Filtrar(form, "01/02/2026", "05/02/2026");
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Titulos(*form.DBGrid1), (Linha{"NCM_PRODUTO", "EXTIPI_PRODUTO", "CFOP", "MONO", "LEI", "TOTAL_VALOR"}));
    EXPECT_EQ(Linhas(*form.DBGrid1), (Tabela{{"11111111", "01", "5405", "S", "", "R$ 50.00"},
                                             {"11111111", "", "5102", "N", "", "R$ 12.50"},
                                             {"11111111", "", "6102", "N", "", "R$ 1.00"},
                                             {"22222222", "", "5102", "N", "", "R$ 1,234.50"}}));
}

TEST_F(ResumosTest, MonophasicTotalsFollowTheUsersSeparators) {
    auto& fs = runtime::FormatSettings();
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    app::TFResumoMonoNcmCfop form(conexao);
    // Only 3 February is filtered, giving 11111111/6102 (1.0) and 22222222/5102 (1234.5), so row 1
    // column 5 shows the latter under the user's separators while the display format keeps its
    // neutral pattern.
    Filtrar(form, "03/02/2026", "03/02/2026");
    ASSERT_EQ(Linhas(*form.DBGrid1).size(), 2u);
    EXPECT_EQ(Linhas(*form.DBGrid1)[1][5], "R$ 1.234,50");
    EXPECT_EQ(form.Query1.FieldByName("TOTAL_VALOR").DisplayFormat(), "R$ #,##0.00");
}

TEST_F(ResumosTest, MonophasicEmptyOrMalformedEditsMeanToday) {
    const auto hoje = runtime::Date();
    Inserir({.Data = hoje, .Ncm = "33333333", .Valor = 4.0});
    Inserir({.Data = hoje - 1, .Ncm = "44444444", .Valor = 8.0});
    app::TFResumoMonoNcmCfop form(conexao);
    // Both the empty pair and an unparseable start with the impossible 31/02/2026 end fall back to
    // today for each edit, so only today's 4.0 item appears, yesterday's 8.0 is left out, and no
    // message is shown.
    for (auto [inicio, fim] : {std::pair{"", ""}, std::pair{"ontem", "31/02/2026"}}) {
        SCOPED_TRACE(inicio);
        Filtrar(form, inicio, fim);
        EXPECT_TRUE(dialogs.Messages.empty());
        EXPECT_EQ(Linhas(*form.DBGrid1), (Tabela{{"33333333", "", "5102", "N", "", "R$ 4.00"}}));
    }
}

TEST_F(ResumosTest, MonophasicDatabaseErrorIsShownAsAFilterError) {
    platform::TDbConnection semBanco;
    // A database path that does not exist makes opening the query fail; the monophasic form
    // reports it as one message beginning "Erro ao filtrar: " rather than as an application error.
    semBanco.SetDatabase(db.MissingPath());
    app::TFResumoMonoNcmCfop form(semBanco);
    Filtrar(form, "01/02/2026", "05/02/2026");
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].rfind("Erro ao filtrar: ", 0), 0u) << dialogs.Messages[0];
    EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(ResumosTest, EverySummaryShowsItsTitlesAndAmountsWholeAndRightAligned) {
    // An amount of 1234567.891 on 4 February checks that every form shows thousands separators,
    // rounds to two places and right-aligns the amount column while the first column stays
    // left-aligned.
    Inserir({.Data = runtime::EncodeDate(2026, 2, 4), .Ncm = "33333333", .Cfop = "5405", .Valor = 1234567.891});
    app::TFResumoCfop cfop(conexao);
    app::TFResumoCfopNcm ncm(conexao);
    app::TFResumoMonoNcmCfop mono(conexao);
    for (app::TFormRelatorio* form : std::initializer_list<app::TFormRelatorio*>{&cfop, &ncm, &mono}) {
        SCOPED_TRACE(form->windowTitle().toStdString());
        Filtrar(*form, "01/02/2026", "05/02/2026");
        platform::TDBGrid& grid = *form->DBGrid1;
        EsperarColunasLegiveis(grid);
        EXPECT_EQ(Alinhamento(grid, grid.Columns().ColumnCount() - 1), Qt::AlignRight);
        EXPECT_EQ(Alinhamento(grid, 0), Qt::AlignLeft);
    }
    // Row indexes follow each form's order: 5405 sorts between 5102 and 6102 per CFOP, and NCM
    // 33333333 comes last in the other two forms.
    EXPECT_EQ(Linhas(*cfop.DBGrid1)[1], (Linha{"5405", "1,234,567.89"}));
    EXPECT_EQ(Linhas(*ncm.DBGrid1)[3], (Linha{"33333333", "5405", "1,234,567.89"}));
    EXPECT_EQ(Linhas(*mono.DBGrid1)[3][5], "R$ 1,234,567.89");
    // Record number 1 here is the second grid row, the 5405 total; the field keeps all three
    // decimals, so rounding happens only in the display.
    cfop.Query1.SetRecNo(1);
    EXPECT_EQ(cfop.Query1.FieldByName("TOTAL_POR_CFOP").AsString(), "1234567.891");  // what the export reads
}

// 60 items of 0.10 and 71 of 0.70: a binary sum of either drifts into the
// fifteenth digit ("5.99999999999999", "49.7000000000001"); each summary holds
// the exact sums, still as floating-point fields under the same display formats.
TEST_F(ResumosTest, EverySummaryHoldsTheExactSumOfItsItemsCents) {
    const auto dia = runtime::EncodeDate(2026, 3, 2);
    // Distinct Sequencia values keep the sixty items apart under Numero 500 and key KC1; the
    // second loop puts seventy-one more under Numero 501 and CFOP 6102.
    for (int i = 1; i <= 60; ++i)
        Inserir({.Numero = 500, .Chave = "KC1", .Data = dia, .Ncm = "33333333", .Cfop = "5102", .Valor = 0.10, .Sequencia = i});
    for (int i = 1; i <= 71; ++i)
        Inserir({.Numero = 501, .Chave = "KC2", .Data = dia, .Ncm = "33333333", .Cfop = "6102", .Valor = 0.70, .Sequencia = i});

    app::TFResumoCfop cfop(conexao);
    app::TFResumoCfopNcm ncm(conexao);
    app::TFResumoMonoNcmCfop mono(conexao);
    const std::pair<app::TFormRelatorio*, const char*> telas[] = {
        {&cfop, "TOTAL_POR_CFOP"}, {&ncm, "TOTAL_AGRUPADO"}, {&mono, "TOTAL_VALOR"}};
    for (auto [form, campo] : telas) {
        SCOPED_TRACE(campo);
        Filtrar(*form, "02/03/2026", "02/03/2026");
        EXPECT_TRUE(dialogs.Messages.empty());
        EXPECT_TRUE(dialogs.Errors.empty());
        platform::TDbQuery& q = form->Query1;
        // One row per CFOP: 60 × 0.10 = 6 under 5102 and 71 × 0.70 = 49.7 under 6102.
        ASSERT_EQ(q.RecordCount(), 2);
        EXPECT_EQ(q.FieldByName(campo).DataType(), platform::TFieldType::ftFloat);
        Linha totais;
        for (q.First(); !q.Eof(); q.Next()) totais.push_back(q.FieldByName(campo).AsString());  // what the export reads
        // The monophasic summary lists the larger total of the NCM first.
        EXPECT_EQ(totais, form == &mono ? (Linha{"49.7", "6"}) : (Linha{"6", "49.7"}));
    }
    // The grids show the same exact sums with two decimals.
    EXPECT_EQ(Linhas(*cfop.DBGrid1), (Tabela{{"5102", "6.00"}, {"6102", "49.70"}}));
    EXPECT_EQ(Linhas(*ncm.DBGrid1), (Tabela{{"33333333", "5102", "6.00"}, {"33333333", "6102", "49.70"}}));
    EXPECT_EQ(Linhas(*mono.DBGrid1), (Tabela{{"33333333", "", "6102", "N", "", "R$ 49.70"},
                                             {"33333333", "", "5102", "N", "", "R$ 6.00"}}));
}

TEST(ResumosForms, CaptionsAndComponents) {
    // Widgets need a Qt application object, so it is ensured first; the connection is left
    // unconfigured, as only captions and components are checked.
    EnsureQtApp();
    platform::TDbConnection conexao;
    app::TFResumoCfop cfop(conexao);
    app::TFResumoCfopNcm ncm(conexao);
    app::TFResumoMonoNcmCfop mono(conexao);
    EXPECT_EQ(cfop.windowTitle().toStdString(), "FResumoCfop");
    EXPECT_EQ(ncm.windowTitle().toStdString(), "FResumoCfopNcm");
    EXPECT_EQ(mono.windowTitle().toStdString(), "FResumoMonoNcmCfop");
    EXPECT_EQ(mono.Label3->text().toStdString(), "Antes de Gerar este Relatório realize o processo");
    EXPECT_EQ(mono.Label1->text().toStdString(), "Data Inicial");
    EXPECT_EQ(mono.Label2->text().toStdString(), "Data Final");
    EXPECT_EQ(cfop.BGeraExcel->text().toStdString(), "Exporta excel");
}

}  // namespace
}  // namespace nfe::test
