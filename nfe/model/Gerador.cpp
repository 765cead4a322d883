/*
 * Appends XML text to ArquivoFormatoXML in call order. wGrupo writes one bare tag, so callers open
 * and close groups themselves. wCampo checks a field and reports each problem through wAlerta into
 * ListaDeAlertas.
 */
#include "Gerador.h"

#include "CodePage.h"
#include "UtilXmlTexto.h"

namespace nfe::model {

void TGerador::wGrupo(std::string_view Grupo) {
    ArquivoFormatoXML += '<';
    ArquivoFormatoXML.append(Grupo);
    ArquivoFormatoXML += '>';
}

void TGerador::wCampo(std::string_view ID, std::string_view TAG, int Minimo, int Maximo, int Ocorrencia,
                      std::string_view Valor, std::string_view Descricao) {
    // An empty value raises an alert when Ocorrencia is positive. Only Ocorrencia 0 returns early,
    // so a required or negative one still writes an empty element such as <x></x>.
    if (Valor.empty()) {
        if (Ocorrencia > 0) wAlerta(ID, TAG, Descricao, ERR_MSG_VAZIO);
        if (Ocorrencia == 0) return;
    } else {
        std::size_t n = runtime::Utf8Length(Valor);
        // At most one alert is raised, and the maximum is checked first. With Minimo 2 and Maximo
        // 5, a 7-character value gives only ERR_MSG_MAIOR. A bound of 0 or less is not checked.
        if (Maximo > 0 && n > static_cast<std::size_t>(Maximo)) wAlerta(ID, TAG, Descricao, ERR_MSG_MAIOR);
        else if (Minimo > 0 && n < static_cast<std::size_t>(Minimo)) wAlerta(ID, TAG, Descricao, ERR_MSG_MENOR);
    }
    ArquivoFormatoXML += '<';
    ArquivoFormatoXML.append(TAG);
    ArquivoFormatoXML += '>';
    ArquivoFormatoXML += ParseText(Valor, false);
    ArquivoFormatoXML += "</";
    ArquivoFormatoXML.append(TAG);
    ArquivoFormatoXML += '>';
}

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                       std::string_view Alerta) {
    std::string linha(ID);
    linha += '-';
    linha.append(TAG);
    if (!Descricao.empty()) {
        linha += '-';
        linha.append(Descricao);
    }
    linha += ": ";
    linha.append(Alerta);
    ListaDeAlertas.push_back(std::move(linha));
}

}  // namespace nfe::model
