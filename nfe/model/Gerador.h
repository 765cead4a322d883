// A small XML text writer for the records that write themselves: it appends
// groups and checked text fields to its text and collects an alert for every
// field that fails its checks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nfe::model {

class TGerador {
public:
    // The XML text written so far.
    std::string ArquivoFormatoXML;
    // One line per problem: ID + "-" + tag [+ "-" + description] + ": " + alert.
    std::vector<std::string> ListaDeAlertas;

    void LimparArquivo() { ArquivoFormatoXML.clear(); }
    void LimparAlertas() { ListaDeAlertas.clear(); }
    // Writes "<" + Grupo + ">"; "/Nome" closes, "Nome atrib=\"v\" /" is empty.
    void wGrupo(std::string_view Grupo);
    // A text element. Empty: an alert "Nenhum valor informado" when it is
    // required (Ocorrencia 1), nothing written when optional (Ocorrencia 0).
    // Longer than Maximo or shorter than Minimo characters: an alert, and the
    // element is still written. The value is escaped for XML.
    void wCampo(std::string_view ID, std::string_view TAG, int Minimo, int Maximo, int Ocorrencia,
                std::string_view Valor, std::string_view Descricao = "");
    void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                 std::string_view Alerta);
    // Raw, already well-formed text.
    void wTexto(std::string_view Texto) { ArquivoFormatoXML.append(Texto); }
};

inline constexpr std::string_view ERR_MSG_VAZIO = "Nenhum valor informado";
inline constexpr std::string_view ERR_MSG_MAIOR = "Tamanho maior que o máximo permitido";
inline constexpr std::string_view ERR_MSG_MENOR = "Tamanho menor que o mínimo permitido";
inline constexpr std::string_view ERR_MSG_ARQUIVO_NAO_ENCONTRADO = "Arquivo não encontrado";

}  // namespace nfe::model
