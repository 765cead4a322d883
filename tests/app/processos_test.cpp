/*
 * Tests the process screen, which sets MONO, CST_E, CST_S and LEI from app::TabelaMonofasica for
 * items dated within an inclusive period, according to each item's NCM. Where table entries
 * overlap, the later entry decides. Each case inserts one item under its own sequence number and
 * reads its four columns back through Classificacao. Progress goes to the form's memo, and a date
 * that fails to convert reaches the error dialog before any row changes.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "TabelaMonofasica.h"
#include "TelasPeriodoFixture.h"
#include "processos.h"

namespace nfe::test {
namespace {

using runtime::EncodeDate;
using Linha = std::vector<std::string>;

// The four classification columns of one item, and operator<< lets a failed comparison print them.
struct TClassificacao {
    std::string Mono, CstE, CstS, Lei;
    bool operator==(const TClassificacao&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TClassificacao& c) {
    return os << "{" << c.Mono << ", " << c.CstE << ", " << c.CstS << ", \"" << c.Lei << "\"}";
}

// These are the exact LEI texts the cases expect. They are compared character for character,
// including typographic quotes and the leading '>'.
const char* const L1 = "LEI No 10.485, DE 3 DE JULHO DE 2002";
const char* const L8 =
    "LEI No 10.485, DE 3 DE JULHO DE 2002. 2. Partes da posição 84.31, reconhecíveis como exclusiva ou "
    "principalmente destinadas às máquinas e aparelhos das posições 84.29;";
const char* const L23 = "Arts. 25 e 34 c/c Anexo III da Lei nº 13.097/2015; exceto os Ex 01 e Ex 02 do código 22.01.10.00";
const char* const L27 = "Inciso I, “a”, do art. 1º da Lei nº 10.147/00;";
const char* const L30 = "Inciso I, “a”, do art. 1º da Lei nº 10.147/0 exceto ex01";
const char* const L31 = ">Inciso I, “a”, do art. 1º da Lei nº 10.147/00;";

// What an item the process did not classify reads back as.
const TClassificacao Intocado{"N", "", "", ""};

class ProcessosTest : public TelasPeriodo {
protected:
    // One row per NCM, keyed by its item number.
    void InserirNcm(int sequencia, const std::string& ncm, runtime::TDateTime data = runtime::EncodeDate(2026, 2, 3)) {
        // The default date falls inside the period the tests filter on.
        Inserir({.Data = data, .Ncm = ncm, .Sequencia = sequencia});
    }

    // Reads the first row with that sequence, so each test keeps its sequence numbers unique.
    TClassificacao Classificacao(int sequencia) {
        platform::TDbQuery q(&conexao);
        q.SQL().Add("SELECT MONO, CST_E, CST_S, LEI FROM IMPORTACAO_NOTAS WHERE SEQUENCIA = :s");
        q.ParamByName("s").SetAsInteger(sequencia);
        q.Open();
        return {q.FieldByName("MONO").AsString(), q.FieldByName("CST_E").AsString(),
                q.FieldByName("CST_S").AsString(), q.FieldByName("LEI").AsString()};
    }

    static Linha LinhasMemo(app::TFProcessos& form) {
        Linha linhas;
        for (const QString& l : form.Memo1->toPlainText().split('\n')) linhas.push_back(l.toStdString());
        return linhas;
    }
};

TEST_F(ProcessosTest, ClassifiesByRangeWithLaterEntriesWinning) {
    struct TCaso {
        std::string Ncm;
        TClassificacao Esperado;
    };
    const std::vector<TCaso> casos = {
        {"40161010", {"S", "70", "04", L1}},   // a single-code entry
        {"68130000", {"S", "70", "04", L1}},   // lower bound of a range
        {"68139999", {"S", "70", "04", L1}},   // upper bound of a range
        {"68140000", Intocado},                // just past it
        {"87089999", {"S", "70", "04", L1}},
        {"8708", Intocado},                    // a short code sorts below the range
        {"84314100", {"A", "70", "04", L8}},   // entry 53 overrides entry 22
        {"22011000", {"S", "70", "04", L23}},  // entry 70 overrides entry 68
        {"34011190", {"A", "70", "04", L30}},  // entries 93-95 repeat 90-92
        {"34012010", {"S", "70", "04", L31}},
        {"96032100", {"S", "70", "04", L27}},
        {"30039056", Intocado},                // the gaps between entries 74/75 and 76/77
        {"30049046", Intocado},
    };
    // Case i is stored under sequence i + 1.
    for (size_t i = 0; i < casos.size(); ++i) InserirNcm(static_cast<int>(i + 1), casos[i].Ncm);
    // Outside the period, whatever the NCM.
    InserirNcm(100, "87089999", runtime::EncodeDate(2026, 2, 6));
    InserirNcm(101, "87089999", runtime::EncodeDate(2026, 1, 31));
    InserirNcm(102, "87089999", runtime::EncodeDate(2026, 2, 5));  // the end date is included

    app::TFProcessos form(conexao);
    Filtrar(form, "01/02/2026", "05/02/2026");
    EXPECT_TRUE(dialogs.Errors.empty());
    for (size_t i = 0; i < casos.size(); ++i)
        EXPECT_EQ(Classificacao(static_cast<int>(i + 1)), casos[i].Esperado) << casos[i].Ncm;
    EXPECT_EQ(Classificacao(100), Intocado);
    EXPECT_EQ(Classificacao(101), Intocado);
    // The end date is inclusive, so this row is classified like any in-range item.
    EXPECT_EQ(Classificacao(102), (TClassificacao{"S", "70", "04", L1}));
    EXPECT_EQ(LinhasMemo(form), (Linha{"Inicio", "Terminou auto peças", "bebidas", "farmacia", "terminou "}));

    // A second run gives the same rows and logs again below the first.
    Filtrar(form, "01/02/2026", "05/02/2026");
    // Sequence 7 is the 84314100 case, and it keeps the overriding entry on the rerun.
    EXPECT_EQ(Classificacao(7), (TClassificacao{"A", "70", "04", L8}));
    // Each run writes five lines, so the second run's five follow the first run's five.
    EXPECT_EQ(LinhasMemo(form).size(), 10u);
}

TEST_F(ProcessosTest, ABadDateStopsBeforeAnyUpdateAndReachesTheErrorDialog) {
    InserirNcm(1, "87089999");
    app::TFProcessos form(conexao);
    Filtrar(form, "01/02/2026", "");
    EXPECT_EQ(dialogs.Errors, (Linha{"Invalid date : \"\""}));
    // The log stops after its first line, and the item is left unclassified.
    EXPECT_EQ(LinhasMemo(form), (Linha{"Inicio"}));
    EXPECT_EQ(Classificacao(1), Intocado);
}

TEST_F(ProcessosTest, TheLongestLawFitsTheColumn) {
    InserirNcm(1, "40090000");  // entry 52, the 272-character text
    app::TFProcessos form(conexao);
    Filtrar(form, "03/02/2026", "03/02/2026");
    // The stored text equals the table entry in full, so the column holds it untruncated.
    EXPECT_EQ(Classificacao(1).Lei, app::TabelaMonofasica[51].Lei);
}

}  // namespace
}  // namespace nfe::test
