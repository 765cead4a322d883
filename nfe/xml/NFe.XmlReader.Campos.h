// The typed calls every group reader of the NF-e reader is written with: find a
// child by exact name (or by local name), read it in one value kind and store it
// in the field's own type. A missing child reads as the empty value of its kind,
// so a present group always overwrites every field it lists.
//
// Internal to the NF-e reader's source files.
#pragma once

#include "DFeXmlDocument.h"
#include "ValoresXml.h"

#include "RunTime.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace nfe::xml::leitura {

using No = const TDFeXmlNode*;
using enum TTipoValorXml;

// The first child whose name equals the tag exactly (FindByName, which builds
// no result array: most lookups of a large note are on this path).
inline No Filho(No no, std::string_view tag) { return no ? no->Childs().FindByName(tag) : nullptr; }
inline No FilhoLocal(No no, std::string_view tag) {
    return no ? no->Childs().FindByLocalName(tag) : nullptr;
}
inline TDFeXmlNodeArray Filhos(No no, std::string_view tag) {
    return no ? no->Childs().FindAllByName(tag) : TDFeXmlNodeArray{};
}
inline TDFeXmlNodeArray FilhosLocal(No no, std::string_view tag) {
    return no ? no->Childs().FindAllByLocalName(tag) : TDFeXmlNodeArray{};
}

// The kinds whose value is a date-time rather than a number.
constexpr bool EhDataHora(TTipoValorXml tipo) {
    switch (tipo) {
        case tvData:
        case tvDataHora:
        case tvHora:
        case tvData2:
        case tvHoraCompacta:
        case tvDataDiaMesAno:
        case tvData3:
        case tvDataMesDiaAno:
        case tvDataCompacta:
            return true;
        default:
            return false;
    }
}

inline TValorTipado Valor(No no, std::string_view tag, TTipoValorXml tipo) {
    return LerValorTipado(Filho(no, tag), tipo);
}

inline std::string Texto(No no, std::string_view tag, TTipoValorXml tipo = tvTexto) {
    return Valor(no, tag, tipo).ComoTexto();
}

// "Integer as text": the decimal text of the tvInteiro value, "0" when absent.
inline std::string InteiroComoTexto(No no, std::string_view tag) {
    return std::to_string(Valor(no, tag, tvInteiro).ComoInteiro());
}

// One stored value per destination type.
inline void Atribuir(const TValorTipado& v, TTipoValorXml, std::string& destino) {
    destino = v.ComoTexto();
}
inline void Atribuir(TValorTipado&& v, TTipoValorXml, std::string& destino) {
    destino = std::move(v).ComoTexto();
}
inline void Atribuir(const TValorTipado& v, TTipoValorXml, int& destino) { destino = v.ComoInteiro(); }
inline void Atribuir(const TValorTipado& v, TTipoValorXml tipo, double& destino) {
    destino = EhDataHora(tipo) ? v.ComoDataHora() : v.ComoDecimal();
}

// The kinds LerValorTipado reads from the text itself even when the node is missing.
constexpr bool EhTextoOuBooleano(TTipoValorXml tipo) {
    switch (tipo) {
        case tvTexto:
        case tvTextoNumerico:
        case tvTexto2:
        case tvTexto3:
        case tvBooleano:
        case tvBooleano2:
            return true;
        default:
            return false;
    }
}

// The kinds that read the trimmed text as it stands.
constexpr bool EhTexto(TTipoValorXml tipo) {
    return tipo == tvTexto || tipo == tvTextoNumerico || tipo == tvTexto2 || tipo == tvTexto3;
}

template <class T>
void Ler(No no, std::string_view tag, TTipoValorXml tipo, T& destino) {
    No filho = Filho(no, tag);
    // The two commonest cases skip the typed value, with its result unchanged:
    // a text field takes the trimmed text (empty when the tag is missing), and
    // a missing number or date in a numeric field is zero. Most tags a group
    // reader lists are absent from a given note.
    if constexpr (std::is_same_v<T, std::string>) {
        if (EhTexto(tipo)) {
            std::string montado;
            destino.assign(TextoAparado(filho, montado));
            return;
        }
    } else {
        if (!filho && !EhTextoOuBooleano(tipo)) {
            destino = T{};
            return;
        }
    }
    if constexpr (std::is_same_v<T, runtime::Currency>) {
        destino = LerCurrency(filho, tipo);
    } else {
        Atribuir(LerValorTipado(filho, tipo), tipo, destino);
    }
}

// A run of tags of one kind, read in the order written.
template <class T>
struct TAlvo {
    std::string_view Tag;
    T* Destino;
};

template <class T>
void LerTodos(No no, TTipoValorXml tipo, std::initializer_list<TAlvo<T>> alvos) {
    for (const auto& alvo : alvos) Ler(no, alvo.Tag, tipo, *alvo.Destino);
}
// One overload per field type, so a braced list of {tag, &field} picks its own.
inline void Ler(No no, TTipoValorXml tipo, std::initializer_list<TAlvo<std::string>> alvos) {
    LerTodos(no, tipo, alvos);
}
inline void Ler(No no, TTipoValorXml tipo, std::initializer_list<TAlvo<int>> alvos) {
    LerTodos(no, tipo, alvos);
}
inline void Ler(No no, TTipoValorXml tipo, std::initializer_list<TAlvo<double>> alvos) {
    LerTodos(no, tipo, alvos);
}
inline void Ler(No no, TTipoValorXml tipo, std::initializer_list<TAlvo<runtime::Currency>> alvos) {
    LerTodos(no, tipo, alvos);
}

// A code read as text and converted to its member. Lenient converters take a
// success flag first (ignored here); strict ones take only the text and raise.
template <class F>
auto Converter(F conversor, std::string_view codigo) {
    if constexpr (std::is_invocable_v<F, bool&, std::string_view>) {
        bool ok = false;
        return conversor(ok, codigo);
    } else {
        return conversor(codigo);
    }
}

// The code is the tag's trimmed text, converted where it lies in the tree.
template <class E, class F>
void LerCodigo(No no, std::string_view tag, E& destino, F conversor) {
    std::string montado;
    destino = Converter(conversor, TextoAparado(Filho(no, tag), montado));
}

}  // namespace nfe::xml::leitura
