#include "LocaleInicial.h"

#include <cstdlib>
#include <locale.h>
#include <string>

#include <QLocale>
#include <QString>

#include "RunTime.h"

namespace app {

namespace {

bool BibliotecaTem(const char* nome) {
    locale_t loc = newlocale(LC_ALL_MASK, nome, static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return false;
    freelocale(loc);
    return true;
}

// The variable naming a locale the C library lacks, looked up as the C library
// reads them: LC_ALL over everything, then each category's own, then LANG.
std::string VariavelSemLocale() {
    for (const char* variavel : {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY",
                                 "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                                 "LC_MEASUREMENT", "LC_IDENTIFICATION", "LANG"}) {
        const char* valor = std::getenv(variavel);
        if (valor && *valor && !BibliotecaTem(valor)) return std::string(variavel) + "=" + valor;
    }
    return "do usuário";
}

}  // namespace

const TConvencoes* AdotarConvencoes(std::ostream& aviso, std::span<const TConvencoes> reserva) {
    const TConvencoes* adotadas = nullptr;
    if (!BibliotecaTem("")) {
        for (const TConvencoes& c : reserva) {
            if (BibliotecaTem(c.Locale)) {
                adotadas = &c;
                break;
            }
        }
    }
    if (adotadas) {
        aviso << "nfe-importacao: o sistema não tem o locale " << VariavelSemLocale()
              << "; datas, números e os diálogos seguem " << adotadas->Locale << "\n";
        setenv("LC_ALL", adotadas->Locale, 1);
        QLocale::setDefault(QLocale(QString::fromLatin1(adotadas->LocaleQt)));
    }
    runtime::LoadFormatSettingsFromLocale();
    return adotadas;
}

}  // namespace app
