#pragma once
// The compressed view of a 24LC16 code list: one row per distinct transmitter code with the
// channels of all its locations merged, built in the scratch database Archivi/DatiComp.pgm
// (a copy of the template, made when the view loads and deleted when it unloads). It changes
// nothing of the list it was given. A new instance per use; Chiudi whenever it unloads.
//
//   objVisualComp = new frmVisualComp;
//   objVisualComp->ID = ID; objVisualComp->Nome = Nome; ...      // the customer data shown
//   objVisualComp->Indice = RsIndice.get();                        // kept open by the opener until Chiudi
//   connect(objVisualComp, &frmVisualComp::Chiudi, this, ...);
//   objVisualComp->Show();                                         // it places itself
#include "platform/dao/Dao.h"
#include "platform/ui/ChildWindow.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace dao {
class RecordsetModel;
}

class frmVisualComp : public ui::ChildWindow {
    Q_OBJECT
public:
    frmVisualComp();
    ~frmVisualComp() override;

    int32_t ID = 0;
    QString Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti;
    dao::Recordset* Indice = nullptr;  // the opener's rows in LocMem order; read, never closed here

    QLabel *lblID, *lblNome, *lblVia, *lblNum, *lblCap, *lblCitta, *lblProv, *lblPersona, *lblTel, *lblCommenti;
    std::array<QLineEdit*, 10> txtDati{};
    QPushButton* cmdChiudi = nullptr;
    QTableView* dbgrdDati = nullptr;

    // The scratch database of the compressed table.
    static QString FileCompatto();

Q_SIGNALS:
    void Chiudi();

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void CaricaLingua();
    void Compatta();
    // Merges one row of Indice into the compressed table.
    void UnisciRiga(int16_t& numero);
    void MostraCompatta();

    std::shared_ptr<dao::Database> dbComp_;
    std::unique_ptr<dao::Recordset> rsDati_;  // the compressed table, shown in the grid
    std::unique_ptr<dao::RecordsetModel> modello_;
    bool compattando_ = false;  // window events run meanwhile: nothing may close the view or its list
};
