// The folder import: every *.xml file of a chosen folder (the mask taken without
// regard to letter case, directories skipped) is loaded into the NF-e document
// collection and each item of each of its documents becomes a row of
// IMPORTACAO_NOTAS, unless a row with the same access key and item number is
// stored already. The whole run is one transaction: it is committed when every
// file went through and rolled back as soon as one file fails, so a run either
// stores all its new rows or none.
//
// The folder is read whole before the first file is taken, and its files are
// taken in the order of their names as Windows lists a folder: compared
// upper-cased, UTF-16 code unit by code unit (a name that is not UTF-8 read as
// Windows-1252), names equal but for case by their bytes. Where two files hold
// one access key, the one first by name is stored.
//
// A note is refused, failing its file, with the cause shown after each case
// (each quotes the text as the note holds it, cut as runtime::MessageQuote cuts):
//   - its issue date reads 0, the field its layout version reads being missing
//     or empty (the version as "%.2f" with "."; dEmi below 3.00):
//       Nota sem data de emissão: a versão 4.00 do leiaute a lê de dhEmi, que falta ou está vazio
//   - its infNFe Id is neither three ASCII letters and 44 digits nor 44 digits
//     alone:
//       Id "<the Id>" não dá uma chave de acesso de 44 dígitos
//   - an item's CFOP is not four digits, or its NCM, when it has one, neither
//     two nor eight digits (the item's number is the one stored as SEQUENCIA):
//       Item 1: CFOP "61x1" não tem 4 dígitos
//       Item 1: NCM "8708x9" não tem 2 nem 8 dígitos
//
// Outcomes reach the user through the log (one line per call of Log) and the
// modal message box of platform::Dialogs():
//   - the folder, then "Importando n-" + count for each file taken, in name order;
//   - "Processamento concluído!" after the commit, also for a folder without a
//     matching file;
//   - "Erro crítico. Operação abortada: " + message after the roll-back, where a
//     failing file's message is "Erro no arquivo " + name + ": " + cause, and a
//     folder that cannot be read gives "Não foi possível ler a pasta " + folder
//     + ": " + cause before any file is taken.
// The run, from the transaction's start to its end, shows the wait cursor; the
// folder choice and the outcome's message box have the normal one.
// A cancelled folder choice does nothing. Errors before the transaction starts
// (the dialog, the database unreachable) pass to the caller. Every message is
// UTF-8: a file name or cause that is not is read as Windows-1252.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "DbConnection.h"
#include "DbQuery.h"
#include "Dialogs.h"

// Declared only: the NF-e model's field "emit" clashes with Qt's keyword macro in
// the form's translation unit.
namespace nfe::xml {
class TNotasFiscais;
}
namespace nfe::model {
class TNFe;
class TProd;
}

namespace app {

// No NF-e comes near this size (the national web services refuse documents above
// a few hundred kilobytes); a larger file is refused before it is read, so a
// stray archive or disk image in the folder cannot exhaust the memory.
inline constexpr std::uintmax_t TamanhoMaximoArquivoNFe = 20u * 1024u * 1024u;

// The main form's button "Importar": runs on the form's folder dialog, log memo,
// connection, import query and document collection.
void ImportarPasta(platform::TSelectDirectoryDialog& SelectDirectoryDialog1,
                   const std::function<void(const std::string&)>& Log, platform::TDbConnection& conexao,
                   platform::TDbQuery& QueryImportacao, nfe::xml::TNotasFiscais& NotasFiscais);

// The insert of one item row, and the binding of its parameters from the note, its
// access key and the item (the benchmark's baseline runs the same statement).
extern const char* const SqlInsercaoItem;
void DefinirParametrosDoItem(platform::TDbQuery& query, const nfe::model::TNFe& nfe, const std::string& chave,
                             const nfe::model::TProd& prod);

}  // namespace app
