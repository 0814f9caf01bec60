// quorix-aiutante: the helper the program starts beside itself to work on many installation files
// side by side with other helpers (core/Aiutanti): the searches across installations and the
// carrying of a transmitter read the code files (core/RicercaInstallazioni), the carrying of the
// installers' list changes them (installers/UnioneManutentori). It takes the job and the files
// on its input and answers each file on its output; the file key comes from the program's own
// setting, inherited with its environment.
#include "core/Aiutanti.h"
#include "core/RicercaInstallazioni.h"
#include "installers/UnioneManutentori.h"

int main()
{
    QString lavoro;
    if (!aiutanti::LeggiTesto(stdin, lavoro))
        return 1;
    if (lavoro == LavoroRicerca)
        ServiRicerche(stdin, stdout);
    else if (lavoro == LavoroManutentori)
        ServiAggiornamenti(stdin, stdout);
    else
        return 1;
    return 0;
}
