// Shared set-up of the period screen tests: a fresh embedded database, the
// connection the screens run on, the fake dialogs, fixed date settings and a way
// to insert item rows, run a screen's filter over a period and read back what a
// grid shows. The export tests add a working directory of their own.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "DateText.h"
#include "DbConnection.h"
#include "DbGridModel.h"
#include "DbQuery.h"
#include "FakeDialogs.h"
#include "FormPeriodo.h"
#include "RunTime.h"
#include "QtApp.h"
#include "TempDatabase.h"

// The tests fill TItem with designated initializers and rely on its defaults for
// the rest, which GCC 12 reports under -Wextra although the code is well-formed.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace nfe::test {

struct TItem {
    int Numero = 1;
    std::string Chave = "K1";
    runtime::TDateTime Data = runtime::EncodeDate(2026, 2, 7);
    std::string Ncm = "12345678";
    std::string Cfop = "5102";
    double Valor = 10.0;
    int Sequencia = 1;
    std::string Extipi;
    std::string Mono = "N";
};

class TelasPeriodo : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        FSettings = runtime::FormatSettings();
        auto& fs = runtime::FormatSettings();
        fs.ShortDateFormat = "dd/mm/yyyy";
        fs.DateSeparator = '/';
        fs.DecimalSeparator = '.';
        fs.ThousandSeparator = ',';
        db.Configure(conexao);
    }
    void TearDown() override {
        // No screen shows a message under its wait cursor or leaves the cursor up.
        EXPECT_EQ(dialogs.ShownUnderWaitCursor, 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        runtime::FormatSettings() = FSettings;
    }

    void Inserir(const TItem& item) {
        platform::TDbQuery q(&conexao);
        q.SQL().Add(
            "INSERT INTO IMPORTACAO_NOTAS (NUMERO_NOTA, SERIE, DATA_EMISSAO, CHAVE_ACESSO, SEQUENCIA, "
            "CODIGO_PRODUTO, DESCRICAO_PRODUTO, NCM_PRODUTO, EXTIPI_PRODUTO, VALOR_LIQUIDO, CFOP, MODELO, MONO) "
            "VALUES (:n, '1', :d, :k, :s, 'P', 'Produto', :ncm, :ex, :v, :cfop, 55, :mono)");
        q.ParamByName("n").SetAsInteger(item.Numero);
        q.ParamByName("d").SetAsDate(item.Data);
        q.ParamByName("k").SetAsString(item.Chave);
        q.ParamByName("s").SetAsInteger(item.Sequencia);
        q.ParamByName("ncm").SetAsString(item.Ncm);
        q.ParamByName("ex").SetAsString(item.Extipi);
        q.ParamByName("v").SetAsFloat(item.Valor);
        q.ParamByName("cfop").SetAsString(item.Cfop);
        q.ParamByName("mono").SetAsString(item.Mono);
        q.ExecSQL();
    }

    // Types the period into the screen's date edits and clicks its button.
    static void Filtrar(app::TFormPeriodo& form, const char* inicio, const char* fim) {
        form.Edit_Data_I->setText(inicio);
        form.Edit_Data_F->setText(fim);
        form.Button1->click();
    }

    static std::vector<std::string> Titulos(platform::TDBGrid& grid) {
        std::vector<std::string> titulos;
        for (int c = 0; c < grid.Columns().ColumnCount(); ++c) titulos.push_back(grid.Columns().ColumnTitle(c));
        return titulos;
    }

    // The grid's rows as it displays them.
    static std::vector<std::vector<std::string>> Linhas(platform::TDBGrid& grid) {
        auto& model = grid.Columns();
        std::vector<std::vector<std::string>> linhas;
        for (int r = 0; r < model.rowCount(); ++r) {
            std::vector<std::string> linha;
            for (int c = 0; c < model.columnCount(); ++c)
                linha.push_back(model.data(model.index(r, c)).toString().toStdString());
            linhas.push_back(linha);
        }
        return linhas;
    }

    // Every column shows its title and each of its texts whole, as far as Qt's own
    // measure of the column goes, or is as wide as the cap and tells a cut text
    // whole as its tooltip.
    static void EsperarColunasLegiveis(platform::TDBGrid& grid) {
        auto& model = grid.Columns();
        const int limite = grid.MaxColumnWidth();
        for (int c = 0; c < model.columnCount(); ++c) {
            SCOPED_TRACE(model.ColumnTitle(c));
            const int largura = grid.columnWidth(c);
            EXPECT_LE(largura, limite);
            EXPECT_GE(largura, std::min(grid.horizontalHeader()->sectionSizeHint(c), limite));
            EXPECT_GE(largura, std::min(static_cast<QAbstractItemView&>(grid).sizeHintForColumn(c), limite));
            for (int r = 0; r < model.rowCount(); ++r) {
                const QString dica = grid.CellToolTip(model.index(r, c));
                if (!dica.isEmpty()) {
                    EXPECT_EQ(largura, limite);
                    EXPECT_EQ(dica, model.DisplayText(r, c));
                }
            }
        }
    }

    // The horizontal alignment of a column's cells.
    static Qt::Alignment Alinhamento(platform::TDBGrid& grid, int coluna) {
        const QVariant a = grid.Columns().index(0, coluna).data(Qt::TextAlignmentRole);
        return Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask;
    }

    TTempDatabase db;
    platform::TDbConnection conexao;
    TFakeDialogs dialogs;

private:
    runtime::TFormatSettings FSettings;
};

// Each test exports into a working directory of its own, Saida, and puts the
// old one back.
class TelasExportacao : public TelasPeriodo {
protected:
    void SetUp() override {
        TelasPeriodo::SetUp();
        FAnterior = std::filesystem::current_path();
        Saida = db.Folder() / "saida";
        std::filesystem::create_directory(Saida);
        std::filesystem::current_path(Saida);
    }
    void TearDown() override {
        std::filesystem::current_path(FAnterior);
        TelasPeriodo::TearDown();
    }

    std::filesystem::path Saida;

private:
    std::filesystem::path FAnterior;
};

}  // namespace nfe::test
