// An .xlsx file as an independent reader sees it: openpyxl, run through Debian's
// python3 (where python3-openpyxl installs), reads it with the script beside the
// writer's tests and the result comes back as tables. A missing reader fails the
// test; it is never skipped.
//
//   const TPlanilhaLida lida = LerXlsx(pasta / "Relatorio_nota.xlsx");
//   lida.Folhas;      // sheet names in order
//   lida.Linhas[r];   // the first sheet's row r (0-based), every cell's value as text
//   lida.Tipos[r];    // openpyxl's data type per cell ("s" text, "n" number, ...)
//   lida.Negrito[r];  // bold per cell
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace nfe::test {

struct TPlanilhaLida {
    std::vector<std::string> Folhas;
    std::vector<std::vector<std::string>> Linhas;
    std::vector<std::vector<std::string>> Tipos;
    std::vector<std::vector<bool>> Negrito;
};

// "B12" to 0-based row 11 and column 1.
inline void PosicaoDaReferencia(const std::string& ref, int& linha, int& coluna) {
    std::size_t i = 0;
    coluna = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') coluna = coluna * 26 + (ref[i++] - 'A' + 1);
    --coluna;
    linha = std::stoi(ref.substr(i)) - 1;
}

inline TPlanilhaLida LerXlsx(const std::filesystem::path& arquivo) {
    TPlanilhaLida lida;
    QProcess p;
    const std::string script = std::string(NFE_SOURCE_DIR) + "/tests/spreadsheet/xlsx/read_xlsx.py";
    p.start("/usr/bin/python3", QStringList{QString::fromStdString(script), QString::fromStdString(arquivo.string())});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << arquivo << ": " << p.readAllStandardError().toStdString();
        return lida;
    }
    const QJsonArray folhas = QJsonDocument::fromJson(p.readAllStandardOutput()).object()["sheets"].toArray();
    for (const auto& f : folhas) lida.Folhas.push_back(f.toObject()["name"].toString().toStdString());
    if (folhas.isEmpty()) return lida;
    const QJsonObject primeira = folhas[0].toObject();
    for (const auto& v : primeira["cells"].toArray()) {
        const QJsonObject c = v.toObject();
        int linha = 0, coluna = 0;
        PosicaoDaReferencia(c["ref"].toString().toStdString(), linha, coluna);
        if (static_cast<int>(lida.Linhas.size()) <= linha) {
            lida.Linhas.resize(linha + 1);
            lida.Tipos.resize(linha + 1);
            lida.Negrito.resize(linha + 1);
        }
        auto& l = lida.Linhas[linha];
        if (static_cast<int>(l.size()) <= coluna) {
            l.resize(coluna + 1);
            lida.Tipos[linha].resize(coluna + 1);
            lida.Negrito[linha].resize(coluna + 1);
        }
        const QJsonValue valor = c["value"];
        l[coluna] = valor.isString() ? valor.toString().toStdString() : valor.toVariant().toString().toStdString();
        lida.Tipos[linha][coluna] = c["type"].toString().toStdString();
        lida.Negrito[linha][coluna] = c["bold"].toBool();
    }
    // Rows of equal width, so a missing trailing cell reads as an empty text.
    std::size_t largura = 0;
    for (const auto& l : lida.Linhas) largura = std::max(largura, l.size());
    for (std::size_t r = 0; r < lida.Linhas.size(); ++r) {
        lida.Linhas[r].resize(largura);
        lida.Tipos[r].resize(largura);
        lida.Negrito[r].resize(largura);
    }
    return lida;
}

}  // namespace nfe::test
