#include "UtilGeral.h"

#include "CodePage.h"
#include "RunTime.h"
#include "TextRoutines.h"
#include "UtilCompat.h"

#include <cmath>
#include <cstdint>

namespace nfe::model {

namespace {

// Entries between dots, paired by position; "90" and "91" are also the
// Federal District.
constexpr std::string_view TabelaCodigosUF = ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.90.91.";
constexpr std::string_view TabelaSiglasUF = ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.DF.DF.";

// The value of a plain decimal text: an optional '-', at most 15 digits and at
// most one mark ('.', ',' or the separator) among them. Such a text keeps its
// one mark as the separator, and the integer of its digits over the power of
// ten of its decimals is the correctly rounded double StrToFloat would give.
// False for any other text. Nearly every value of an NF-e is one.
bool DecimalSimples(std::string_view t, char ds, double& valor) {
    static constexpr double PotenciasDeDez[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    const bool negativo = !t.empty() && t[0] == '-';
    if (negativo) ++i;
    std::uint64_t inteiro = 0;
    std::size_t digitos = 0, decimais = 0;
    bool marca = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            if (++digitos > 15) return false;
            inteiro = inteiro * 10 + static_cast<unsigned>(c - '0');
            if (marca) ++decimais;
        } else if ((c == '.' || c == ',' || c == ds) && !marca) {
            marca = true;
        } else {
            return false;
        }
    }
    if (digitos == 0) return false;
    const double v = static_cast<double>(inteiro) / PotenciasDeDez[decimais];
    valor = negativo ? -v : v;
    return true;
}

}  // namespace

double TextoParaDecimal(std::string_view Texto) {
    const std::string_view t = TrimView(Texto);
    const char ds = runtime::FormatSettings().DecimalSeparator;
    if (double simples = 0; DecimalSimples(t, ds, simples)) return simples;
    // Every mark ('.' or ',') becomes the decimal separator, and every one but
    // the last was a thousands separator. The separator itself counts as a
    // mark too, so a text is normalised in one pass keeping only the last.
    auto marca = [ds](char c) { return c == '.' || c == ',' || c == ds; };
    std::size_t ultima = std::string_view::npos;
    for (std::size_t i = t.size(); i-- > 0;)
        if (marca(t[i])) {
            ultima = i;
            break;
        }
    // Values are short; a long one is normalised on the heap.
    char local[64];
    std::string grande;
    char* destino = local;
    if (t.size() > sizeof local) {
        grande.resize(t.size());
        destino = grande.data();
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (!marca(c)) destino[n++] = c;
        else if (i == ultima) destino[n++] = ds;
    }
    return runtime::StrToFloat(std::string_view(destino, n));
}

double TextoParaDecimalDef(std::string_view Texto, double ValorPadrao) {
    if (Texto.empty()) return ValorPadrao;
    try {
        return TextoParaDecimal(Texto);
    } catch (...) {
        return ValorPadrao;
    }
}

double TextoParaDecimalImplicito(std::string_view Texto, std::uint16_t Decimais) {
    std::string s(Texto);
    if (runtime::Utf8Length(s) < Decimais) s = PadLeft(s, Decimais, '0');
    // Bytes equal characters here unless the text holds non-ASCII, which does
    // not convert either way.
    std::size_t at = s.size() >= Decimais ? s.size() - Decimais : 0;
    s.insert(at, 1, runtime::FormatSettings().DecimalSeparator);
    return runtime::StrToFloat(s);
}

bool TextoVazio(std::string_view Texto) { return Texto.empty(); }
bool TextoPreenchido(std::string_view Texto) { return !Texto.empty(); }
bool ValorZerado(int Valor) { return Valor == 0; }
bool ValorNaoZerado(int Valor) { return Valor != 0; }

std::string IntToStrZero(std::int64_t NumInteiro, int Tamanho) {
    return PadLeft(Trim(runtime::IntToStr(NumInteiro)), Tamanho, '0');
}

std::string FloatMask(std::uint16_t DecimalDigits, bool UseThousandSeparator) {
    if (DecimalDigits < 1) return "0";
    return std::string(UseThousandSeparator ? "," : "") + "0." + std::string(DecimalDigits, '0');
}

std::string FormatFloatBr(double AValue) { return FormatFloatBr(AValue, FloatMask()); }

std::string FormatFloatBr(double AValue, std::string_view AFormat) {
    runtime::TFormatSettings fs;
    ObterFormatoPadrao(fs);
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    return runtime::FormatFloat(AFormat, AValue, fs);
}

std::string FloatToString(double AValue, char SeparadorDecimal, std::string_view AFormat) {
    const runtime::TFormatSettings& fs = runtime::FormatSettings();
    std::string s = AFormat.empty() ? runtime::FloatToStr(AValue, fs) : runtime::FormatFloat(AFormat, AValue, fs);
    std::string result;
    for (char c : s) {
        if (c == fs.ThousandSeparator && fs.ThousandSeparator != fs.DecimalSeparator) continue;
        result += c == fs.DecimalSeparator ? SeparadorDecimal : c;
    }
    return result;
}

std::string CodigoUFparaUF(int codigo) {
    // Built by appending: GCC 12 at -O3 warns falsely on "." + text + ".".
    std::string chave(1, '.');
    chave.append(runtime::IntToStr(codigo)).push_back('.');
    std::size_t p = TabelaCodigosUF.find(chave);
    if (p == std::string_view::npos || chave.size() != 4) return {};
    return std::string(TabelaSiglasUF.substr(p + 1, 2));
}

int UFparaCodigoUF(std::string_view UF) {
    std::string chave(1, '.');
    chave.append(UF).push_back('.');
    std::size_t p = TabelaSiglasUF.find(chave);
    if (p == std::string_view::npos || chave.size() != 4) return 0;
    return runtime::StrToIntDef(TabelaCodigosUF.substr(p + 1, 2), 0);
}

double CompararVersoes(std::string_view VersaoA, std::string_view VersaoB, char Separador) {
    std::string a = Trim(VersaoA), b = Trim(VersaoB);
    if (a == b) return 0;
    auto count = [&](const std::string& s) {
        int n = 0;
        for (char c : s) n += c == Separador;
        return n;
    };
    const int k = std::max(count(a), count(b));
    auto comparable = [](std::string part) {
        part = Trim(part);
        if (part.empty()) return std::string(9, '0');
        if (TextoNumerico(part)) return PadLeft(part, 9, '0');
        return part;
    };
    // Takes the next part off the front of s; an exhausted text yields empty parts.
    auto next = [&](std::string& s) {
        std::size_t p = s.find(Separador);
        std::string part = s.substr(0, p);
        s = p == std::string::npos ? std::string() : s.substr(p + 1);
        return part;
    };
    double result = 0;
    for (int weight = k; weight >= 0; --weight) {
        std::string pa = comparable(next(a)), pb = comparable(next(b));
        if (pa != pb) result += (pa > pb ? 1 : -1) * std::pow(10.0, weight);
    }
    return result;
}

std::string StrCrypt(std::string_view AString, std::string_view StrChave) {
    if (AString.empty() || StrChave.empty()) return std::string(AString);
    std::string result(AString);
    for (std::size_t i = 0; i < result.size(); ++i) {
        char k = StrChave[i % StrChave.size()];
        if (result[i] != k) result[i] = static_cast<char>(result[i] ^ k);
    }
    return result;
}

}  // namespace nfe::model
