/*
 * Swaps Qt's own translation of its standard texts: the static inUse keeps the translator
 * installed, which each call removes and deletes before loading the new language's qtbase file.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

bool UseQtTranslations(const QString& language)
{
    static QTranslator* inUse = nullptr;
    if (inUse) {
        QCoreApplication::removeTranslator(inUse);
        delete inUse;
        inUse = nullptr;
    }
    // The previous translator is already removed, so English falls back to Qt's built-in texts.
    if (language == QLatin1String("en"))
        return false;
    auto* translator = new QTranslator;
    if (!translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    inUse = translator;
    return true;
}

}  // namespace ui
