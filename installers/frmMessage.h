#pragma once
// The report of a carrying of the installers' list that left installations not fully updated: a
// message, the list of those installations (Archivi/NoAgg.txt) in a details area that unfolds
// below the buttons, and its printout. The installers' list opens it after SALVA and closes
// itself when it raises Chiudi (OK or the close box).
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"

#include <QStringList>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmMessage : public ui::ChildWindow {
    Q_OBJECT
public:
    frmMessage();

    QLabel* lblNonAgg;
    QPushButton* cmdOk;
    QPushButton* cmdDettagli;
    QPushButton* cmdStampa;
    QPlainTextEdit* rtbDettagli;  // plain text only: the file's lines are shown as they stand
    ui::Timer tmrStampa{this};     // removes the printing notice

Q_SIGNALS:
    void Chiudi();

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void cmdDettagli_Click();
    void cmdStampa_Click();
    void StampaElenco(const QStringList& righe);
    static void StampaFinePagina(int16_t pagina);
};
