#include "LocaleInicial.h"

#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>

#include <QLocale>
#include <QString>

#include "RunTime.h"

namespace app {

namespace {

bool BibliotecaTem(int categorias, const char* nome) {
    locale_t loc = newlocale(categorias, nome, static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return false;
    freelocale(loc);
    return true;
}

// The categories runtime::LoadFormatSettingsFromLocale reads, in the order the
// notice looks for a missing one.
struct TCategoria {
    int Mascara;
    const char* Variavel;
};
constexpr TCategoria Categorias[] = {
    {LC_CTYPE_MASK, "LC_CTYPE"},
    {LC_NUMERIC_MASK, "LC_NUMERIC"},
    {LC_TIME_MASK, "LC_TIME"},
    {LC_MONETARY_MASK, "LC_MONETARY"},
};

// The variable naming a category's locale as the C library looks it up: LC_ALL
// over everything, then the category's own, then LANG; an empty one counts as
// unset. nullptr when none is set: the C locale.
const char* VariavelDe(const char* categoria) {
    for (const char* variavel : {"LC_ALL", categoria, "LANG"}) {
        const char* valor = std::getenv(variavel);
        if (valor && *valor) return variavel;
    }
    return nullptr;
}

bool LocaleC(std::string_view nome) { return nome == "C" || nome == "POSIX" || nome.starts_with("C."); }

}  // namespace

const TConvencoes* AdotarConvencoes(std::ostream& aviso, std::span<const TConvencoes> reserva) {
    std::string falta;  // "VARIAVEL=valor" naming the first locale the C library lacks
    bool datasENumerosC = true;
    for (const TCategoria& c : Categorias) {
        const char* variavel = VariavelDe(c.Variavel);
        const char* valor = variavel ? std::getenv(variavel) : "C";  // which the C library always has
        if (falta.empty() && variavel && !BibliotecaTem(c.Mascara, valor)) falta = std::string(variavel) + "=" + valor;
        if (c.Mascara == LC_TIME_MASK || c.Mascara == LC_NUMERIC_MASK) datasENumerosC = datasENumerosC && LocaleC(valor);
    }
    const TConvencoes* adotadas = nullptr;
    if (!falta.empty()) {
        for (const TConvencoes& c : reserva) {
            if (BibliotecaTem(LC_ALL_MASK, c.Locale)) {
                adotadas = &c;
                break;
            }
        }
    }
    if (adotadas) {
        aviso << "nfe-importacao: o sistema não tem o locale " << falta << "; datas, números e os diálogos seguem "
              << adotadas->Locale << "\n";
        setenv("LC_ALL", adotadas->Locale, 1);
        QLocale::setDefault(QLocale(QString::fromLatin1(adotadas->LocaleQt)));
    } else if (datasENumerosC) {
        QLocale::setDefault(QLocale(QString::fromLatin1(ConvencoesC.LocaleQt)));
    }
    runtime::LoadFormatSettingsFromLocale();
    return adotadas;
}

}  // namespace app
