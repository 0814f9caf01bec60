#pragma once
// Qt's own texts (the standard buttons of message boxes, the file and input dialogs) in the
// program's language. Qt ships them in English; its translations come from the system's Qt
// translation files (Debian package qt6-translations-l10n).
//
//   ui::UseQtTranslations(QStringLiteral("it"));   // "Sì", "No", "Annulla" from now on
#include <QString>

namespace ui {

// Replaces the Qt translation in use by the one for `language` (an ISO 639 code such as "it");
// "en", or a language whose file is missing, leaves Qt's English. True when a translation is loaded.
bool UseQtTranslations(const QString& language);

}  // namespace ui
