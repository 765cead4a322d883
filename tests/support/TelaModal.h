// Looking at a screen a handler shows modally: the look runs inside the screen's
// own modal loop, then the screen is closed and the handler returns.
//
//   bool aberta = OlharTelaModal<app::TFNotaDetalhada>([&] { form.DBGrid1CellClick(); },
//                                                      [&](app::TFNotaDetalhada& tela) { ... });
#pragma once

#include <QApplication>
#include <QTimer>

namespace nfe::test {

// Runs the action; once a modal screen of type TTela is up, hands it to the look
// and rejects it. Returns whether such a screen was seen. The timer lives only for
// the action, so an action that opens nothing leaves no callback behind for a
// later modal loop.
template <class TTela, class FAcao, class FOlhar>
bool OlharTelaModal(FAcao&& acao, FOlhar&& olhar) {
    bool vista = false;
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* tela = dynamic_cast<TTela*>(QApplication::activeModalWidget());
        if (!tela) return;
        vigia.stop();
        vista = true;
        olhar(*tela);
        tela->reject();
    });
    vigia.start();
    acao();
    return vista;
}

}  // namespace nfe::test
