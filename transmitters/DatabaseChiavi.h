#pragma once
// The PC-side mirror of the virtual-code keys: the key list Archivi/Virtuali/LstVirt.pgm.

// Creates LstVirt.pgm in Archivi/Virtuali with the empty table Lista (ID, Etichetta, CodInizio,
// CodFine). Fails when the file exists or the folder is missing.
void CreaLstVirt();
