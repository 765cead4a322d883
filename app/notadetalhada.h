// The note detail: every stored row (item) of one note, in the table's column order.
// The note list fills its query and caption before showing it.
#pragma once

#include <QDialog>

#include "DbQuery.h"

class QPushButton;
class QWidget;

namespace platform {
class TDbConnection;
class TDBGrid;
}  // namespace platform

namespace app {

class TFNotaDetalhada : public QDialog {
public:
    explicit TFNotaDetalhada(platform::TDbConnection& conexao);

    QWidget* Panel1;
    QPushButton* Button1;
    platform::TDBGrid* DBGrid1;
    platform::TDbQuery Query1;

    // The grid export is wired by the export work; until then it does nothing.
    void Button1Click();
};

}  // namespace app
