#pragma once
// Start-up: `Main` settles the data folder and every archive and settings file, opens the key list
// and shows the splash window; the main window (MDIForm1) does the second half.
#include "core/Globali.h"

#include <QString>
#include <cstdint>
#include <functional>

// -1: the data folder is the common data folder (always, here); 0: the program's own folder.
int32_t UsaCommonAppData();

// The start procedure. Throws when a file the program needs cannot be made or opened (a shipped
// template missing, a damaged database): the caller says so and stops the program.
void Main();

// Copies Backup/<name> back to Archivi/<name> when the archive file is missing and the backup copy
// is sound; true when the archive file exists afterwards. A damaged backup copy of a missing archive
// file is never replaced by an empty one: CopiaDanneggiata names both and nothing is changed. A copy
// whose folder's sync alone failed is in place and counts as restored, the disk's error logged.
bool RipristinaDaBackup(const QString& name);

// Runs a step whose failure is to be ignored (the shutdown's steps, for one).
void IgnoraErrori(const std::function<void()>& passo);

// Creates Archivi/Virtuali and the key list when missing, and opens DbLstVirt and RsLstVirt.
void ApriListaVirtuali();
