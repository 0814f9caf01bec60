#pragma once
// The maintenance list: the installations that the maintenance scan marked as due (Manut "X"),
// in installation-number order, read-only. It reads the archive afresh each time it becomes the
// active window, so it follows every scan and every memory write made meanwhile elsewhere.
//
//   frmManInstall::Mostra();   // the main menu's entry and the clock's notice
#include "platform/dao/Dao.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"

#include <QPointer>
#include <memory>

class QPushButton;
class QTableView;

namespace dao {
class RecordsetModel;
}

class frmManInstall : public ui::ChildWindow {
    Q_OBJECT
public:
    // Shows the one window, or brings it to the front and reads the list again.
    static void Mostra();
    static frmManInstall* Aperta();  // the open window, or nullptr
    ~frmManInstall() override;

    QTableView* dbgrdInstall = nullptr;
    QPushButton* cmdChiudi = nullptr;
    QPushButton* cmdStampa = nullptr;
    ui::Timer tmrStampa{this};  // removes the printing notice

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    frmManInstall();
    void CaricaLingua();
    void cmdStampa_Click();

    std::unique_ptr<dao::Recordset> rsInstall_;  // the snapshot shown in the grid
    std::unique_ptr<dao::RecordsetModel> modello_;

    static QPointer<frmManInstall> aperta_;
};
