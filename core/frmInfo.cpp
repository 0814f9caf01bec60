/*
 * Builds the about box as a fixed, unmovable window in the constructor and fills its title,
 * picture and texts from the language strings in Form_Load. The OK button only unloads it.
 */
#include "core/frmInfo.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/os/Folders.h"
#include "platform/ui/Placement.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

frmInfo::frmInfo()
{
    setSizeTwips(5400, 5400);
    setFixedBorder(true);
    setMovable(false);
    // The label stretches Info.png to fill its 3000 × 3000 box.
    imgInfo = ui::AtTwips(new QLabel(this), 1200, 240, 3000, 3000);
    imgInfo->setScaledContents(true);
    lblVersione = ui::AtTwips(new QLabel(this), 240, 3420, 4920, 420);
    lblVersione->setAlignment(Qt::AlignCenter);
    QFont grassetto = lblVersione->font();
    grassetto.setBold(true);
    lblVersione->setFont(grassetto);
    cmdOk = ui::AtTwips(new QPushButton(this), 2100, 4080, 1215, 420);
    connect(cmdOk, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmInfo::Form_Load()
{
    place(ui::QuarterDown(ui::HostArea(), windowSize()));
    setWindowTitle(capInformazioni);
    // A missing or unreadable Info.png gives a null QPixmap, so the box shows no picture and the
    // window still opens.
    imgInfo->setPixmap(QPixmap(os::programFolder() + QStringLiteral("/Info.png")));
    lblVersione->setText(QStringLiteral("Quorix ") + capVersione + VersioneProgramma);
    cmdOk->setText(capOk);
}
