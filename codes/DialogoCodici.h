#pragma once
// What the dialogs that change a code list in a working copy share: the list FileName opened when
// they load (a dynaset to write through and a snapshot to test against, both in LocMem order),
// Chiudi(Modal) raised once (0 for ANNULLA, Esc and the close box; nothing when the program
// unloads them otherwise), and the key preview by which any character key clears the red notice.
#include "platform/dao/Dao.h"
#include "platform/ui/DialogoEsito.h"

#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;

class DialogoCodici : public ui::DialogoEsito {
    Q_OBJECT
public:
    QString FileName;

protected:
    // Opens FileName and both recordsets. A list that cannot be opened is told, and the dialog
    // then cancels from the event loop (never from inside its load).
    void ApriLista();
    // Every control previews the keys: a character key clears `avviso`, Esc presses `annulla`.
    void AnteprimaTasti(QLabel* avviso, QPushButton* annulla);
    void Form_Unload(ui::CloseReason reason) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<dao::Database> db_;
    std::unique_ptr<dao::Recordset> rsDati_;     // the changes are written through it
    std::unique_ptr<dao::Recordset> rsLettura_;  // snapshot the checks look things up in

private:
    QLabel* avviso_ = nullptr;
    QPushButton* annulla_ = nullptr;
};
