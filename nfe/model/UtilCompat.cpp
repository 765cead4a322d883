/*
 * Copies the runtime's default format settings into a caller's record, copies a C string up to a
 * length bound, and pauses the calling thread.
 */
#include "UtilCompat.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace nfe::model {

void ObterFormatoPadrao(runtime::TFormatSettings& AFormatSettings) { AFormatSettings = runtime::FormatSettings(); }

void CopiarPChar(char* ADestino, const char* ASource, std::size_t AMaxLen) {
    if (ADestino == nullptr) return;
    // A null source counts as empty, so ADestino still gets its terminator; strnlen stops at
    // AMaxLen even without one.
    std::size_t n = ASource == nullptr ? 0 : strnlen(ASource, AMaxLen);
    if (n > 0) std::memcpy(ADestino, ASource, n);
    ADestino[n] = '\0';
}

void Dormir(unsigned int AMilissegundos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(AMilissegundos));
}

}  // namespace nfe::model
