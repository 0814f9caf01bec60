// quorix-cercacodici: the helper the searches across installations start beside the program to
// read code files side by side with other helpers. It takes the criterion and the file paths on
// its input and answers each file on its output (view/RicercaInstallazioni); the file key comes
// from the program's own setting, inherited with its environment.
#include "core/RicercaInstallazioni.h"

int main()
{
    ServiRicerche(stdin, stdout);
    return 0;
}
