/*
 * Applies the monophasic table to stored note items of a chosen period. Button1Click prepares one
 * UPDATE, then, for each of the 95 entries in index order, binds its values, NCM bounds and the
 * period's two dates and executes it. It writes a progress line to the memo after selected
 * entries. Because entries run in order, a row whose NCM falls in several ranges keeps the last
 * one's values.
 */
#include "processos.h"

#include <QPlainTextEdit>

#include "TabelaMonofasica.h"

namespace app {

namespace {

// Progress lines written after the entry with the given 1-based number.
const char* MarcoDepoisDe(std::size_t entrada) {
    // The loop passes i + 1, so case 51 fires after TabelaMonofasica[50] has run and case 95 after
    // the last entry; any other number returns nullptr and writes nothing.
    switch (entrada) {
        case 51: return "Terminou auto peças";
        case 67: return "bebidas";
        case 73: return "farmacia";
        case 95: return "terminou ";
        default: return nullptr;
    }
}

}  // namespace

TFProcessos::TFProcessos(platform::TDbConnection& conexao)
    : TFormPeriodo(conexao, "FProcessos", true) {
    ConfigurarCalendario(CalendarDialog1);
    ConfigurarCalendario(CalendarDialog2);
    Memo1 = new QPlainTextEdit(this);
    Preencher(Memo1);
}

void TFProcessos::Button1Click() {
    // The wait cursor lives for the whole loop, until the function returns.
    platform::TWaitCursor espera;
    Memo1->appendPlainText(QStringLiteral("Inicio"));
    // Every entry runs the same statement, so it is set (and prepared) once and
    // only the parameters change.
    DefinirSql(Query1, {
        "UPDATE IMPORTACAO_NOTAS SET MONO = :mono, CST_E = :cst_e, CST_S = :cst_s, LEI = :lei "
        "WHERE (NCM_PRODUTO BETWEEN :ncm_i AND :ncm_f) AND (DATA_EMISSAO BETWEEN :data_i AND :data_f)"});
    for (std::size_t i = 0; i < TabelaMonofasica.size(); ++i) {
        const RegraMonofasica& regra = TabelaMonofasica[i];
        Query1.ParamByName("mono").SetAsString(regra.Mono);
        Query1.ParamByName("cst_e").SetAsString(regra.CstE);
        Query1.ParamByName("cst_s").SetAsString(regra.CstS);
        Query1.ParamByName("lei").SetAsString(regra.Lei);
        Query1.ParamByName("ncm_i").SetAsString(regra.NcmInicial);
        Query1.ParamByName("ncm_f").SetAsString(regra.NcmFinal);
        Query1.ParamByName("data_i").SetAsDate(DataInicial());
        Query1.ParamByName("data_f").SetAsDate(DataFinal());
        Query1.ExecSQL();
        if (const char* marco = MarcoDepoisDe(i + 1))
            Memo1->appendPlainText(QString::fromUtf8(marco));
    }
}

void TFProcessos::Edit_Data_IClick() { EscolherData(CalendarDialog1, Edit_Data_I); }

void TFProcessos::Edit_Data_FClick() { EscolherData(CalendarDialog2, Edit_Data_F); }

void AbrirFProcessos(platform::TDbConnection& conexao) { AbrirModal<TFProcessos>(conexao); }

}  // namespace app
