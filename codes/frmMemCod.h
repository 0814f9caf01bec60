#pragma once
// The single-code dialog: stores one typed code, with its channels, into one free location of a
// working copy. Properties TipoMem (1 24LC16: one channel; 2, or 3 handled as 2: any channels),
// LocMem and FileName, set before it loads. Chiudi(Modal): 1 stored, 0 cancelled, failed or no
// such location. A new instance per use.
#include "platform/dao/Dao.h"
#include "platform/ui/ChildWindow.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmMemCod : public ui::ChildWindow {
    Q_OBJECT
public:
    frmMemCod();
    ~frmMemCod() override;

    int16_t TipoMem = 0;
    int16_t LocMem = 0;
    QString FileName;

    QLineEdit* txtCodPart = nullptr;
    QLabel* lblCodPart = nullptr;
    std::array<QCheckBox*, 4> ckCh{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnulla = nullptr;
    QLabel* lblMessage = nullptr;

Q_SIGNALS:
    void Chiudi(int16_t& Modal);

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtCodPart_Change();
    void ckCh_Click(int indice);
    void cmdOK_Click();
    void chiudiCon(int16_t modal);
    void selezionaCodice();

    std::shared_ptr<dao::Database> db_;
    std::unique_ptr<dao::Recordset> rsDati_;     // the row is written through it
    std::unique_ptr<dao::Recordset> rsPresenza_; // snapshot of the presence test
};
