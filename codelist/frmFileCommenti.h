#pragma once
// The comments editor: edits the free-text comments of one installation, Archivi/Dati<ID>.txt.
// The opener creates the file empty when it is missing, sets ID and the nine customer texts (the
// heading of the printout), places and shows it and disables itself until Chiudi.
#include "platform/os/Text.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"

#include <QStringList>

#include <cstdint>

class QPushButton;
class QTextEdit;

// Archivi/Dati<ID>.txt of the data folder.
QString PercorsoCommenti(int32_t id);
// Creates the comments file empty when it is missing (what every opener does first).
void CreaFileCommenti(int32_t id);

class frmFileCommenti : public ui::ChildWindow {
    Q_OBJECT
public:
    frmFileCommenti();

    int32_t ID = 0;
    QString Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti;

    QTextEdit* rtbCommenti;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;
    QPushButton* cmdStampa;
    ui::Timer tmrStampa{this};  // removes the printing notice

Q_SIGNALS:
    void Chiudi();

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void cmdOk_Click();
    void cmdStampa_Click();
    QStringList TestoStampa() const;
    QString TestoCommenti() const;

    QString path_;
    os::Encoding codifica_ = os::Encoding::Utf8;  // of the file as read
    bool aCapoFinale_ = false;                     // the file's last line had its line end
    QString letto_;                                // the box's text as read from the file
};
