#pragma once
// The strip window: mode, time and comment of the receiver's four channels. The opener sets ID
// and Strip, places and shows it, disables itself and handles Chiudi(TxStrip): the edited strip
// after OK, the strip it was given otherwise. OK also stores modes, times and comments in the
// installation's Strip<ID>.pgm, which must exist with its four rows.
#include "platform/ui/ChildWindow.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace dao {
class Database;
class Recordset;
}

class frmPinStrip : public ui::ChildWindow {
    Q_OBJECT
public:
    frmPinStrip();
    ~frmPinStrip() override;

    // A new strip window for installation `id` over `opener` (centred, 600 twips below its top),
    // which takes no input until the window's Chiudi hands `chiudi` the strip. A window that
    // cannot open says why and leaves the opener as it was (nullptr).
    static frmPinStrip* Apri(ui::ChildWindow& opener, int32_t id, const QString& strip,
                             const std::function<void(const QString&)>& chiudi);

    QString Strip;
    int32_t ID = 0;

    // Per channel A to D.
    std::array<QGroupBox*, 4> fraCanale{};
    std::array<std::array<QRadioButton*, 3>, 4> OptModo{};  // OptModo0..OptModo3, index 0 impulsive, 1 on/off, 2 timed
    std::array<QLineEdit*, 4> txtTempo{};
    std::array<QPlainTextEdit*, 4> txtCommenti{};
    std::array<QLabel*, 4> lblTempo{};
    std::array<QLabel*, 4> lblCommenti{};
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

Q_SIGNALS:
    void Chiudi(const QString& TxStrip);

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void OptModo_Click(int canale, int16_t modo);
    void txtTempo_Change(int canale);
    void txtTempo_LostFocus(int canale);
    void txtCommenti_Change(int canale);
    void cmdOk_Click();
    void cmdAnnulla_Click();
    void mostraTempo(int canale);

    QString stripDato_;     // the strip as given
    QString stripLavoro_;   // channel order (A B C D); becomes the edited strip at OK
    QString risultato_;
    std::array<int16_t, 4> modo_{};
    std::array<int16_t, 4> tempo_{};
    std::shared_ptr<dao::Database> db_;
    std::unique_ptr<dao::Recordset> rs_;
};
